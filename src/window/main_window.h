// MainWindow: the installer's only window. It shows the key art with the
// start button, lets the user unfold the install-folder row and choose another
// folder, starts the installation (a DownLoadControl), shows the stage, sizes,
// speed and percentage the controller reports, and once the installation has
// completed starts the game's launcher and ends the message loop.
//
// Threads: everything runs on the window thread except OnProgress, OnStatus
// and OnInsufficientSpace, which the controller calls on its worker thread.
// Those never
// touch a control or the timer: they store what they got (under a lock) and
// post a message; the window thread does the rest. Nothing is ever sent
// synchronously to the window thread, because the close handler blocks that
// thread in DownLoadControl::Stop until the worker's run has ended.
//
// Lifetime: created by the entry point, which owns it for the life of the
// message loop; the window owns the current controller.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "install/download_control.h"
#include "install/install_config.h"
#include "toolkit/window_impl_base.h"
#include "window/install_folder_rules.h"
#include "window/install_progress.h"

namespace toolkit {
class CControlUI;
}

// Client sizes of the folded and unfolded window.
constexpr int kWindowWidth = 920;
constexpr int kFoldedHeight = 423;
constexpr int kUnfoldedHeight = 496;

// The window's own messages and its timer.
constexpr toolkit::UINT WM_INSTALL_PROGRESS = 4024;  // new progress figures stored
constexpr toolkit::UINT WM_INSTALL_FINISHED = 4025;  // completed: start the launcher, quit
constexpr toolkit::UINT WM_INSTALL_STATUS = 4026;    // a stage report is queued
constexpr toolkit::UINT WM_INSTALL_NO_ROOM = 4027;   // show the disk-space warning
constexpr toolkit::UINT kInstallTimerId = 1;
constexpr toolkit::UINT kInstallTimerPeriodMs = 50;

// What the window needs from the desktop, replaceable by tests.
struct MainWindowDesktop {
  // Shows the folder dialog starting at `initial`, modal above `owner` (the
  // native window); true with the chosen folder's path, false when
  // cancelled. Default: the platform's chooser.
  std::function<bool(const std::wstring& initial, void* owner, std::wstring* chosen)> choose_folder;
  // Shows the modal warning box (caption "Warning"). Default: the platform's
  // message box.
  std::function<void(const std::wstring& text)> warn;
  // Usable free bytes of a chosen folder. Default: UsableFreeSpace.
  FreeSpaceProbe free_space;
};

// The default desktop pieces.
MainWindowDesktop DefaultDesktop();

class MainWindow : public toolkit::WindowImplBase, public DownLoadControl::Delegate {
 public:
  explicit MainWindow(const InstallConfig& config, MainWindowDesktop desktop = DefaultDesktop());
  ~MainWindow() override;

  // toolkit::WindowImplBase
  std::wstring GetWindowClassName() const override { return L"MainWindow"; }
  unsigned GetClassStyle() const override;
  std::wstring GetSkinFile() override { return L"XML_MAIN_WINDOW"; }
  void InitWindow() override;
  toolkit::LRESULT HandleCustomMessage(toolkit::UINT msg, toolkit::WPARAM wparam,
                                       toolkit::LPARAM lparam, bool& handled) override;

  // DownLoadControl::Delegate; worker thread.
  void OnProgress(int percent, int64_t received, int64_t total, double speed) override;
  void OnStatus(int stage, const std::wstring& text) override;
  void OnInsufficientSpace() override;

  // The install folder now chosen (ends in a separator).
  const std::wstring& install_dir() const { return config_.install_dir; }
  const std::shared_ptr<DownLoadControl>& controller() const { return controller_; }

 protected:
  // A window taken away by the desktop (not by our own buttons) still ends
  // the installer: a hidden process with a running loop would stay forever.
  void OnFinalMessage(toolkit::HWND hwnd) override;

 private:
  // Where the installer goes first: the stored location of an earlier
  // installation when it ends in the product folder, else the default.
  std::wstring GetDefaultInstallDir() const;

  void OnClose();
  void OnMinimize();
  void Unfold();
  void Fold();
  void ChooseInstallFolder();
  void OnStart(toolkit::CControlUI* start_button);

  void ResizeForBackImage(int height);
  void ApplyStatus(int stage, const std::wstring& text);
  void RefreshStatus();
  void ShowProgress();
  void WarnOfDiskSpace();
  void LaunchGameAndQuit();
  void StopControllerAndQuit();

  InstallConfig config_;
  MainWindowDesktop desktop_;
  std::shared_ptr<DownLoadControl> controller_;
  std::wstring status_text_;
  InstallProgress progress_;
  bool quitting_ = false;

  // Stage reports from the worker, taken off one per WM_INSTALL_STATUS.
  std::mutex status_mutex_;
  std::deque<std::pair<int, std::wstring>> pending_status_;

  toolkit::CControlUI* back_img_ = nullptr;
  toolkit::CControlUI* customize_btn_open_ = nullptr;
  toolkit::CControlUI* customize_btn_close_ = nullptr;
  toolkit::CControlUI* progress_label_ = nullptr;
  toolkit::CControlUI* lab_fg_ = nullptr;
  toolkit::CControlUI* install_path_ = nullptr;
  toolkit::CControlUI* save_btn_ = nullptr;
  toolkit::CControlUI* download_status_1_ = nullptr;
  toolkit::CControlUI* download_status_2_ = nullptr;
};
