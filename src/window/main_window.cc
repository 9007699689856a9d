/*
 * Drives the installer window from button clicks and from the reports of a worker thread. Clicks
 * are bound to handlers in the constructor; the start button creates the install folder and then
 * the controller. The controller's reports are stored under a lock and announced by posted
 * messages, which HandleCustomMessage takes up on the window thread to update the labels, the bar
 * and the install timer. Completion takes one more posted message, which starts the launcher. Both
 * ways of quitting raise quitting_ first, so that OnFinalMessage does not quit a second time.
 */
#include "window/main_window.h"

#include <algorithm>

#include "install/install_status.h"
#include "platform/folder_chooser.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "toolkit/control.h"
#include "toolkit/messages.h"
#include "toolkit/paint_manager.h"
#include "toolkit/resource_manager.h"
#include "util/folder_utils.h"
#include "util/path_utils.h"
#include "util/run_program.h"
#include "window/status_text.h"

namespace {

using toolkit::CControlUI;

constexpr unsigned kClassStyleDoubleClicks = 0x0008;  // CS_DBLCLKS
// Longest install location read back, in characters (a 520-byte buffer of
// UTF-16 units, terminator included).
constexpr size_t kMaxStoredLocation = 259;

std::wstring LanguageText(const std::wstring& key) {
  return toolkit::CResourceManager::GetInstance().GetText(key);
}

void SetVisible(CControlUI* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

void SetText(CControlUI* control, const std::wstring& text) {
  if (control != nullptr) control->SetText(text);
}

// The source rectangle gets the same height as the control, so folding crops the picture instead
// of squeezing it: 423 gives '0,0,920,423'.
std::wstring BackImageFor(int height) {
  return L"file = 'img_back' source = '0,0,920," + std::to_wstring(height) + L"'";
}

}  // namespace

MainWindowDesktop DefaultDesktop() {
  MainWindowDesktop desktop;
  desktop.choose_folder = [](const std::wstring& initial, void* owner, std::wstring* chosen) {
    return platform::ChooseFolder(initial, owner, chosen);
  };
  desktop.warn = [](const std::wstring& text) {
    platform::ShowMessageBox(text, L"Warning", platform::MessageBoxIcon::kWarning);
  };
  desktop.free_space = &UsableFreeSpace;
  return desktop;
}

MainWindow::MainWindow(const InstallConfig& config, MainWindowDesktop desktop)
    : config_(config), desktop_(std::move(desktop)) {
  MapNotify(toolkit::kNotifyClick, L"close_btn", [this](toolkit::TNotifyUI&) { OnClose(); });
  MapNotify(toolkit::kNotifyClick, L"min_btn", [this](toolkit::TNotifyUI&) { OnMinimize(); });
  MapNotify(toolkit::kNotifyClick, L"customize_btn_open",
            [this](toolkit::TNotifyUI&) { Unfold(); });
  MapNotify(toolkit::kNotifyClick, L"customize_btn_close", [this](toolkit::TNotifyUI&) { Fold(); });
  MapNotify(toolkit::kNotifyClick, L"save_btn",
            [this](toolkit::TNotifyUI&) { ChooseInstallFolder(); });
  MapNotify(toolkit::kNotifyClick, L"play_btn",
            [this](toolkit::TNotifyUI& msg) { OnStart(msg.pSender); });
}

MainWindow::~MainWindow() {
  // The controller calls back into this object until its run has ended.
  if (controller_) controller_->Stop();
}

unsigned MainWindow::GetClassStyle() const { return kClassStyleDoubleClicks; }

void MainWindow::InitWindow() {
  // No window icon on this platform: executables carry none.
  back_img_ = FindControl(L"back_img");
  customize_btn_open_ = FindControl(L"customize_btn_open");
  customize_btn_close_ = FindControl(L"customize_btn_close");
  progress_label_ = FindControl(L"progress_label");
  lab_fg_ = FindControl(L"lab_fg");
  install_path_ = FindControl(L"install_path");
  save_btn_ = FindControl(L"save_btn");
  download_status_1_ = FindControl(L"download_status_1");
  download_status_2_ = FindControl(L"download_status_2");

  // Replaces whatever folder the configuration came with. It has to happen before the launcher
  // check below, which looks inside this folder.
  config_.install_dir = GetDefaultInstallDir();
  // Already installed there: the folder cannot be changed any more.
  if (customize_btn_open_ != nullptr && customize_btn_close_ != nullptr &&
      FileExists(config_.install_dir + config_.launcher_exe)) {
    // With both buttons hidden the window cannot be unfolded before the start, so the folder row
    // stays out of reach below the folded height.
    customize_btn_open_->SetVisible(false);
    customize_btn_close_->SetVisible(false);
  }
  SetText(install_path_, config_.install_dir);
}

std::wstring MainWindow::GetDefaultInstallDir() const {
  std::wstring stored;
  platform::SettingsKey key;
  if (key.Open(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
               config_.sdk_flodername)) {
    std::wstring value;
    if (key.ReadString(L"InstallLocation", &value)) {
      // Without a NUL, find returns npos and min cuts the value at 259 characters; with one, the
      // value ends there and nothing after it gets into the path.
      stored = value.substr(0, std::min(value.find(L'\0'), kMaxStoredLocation));
    }
  }
  // If the key or the value cannot be read, stored is still empty here, which leads to the default
  // folder.
  return ChooseDefaultInstallDir(stored, config_.sdk_flodername, GetProgramFilesFolder());
}

void MainWindow::OnClose() { StopControllerAndQuit(); }

void MainWindow::StopControllerAndQuit() {
  quitting_ = true;
  if (controller_) {
    // A box the worker waits on must not keep Stop from returning.
    platform::AnswerPendingMessageBoxes();
    // Stop comes before the quit message: what the worker posted up to the end of its run is then
    // queued ahead of the quit and still gets handled.
    controller_->Stop();
  }
  toolkit::PostQuitMessage(0);
}

void MainWindow::OnFinalMessage(toolkit::HWND hwnd) {
  WindowImplBase::OnFinalMessage(hwnd);
  if (!quitting_) StopControllerAndQuit();
}

void MainWindow::OnMinimize() { ShowWindowCommand(SW_MINIMIZE); }

void MainWindow::ResizeForBackImage(int height) {
  ResizeClient(kWindowWidth, height);
  if (back_img_ != nullptr) {
    back_img_->SetFixedHeight(height);
    back_img_->SetAttribute(L"bkimage", BackImageFor(height));
  }
}

void MainWindow::Unfold() {
  ResizeForBackImage(kUnfoldedHeight);
  SetVisible(customize_btn_open_, false);
  SetVisible(customize_btn_close_, true);
}

void MainWindow::Fold() {
  ResizeForBackImage(kFoldedHeight);
  SetVisible(customize_btn_open_, true);
  SetVisible(customize_btn_close_, false);
}

void MainWindow::ChooseInstallFolder() {
  std::wstring chosen;
  // A folder that is not an absolute local path counts as none chosen.
  std::wstring install_dir;
  // The order of the conditions matters: CompleteInstallDir runs only after the dialog has
  // returned true, and its empty result then takes the same path as a cancelled dialog.
  if (!desktop_.choose_folder || !desktop_.choose_folder(config_.install_dir, GetHWND(), &chosen) ||
      (install_dir = CompleteInstallDir(chosen, config_.sdk_flodername)).empty()) {
    SetText(install_path_, config_.install_dir);
    return;
  }
  // The probe is asked about the folder as picked, not the completed one, which may not exist yet.
  // Without a probe the space counts as 0. A refusal returns before config_ is touched, so the old
  // folder stays in force.
  if (!HasEnoughFreeSpace(desktop_.free_space ? desktop_.free_space(chosen) : 0)) {
    WarnOfDiskSpace();
    return;
  }
  config_.install_dir = install_dir;
  SetText(install_path_, config_.install_dir);
}

void MainWindow::OnStart(CControlUI* start_button) {
  // Nothing in this class shows the button again, so a window starts at most one run by it.
  SetVisible(start_button, false);
  CreateAccessibleDirectory(config_.install_dir);
  controller_ = std::make_shared<DownLoadControl>(this, config_);
  controller_->Start();
  ResizeForBackImage(kUnfoldedHeight);
  SetVisible(customize_btn_open_, false);
  SetVisible(customize_btn_close_, false);
  SetVisible(save_btn_, false);
  SetVisible(install_path_, false);
  SetVisible(download_status_1_, true);
  SetVisible(download_status_2_, true);
  SetVisible(progress_label_, true);
}

void MainWindow::OnProgress(int percent, int64_t received, int64_t total, double speed) {
  // Only the newest figures are kept. If two reports arrive before the window thread gets to the
  // first message, both messages show the second set.
  progress_.Store({percent, received, total, speed});
  PostMessage(WM_INSTALL_PROGRESS, 0, 0);
}

void MainWindow::OnStatus(int stage, const std::wstring& text) {
  {
    std::lock_guard<std::mutex> lock(status_mutex_);
    // Stages are queued, not overwritten like the figures, because each can have an effect of its
    // own, such as starting or stopping the timer. The entry goes in before the message is posted,
    // so the handler finds it.
    pending_status_.emplace_back(stage, text);
  }
  PostMessage(WM_INSTALL_STATUS, 0, 0);
}

void MainWindow::OnInsufficientSpace() { PostMessage(WM_INSTALL_NO_ROOM, 0, 0); }

void MainWindow::WarnOfDiskSpace() {
  if (desktop_.warn) {
    desktop_.warn(
        LanguageText(L"Insufficient disk space. Please allocate disk space or change the install "
                     L"location and try again."));
  }
}

void MainWindow::ApplyStatus(int stage, const std::wstring& text) {
  // Kept in a member because later progress messages and timer ticks build their lines from it
  // without a new stage report.
  status_text_ = StageStatusText(stage, text, &LanguageText);
  if (stage == Reconnecting) {
    // The sizes stay in view while the transfer waits to go on.
    const ProgressFigures figures = progress_.Load();
    SetText(download_status_1_, DownloadStatusLine(status_text_, figures.received, figures.total));
    SetText(download_status_2_, IdlePercentLine(progress_.ClampedPercent()));
    // Leaving here skips RefreshStatus, which would replace the line with the bare stage text and
    // drop the sizes.
    return;
  }
  if (stage == Installing) {
    // Each tick adds 1 percent, so going from 82 to 100 takes 18 ticks of 50 ms, about 0.9
    // seconds; after that the figure stands still until the run ends.
    SetTimer(kInstallTimerId, kInstallTimerPeriodMs);
  } else if (stage == Completed) {
    KillTimer(kInstallTimerId);
    // Posted rather than called, so that RefreshStatus below still writes the completed text
    // before the window is hidden.
    PostMessage(WM_INSTALL_FINISHED, 0, 0);
  } else if (stage == Failed) {
    KillTimer(kInstallTimerId);
    // Must come before RefreshStatus, which shows the percentage it finds: with 82 reported and
    // the timer at 100, the bar goes back to 82.
    progress_.Fail();
  }
  RefreshStatus();
}

void MainWindow::RefreshStatus() {
  const int percent = progress_.ClampedPercent();
  SetText(download_status_1_, status_text_);
  SetText(download_status_2_, IdlePercentLine(percent));
  if (lab_fg_ != nullptr) lab_fg_->SetFixedWidth(ProgressBarWidth(percent));
}

void MainWindow::ShowProgress() {
  const ProgressFigures figures = progress_.Load();
  SetText(download_status_1_, DownloadStatusLine(status_text_, figures.received, figures.total));
  SetText(download_status_2_, PercentLine(SpeedText(figures.speed), figures.percent));
  if (lab_fg_ != nullptr) lab_fg_->SetFixedWidth(ProgressBarWidth(figures.percent));
}

void MainWindow::LaunchGameAndQuit() {
  // Raised before Close, because the closing window leads to OnFinalMessage, which would otherwise
  // stop the controller and post a quit of its own.
  quitting_ = true;
  ShowWindowCommand(SW_HIDE);
  const std::wstring parameters = L" /flag=" + GetExecutableStem();
  // The installer may run with administrator rights; the game gets the
  // player's own.
  RunProgramAsDesktopUser(config_.install_dir + config_.launcher_exe, parameters.c_str(),
                          config_.install_dir.c_str());
  Close(0);
  toolkit::PostQuitMessage(0);
}

toolkit::LRESULT MainWindow::HandleCustomMessage(toolkit::UINT msg, toolkit::WPARAM wparam,
                                                 toolkit::LPARAM lparam, bool& handled) {
  switch (msg) {
    case WM_TIMER:
      // A timer with another id goes on to the base class and leaves the percentage alone.
      if (wparam != kInstallTimerId) break;
      progress_.Advance();
      RefreshStatus();
      handled = true;
      return 0;
    case WM_INSTALL_PROGRESS:
      ShowProgress();
      handled = true;
      return 0;
    case WM_INSTALL_FINISHED:
      LaunchGameAndQuit();
      handled = true;
      return 0;
    case WM_INSTALL_NO_ROOM:
      WarnOfDiskSpace();
      handled = true;
      return 0;
    case WM_INSTALL_STATUS: {
      std::pair<int, std::wstring> report;
      {
        std::lock_guard<std::mutex> lock(status_mutex_);
        if (pending_status_.empty()) break;
        // Moved out so that ApplyStatus runs after the lock is released; the worker can queue its
        // next report while the controls are being updated. Taking from the front keeps the stages
        // in the order they were reported.
        report = std::move(pending_status_.front());
        pending_status_.pop_front();
      }
      ApplyStatus(report.first, report.second);
      handled = true;
      return 0;
    }
    default:
      break;
  }
  return WindowImplBase::HandleCustomMessage(msg, wparam, lparam, handled);
}
