// The running-game check.
#include "install/download_control.h"
#include "install/find_process_ids.h"
#include "platform/message_box.h"

bool DownLoadControl::CheckGameNotRunning() {
  if (FindProcessIds(config_.launcher_exe, config_.install_dir + config_.launcher_exe).empty()) {
    return true;
  }
  // The same text in every language; full-width comma and exclamation mark.
  platform::ShowMessageBox(
      L"[ " + config_.game_name + L" ] already exists\uFF0CPlease exit the game first\uFF01",
      L"Warning", platform::MessageBoxIcon::kWarning);
  return false;
}
