#include "startup/entry.h"

#include <cstdio>

#include "install/install_config.h"
#include "platform/com_apartment.h"
#include "platform/message_box.h"
#include "platform/process_locale.h"
#include "platform/single_instance.h"
#include "startup/instance_names.h"
#include "startup/load_install_config.h"
#include "startup/setup_resources.h"
#include "toolkit/display.h"
#include "toolkit/messages.h"
#include "toolkit/paint_manager.h"
#include "window/main_window.h"

namespace {

// The native window's style as the familiar values (WS_VISIBLE |
// WS_OVERLAPPEDWINDOW); the toolkit drops the title bar either way.
constexpr unsigned kWindowStyle = 0x10000000u | 0x00CF0000u;

}  // namespace

int RunInstaller() {
  // Before any other thread exists: the user's locale for texts, "." for
  // every number the window formats.
  platform::SetupProcessLocale();
  // No display is not an exit: the configuration is still checked, and
  // message boxes then go to standard error.
  toolkit::InitDisplay();

  // The window thread's apartment, for the shell's folder chooser and links.
  platform::ComApartment com;
  toolkit::CPaintManagerUI::SetInstance(nullptr);
  SetupResources();

  InstallConfig config;
  if (!LoadInstallConfig(config)) {
    platform::ShowMessageBox(L"The process file is corrupted\uFF01", L"Error",
                             platform::MessageBoxIcon::kError);
    return 0;
  }

  const std::wstring title = ComposeWindowTitle(config);
  // Held until the process ends; opened close-on-exec, so the game's
  // launcher never inherits it.
  platform::InstanceLock instance_lock(ComposeMutexName(config));
  if (instance_lock.state() == platform::InstanceLockState::kAlreadyHeld) {
    // Nobody answering (the first installer is still starting) ends us too.
    platform::PresentRunningWindow(title);
    return 0;
  }

  MainWindow window(config);
  if (window.Create(nullptr, title, kWindowStyle, 0, 0, 0, kWindowWidth, kFoldedHeight) ==
      nullptr) {
    std::fprintf(stderr, toolkit::HasDisplay()
                             ? "The installer window cannot be built from its skin.\n"
                             : "The installer window cannot be shown: no display.\n");
    return 0;
  }
  platform::WindowPresenceService presence(title,
                                           [&window] { window.ShowWindowCommand(SW_SHOWNORMAL); });
  window.CenterWindow();
  window.ShowWindowCommand(SW_SHOWNORMAL);
  toolkit::CPaintManagerUI::MessageLoop();
  return 0;
}
