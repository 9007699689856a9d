#include <gtk/gtk.h>
#include <sys/stat.h>

#include "platform/folder_chooser.h"
#include "platform/utf8.h"

namespace platform {
namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// `path` or its nearest existing parent; empty when none exists.
std::string NearestExistingFolder(std::string path) {
  while (!path.empty()) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (IsFolder(path)) return path;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return "";
}

}  // namespace

bool ChooseFolder(const std::wstring& start_folder, void* owner_window, std::wstring* chosen) {
  if (!gdk_display_get_default()) return false;
  GtkWindow* owner = owner_window ? GTK_WINDOW(owner_window) : nullptr;
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(nullptr, owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  std::string start = NearestExistingFolder(EncodeUtf8(start_folder));
  if (!start.empty()) gtk_file_chooser_set_current_folder(chooser, start.c_str());

  bool ok = false;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(chooser);
    if (path) {
      std::string folder = path;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      *chosen = DecodeUtf8(folder);
      ok = true;
      g_free(path);
    }
  }
  gtk_widget_destroy(dialog);
  return ok;
}

}  // namespace platform
