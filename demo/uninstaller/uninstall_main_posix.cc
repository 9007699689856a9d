// The demo game's uninstaller ("uninstall.exe" in the install folder).
//
//   uninstall.exe [--yes]
//
// Removes the game's files (those the package listed, and those the
// installer and the game wrote), its desktop, menu and autostart entries,
// and its entries in the installer's settings store. Files the user added to
// the folder stay, and so does the folder then. Asks first: on the terminal,
// or in a dialog when there is no terminal but a display; --yes skips the
// question.
#include <gtk/gtk.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/ini_profile.h"
#include "platform/settings_store.h"
#include "platform/utf8.h"
#include "platform/xdg_folders.h"
#include "uninstall_steps.h"

namespace {

std::string OwnFolder() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return std::string();
  std::string path(buffer, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/'));
}

std::string ReadGameConfig(const std::string& folder, const char* key) {
  std::wstring value;
  if (!platform::ReadIniString(platform::DecodeUtf8(folder + "/gamecfg"), L"General",
                               platform::DecodeUtf8(key), &value)) {
    return std::string();
  }
  return platform::EncodeUtf8(value);
}

bool Confirm(const std::string& question) {
  if (isatty(STDIN_FILENO)) {
    std::cout << question << " [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
  }
  if (!gtk_init_check(nullptr, nullptr)) return false;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_YES_NO, "%s", question.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Uninstall " DEMO_GAME_NAME);
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return response == GTK_RESPONSE_YES;
}

void Report(const std::vector<std::string>& removed) {
  for (const std::string& item : removed) std::cout << "removed " << item << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool yes = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--yes") == 0) {
      yes = true;
    } else {
      std::fprintf(stderr, "usage: %s [--yes]\n", argv[0]);
      return 2;
    }
  }
  const std::string folder = OwnFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "cannot find the install folder\n");
    return 1;
  }
  std::string launcher = ReadGameConfig(folder, "sdkExe");
  if (launcher.empty() || launcher.find('/') != std::string::npos) launcher = DEMO_LAUNCHER_EXE;
  const std::string launcher_path = folder + "/" + launcher;
  const std::string product = ReadGameConfig(folder, "sdkFloderName");

  if (!yes && !Confirm("Remove " DEMO_GAME_NAME " from " + folder + "?")) {
    std::cout << "Nothing removed.\n";
    return 1;
  }
  Report(demo::RemoveShortcuts(launcher_path,
                               {platform::EncodeUtf8(platform::DesktopFolder()),
                                platform::EncodeUtf8(platform::ApplicationsFolder()),
                                platform::EncodeUtf8(platform::XdgConfigHome()) + "/autostart"}));
  if (!product.empty()) {
    Report(demo::RemoveSettingsEntries(platform::EncodeUtf8(platform::SettingsStorePath()), product,
                                       folder, launcher_path));
  }
  Report(demo::RemoveGameFiles(folder, demo::ReadManifest(folder)));
  Report(demo::RemoveProductFolder(folder, product));
  return 0;
}
