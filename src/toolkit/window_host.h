// CWindowWnd: a native top-level window hosting one paint manager.
//
// On Linux the native window is an undecorated GTK 3 window whose client
// area the paint manager paints on a cairo canvas; on Windows it is a
// caption-less layered popup whose pixels the paint manager paints in memory
// (window_host_win.cc). The title bar is never shown; the skin's caption band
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
  // Shared with queued messages and timers: once the window is gone they
  // find `window` null and are dropped. Read and written on the main thread.
  struct Token {
    CWindowWnd* window;
  };

  // The system's side of a window, from creation to destruction: what only
  // the system does (the native window, showing, moving, the work area,
  // timers, repainting). The life cycle around it is the same on every
  // system (window_host.cc). Positions and outer sizes are in the system's
  // window pixels: logical ones times Scale(). Destroying the host frees the
  // native window and everything the host made.
  struct Host {
    explicit Host(CWindowWnd* owner) : token(std::make_shared<Token>(Token{owner})) {}
    virtual ~Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    std::shared_ptr<Token> token;
    int margin = 0;  // shadow width around the client area, logical (0: no shadow)
    int client_width = 0;
    int client_height = 0;

    // The window, or null once it is gone.
    CWindowWnd* owner() const { return token->window; }
    // `logical` pixels in window pixels, rounded.
    int ToWindowPixels(int logical) const;
    int OuterWidth() const { return ToWindowPixels(client_width + 2 * margin); }
    int OuterHeight() const { return ToWindowPixels(client_height + 2 * margin); }
    int WindowMargin() const { return ToWindowPixels(margin); }

    // Window pixels per logical pixel.
    virtual double Scale() const { return 1.0; }
    // Whether the system shows a translucent window (a shadow) as such.
    virtual bool CanShowShadow() const = 0;
    // Makes the hidden native window for the client size and margin, its
    // client area at logical (x, y). Null when it cannot be made.
    virtual HWND MakeWindow(const std::wstring& title, int x, int y) = 0;
    // What timers need when there is no native window.
    virtual void PrepareOffscreen() {}
    // The client area is out of date.
    virtual void Invalidate() = 0;
    // The work area of the window's monitor; false when there is none.
    virtual bool GetWorkArea(UiRect* work) const = 0;
    // Moves the outer window's top-left corner to (x, y).
    virtual void Move(int x, int y) = 0;
    // The outer window's top-left corner.
    virtual void GetOuterPosition(int* x, int* y) const = 0;
    virtual void Show(bool take_focus) = 0;
    virtual void Hide() = 0;
    virtual void Minimize() = 0;
    // Restores a minimised window, shows and activates it.
    virtual void ShowNormal() = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsMinimized() const = 0;
    // Gives the native window the outer size, keeping its top-left corner.
    virtual void ApplySize() = 0;
    virtual bool SetTimer(UINT id, UINT period_ms) = 0;
    virtual void KillTimer(UINT id) = 0;
  };
  struct NativeHost;  // the system's Host (window_host_posix.cc, window_host_win.cc)
  static std::unique_ptr<Host> MakeHost(CWindowWnd* owner);

  // Starts a host for a client area of cx × cy and hands its token to
  // PostMessage.
  void StartHost(int cx, int cy);
  // Undoes StartHost after a failed creation.
  void AbandonHost();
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
