// The parts of CWindowWnd that are the same on every system: the life
// cycle (creation and its rollback, the offscreen mode, destruction), the
// shadow margin, sizes, centring, the show commands, the queue of posted
// messages, close, dispatch and offscreen rendering.
#include "toolkit/window_host.h"

#include <cmath>

#include "toolkit/display.h"
#include "toolkit/image_cache.h"
#include "toolkit/main_loop.h"

namespace toolkit {

int CWindowWnd::Host::ToWindowPixels(int logical) const {
  // Halves round away from zero: 15 logical pixels at scale 1.5 are 22.5, which gives 23.
  return static_cast<int>(std::lround(logical * Scale()));
}

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
  if (!host_) return;
  // Posting is cut off first, then the shared token is emptied, so messages already queued find no
  // window. OnFinalMessage is not called on this path; only Destroy runs it.
  SetPostToken(nullptr);
  host_->token->window = nullptr;
  host_.reset();
}

void CWindowWnd::StartHost(int cx, int cy) {
  host_ = MakeHost(this);
  SetPostToken(host_->token);
  host_->client_width = cx;
  host_->client_height = cy;
  pm_.SetClientSize(cx, cy);
}

void CWindowWnd::AbandonHost() {
  pm_.SetInvalidateCallback(nullptr);
  offscreen_ = false;
  SetPostToken(nullptr);
  host_.reset();
}

HWND CWindowWnd::Create(HWND, const std::wstring& title, unsigned, unsigned, int x, int y, int cx,
                        int cy, HWND) {
  if (IsCreated() || !InitDisplay()) return nullptr;
  StartHost(cx, cy);
  Host* host = host_.get();
  // The callback holds a bare pointer to the host, so it must be cleared before the host is freed,
  // as AbandonHost and Destroy do.
  pm_.SetInvalidateCallback([host] { host->Invalidate(); });
  // hwnd_ is still null while OnCreate runs, so ShowWindow and CenterWindow do nothing there. The
  // window attributes are read only afterwards, which lets OnCreate set them.
  if (!OnCreate()) {
    AbandonHost();
    return nullptr;
  }
  const WindowAttributes& attr = pm_.GetWindowAttributes();
  if (attr.show_shadow && attr.shadow_size > 0 && host->CanShowShadow() &&
      GetImage(attr.shadow_image)) {
    // The margin must be set before MakeWindow because the outer size includes it on both sides: a
    // 300-pixel client with a shadow of 10 is 320 wide at scale 1.
    host->margin = attr.shadow_size;
  }
  HWND window = host->MakeWindow(title, x, y);
  if (!window) {
    AbandonHost();
    return nullptr;
  }
  hwnd_ = window;
  return hwnd_;
}

bool CWindowWnd::CreateOffscreen(int cx, int cy) {
  if (IsCreated()) return false;
  StartHost(cx, cy);
  host_->PrepareOffscreen();
  // Set before OnCreate, so IsCreated is already true inside it, unlike in Create.
  offscreen_ = true;
  if (!OnCreate()) {
    AbandonHost();
    return false;
  }
  return true;
}

void CWindowWnd::Destroy() {
  if (!host_) return;
  HWND old = hwnd_;
  SetPostToken(nullptr);
  // Emptying host_ before the teardown makes a nested Destroy return at its first check.
  std::unique_ptr<Host> host = std::move(host_);
  host->token->window = nullptr;
  // Cleared before CancelPress, so a repaint it asks for cannot reach the host being torn down.
  pm_.SetInvalidateCallback(nullptr);
  pm_.CancelPress();
  host.reset();
  hwnd_ = nullptr;
  offscreen_ = false;
  // Runs last, with the old handle passed in since hwnd_ is already null. No member is used after
  // it here.
  OnFinalMessage(old);
}

void CWindowWnd::CenterWindow() {
  UiRect work;
  if (!hwnd_ || !host_->GetWorkArea(&work)) return;
  // Centres in window pixels: an 800-wide window on a work area from 0 to 1920 goes to x = 560. A
  // 2000-wide one would get -40 and is moved back to 0.
  int x = work.left + (work.width() - host_->OuterWidth()) / 2;
  int y = work.top + (work.height() - host_->OuterHeight()) / 2;
  // A window larger than the work area keeps its top-left corner on it.
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  host_->Move(x, y);
}

void CWindowWnd::ShowWindow(bool show, bool take_focus) {
  if (!hwnd_) return;
  if (!show) {
    pm_.CancelPress();
    host_->Hide();
    return;
  }
  host_->Show(take_focus);
}

void CWindowWnd::ShowWindowCommand(int command) {
  if (!hwnd_) return;
  switch (command) {
    case SW_HIDE:
      ShowWindow(false);
      break;
    case SW_MINIMIZE:
      pm_.CancelPress();
      host_->Minimize();
      break;
    case SW_SHOW:
      // SW_SHOW leaves the focus where it is; the commands below, and unknown ones, restore and
      // activate the window.
      ShowWindow(true, false);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    default:
      host_->ShowNormal();
      break;
  }
}

bool CWindowWnd::IsWindowVisible() const { return hwnd_ && host_->IsVisible(); }

bool CWindowWnd::IsMinimized() const { return hwnd_ && host_->IsMinimized(); }

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!host_) return;
  host_->client_width = cx;
  host_->client_height = cy;
  pm_.SetClientSize(cx, cy);
  // ApplySize comes after the new client size is stored, since the outer size is computed from it.
  host_->ApplySize();
}

void CWindowWnd::GetClientSize(int* cx, int* cy) const {
  *cx = host_ ? host_->client_width : 0;
  *cy = host_ ? host_->client_height : 0;
}

void CWindowWnd::GetWindowPosition(int* x, int* y) const {
  *x = *y = 0;
  if (!hwnd_) return;
  // The host reports the outer corner, shadow included; adding the margin gives the client corner.
  // An outer x of 90 with a margin of 10 at scale 1.5 gives 105.
  host_->GetOuterPosition(x, y);
  *x += host_->WindowMargin();
  *y += host_->WindowMargin();
}

bool CWindowWnd::SetTimer(UINT id, UINT period_ms) {
  if (!host_ || period_ms == 0) return false;
  return host_->SetTimer(id, period_ms);
}

void CWindowWnd::KillTimer(UINT id) {
  if (host_) host_->KillTimer(id);
}

void CWindowWnd::SetPostToken(std::shared_ptr<Token> token) {
  std::lock_guard<std::mutex> lock(post_mutex_);
  post_token_ = std::move(token);
}

bool CWindowWnd::PostMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  // Only the token crosses threads; its window is read on the main thread.
  std::shared_ptr<Token> token;
  {
    std::lock_guard<std::mutex> lock(post_mutex_);
    // The copy keeps the token alive after the lock is released, even if the window is destroyed
    // meanwhile.
    token = post_token_;
  }
  // The token is null before StartHost and after Destroy. A return of true means only that the
  // message was queued; it is still dropped if the window goes first.
  if (!token) return false;
  PostToMainLoop([token, msg, wparam, lparam] {
    if (token->window) token->window->DispatchMessage(msg, wparam, lparam);
  });
  return true;
}

void CWindowWnd::Close(UINT result) { PostMessage(WM_CLOSE, result, 0); }

bool CWindowWnd::RenderToPng(const std::string& path, double scale) {
  return IsCreated() && pm_.RenderToPng(path, scale);
}

LRESULT CWindowWnd::DispatchMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  // Stored before HandleMessage, so GetCloseResult is already right in OnFinalMessage. It is
  // stored even when an override keeps the window open.
  if (msg == WM_CLOSE) close_result_ = static_cast<UINT>(wparam);
  return HandleMessage(msg, wparam, lparam);
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CLOSE) Destroy();
  return 0;
}

void CWindowWnd::OnFinalMessage(HWND) {}

}  // namespace toolkit
