// The parts of CWindowWnd that are the same on every host: the queue of
// posted messages, close, dispatch and offscreen rendering.
#include "toolkit/window_wnd.h"

#include "toolkit/main_loop.h"

namespace toolkit {

void CWindowWnd::SetPostToken(std::shared_ptr<Token> token) {
  std::lock_guard<std::mutex> lock(post_mutex_);
  post_token_ = std::move(token);
}

bool CWindowWnd::PostMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  // Only the token crosses threads; its window is read on the main thread.
  std::shared_ptr<Token> token;
  {
    std::lock_guard<std::mutex> lock(post_mutex_);
    token = post_token_;
  }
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
  if (msg == WM_CLOSE) close_result_ = static_cast<UINT>(wparam);
  return HandleMessage(msg, wparam, lparam);
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CLOSE) Destroy();
  return 0;
}

void CWindowWnd::OnFinalMessage(HWND) {}

}  // namespace toolkit
