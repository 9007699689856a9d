// CWindowWnd: a native top-level window hosting one paint manager.
//
// On Linux the native window is an undecorated GTK 3 window whose client
// area the paint manager paints on a cairo canvas; on Windows it is a
// caption-less layered popup whose pixels the paint manager paints in memory
// (window_wnd_win.cc). The title bar is never shown; the skin's caption band
// drags the window. Where the system composites translucent windows (always
// on Windows) and the skin asks for a shadow, the shadow picture is painted
// around the client area.
//
// Threads: every call except PostMessage belongs to the main (window) thread.
// PostMessage may be called from any thread.
//
// Messages: everything the window gets (posted messages, timers, close) goes
// to HandleMessage on the main thread. A posted message always waits in the
// queue until the main loop reaches it, also when posted from the main
// thread; messages for a destroyed window are dropped.
//
// Lifetime: the object outlives its native window; when the native window
// is destroyed (WM_CLOSE not handled, or Destroy) OnFinalMessage runs last.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "toolkit/messages.h"
#include "toolkit/paint_manager.h"
#include "toolkit/ui_types.h"

namespace toolkit {

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  // Creates the native window with a client area of cx × cy pixels at (x, y),
  // hidden until shown. `parent`, `style`, `ex_style` and `menu` are accepted
  // for the familiar signature; a visible style does not show the window by
  // itself here: call ShowWindow. Calls OnCreate before returning. Returns
  // the native window, or null when there is no display or creation failed.
  HWND Create(HWND parent, const std::wstring& title, unsigned style, unsigned ex_style, int x,
              int y, int cx, int cy, HWND menu = nullptr);

  // Creates the window without any display: OnCreate runs, the client size is
  // cx × cy, show/centre/minimise do nothing, messages and timers still
  // work on the main loop, and RenderToPng paints it. Returns false when
  // OnCreate fails.
  bool CreateOffscreen(int cx, int cy);

  HWND GetHWND() const { return hwnd_; }
  bool IsOffscreen() const { return offscreen_; }
  bool IsCreated() const { return hwnd_ != nullptr || offscreen_; }

  // Centres the window on the work area of its monitor.
  void CenterWindow();
  // Shows (or hides) the window; take_focus activates it.
  void ShowWindow(bool show = true, bool take_focus = true);
  // A show command: SW_HIDE, SW_SHOW, SW_SHOWNORMAL (also restores and
  // raises), SW_MINIMIZE, SW_RESTORE.
  void ShowWindowCommand(int command);
  bool IsWindowVisible() const;
  bool IsMinimized() const;

  // Changes the client size, keeping the top-left corner where it is.
  void ResizeClient(int cx, int cy);
  void GetClientSize(int* cx, int* cy) const;
  // The window's position on the screen (top-left of the client area).
  void GetWindowPosition(int* x, int* y) const;

  // Posts WM_CLOSE with `result`; the window closes when the message is
  // handled (unless HandleMessage keeps it). GetCloseResult gives the result.
  void Close(UINT result = IDOK);
  UINT GetCloseResult() const { return close_result_; }
  // Destroys the native window now (OnFinalMessage runs).
  void Destroy();

  // Queues a message for this window. Any thread. Returns false only when
  // the window is not created.
  bool PostMessage(UINT msg, WPARAM wparam = 0, LPARAM lparam = 0);

  // Starts (or restarts) timer `id`: WM_TIMER with wparam `id` reaches
  // HandleMessage every `period_ms` until KillTimer. Main thread. False when
  // the window is not created or the period is 0.
  bool SetTimer(UINT id, UINT period_ms);
  void KillTimer(UINT id);

  // Paints the window's current state into a PNG (client area only).
  bool RenderToPng(const std::string& path, double scale = 1.0);

  // Dispatches a message as if it came from the queue (used by the queue, by
  // timers and by tests).
  LRESULT DispatchMessage(UINT msg, WPARAM wparam, LPARAM lparam);

  CPaintManagerUI& GetPaintManager() { return pm_; }

 protected:
  // Called once the window exists (native or offscreen) with its client
  // size; false aborts creation.
  virtual bool OnCreate() { return true; }
  // Every message. The default handles WM_CLOSE (destroys the window) and
  // ignores the rest.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);
  // Runs after the native window is gone.
  virtual void OnFinalMessage(HWND hwnd);

  CPaintManagerUI pm_;

 private:
  struct Host;
  friend struct Host;
  // Shared with queued messages and timers: once the window is gone they
  // find `window` null and are dropped. Read and written on the main thread.
  struct Token {
    CWindowWnd* window;
  };
  void SetPostToken(std::shared_ptr<Token> token);

  // What PostMessage hands to the queue; shared with the host, guarded by
  // post_mutex_ because workers read it while the window may be closing.
  std::shared_ptr<Token> post_token_;
  mutable std::mutex post_mutex_;

  HWND hwnd_ = nullptr;
  bool offscreen_ = false;
  UINT close_result_ = 0;
  std::unique_ptr<Host> host_;
};

}  // namespace toolkit
