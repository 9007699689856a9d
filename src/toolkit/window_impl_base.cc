/*
 * Offers a window message to the subclass first and falls back to the CWindowWnd default when it
 * is left unhandled. Control notifications are looked up by type and control name and passed to
 * the mapped handler. Creation attaches the notifier and loads the skin before InitWindow, so
 * InitWindow can already find its controls.
 */
#include "toolkit/window_impl_base.h"

namespace toolkit {

WindowImplBase::WindowImplBase() = default;
WindowImplBase::~WindowImplBase() = default;

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

void WindowImplBase::MapNotify(const std::wstring& type, const std::wstring& control_name,
                               NotifyHandler handler) {
  if (!handler) {
    notify_map_.erase({type, control_name});
    return;
  }
  notify_map_[{type, control_name}] = std::move(handler);
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  auto found = notify_map_.find({msg.sType, msg.pSender->GetName()});
  if (found == notify_map_.end()) return;
  // A copy: the handler may remap (and so destroy) its own entry.
  NotifyHandler handler = found->second;
  handler(msg);
}

bool WindowImplBase::OnCreate() {
  pm_.SetNotifier(this);
  // Returning false here makes Create or CreateOffscreen undo itself, and InitWindow does not run.
  if (!pm_.LoadSkinFile(GetSkinFile(), GetSkinFolder())) return false;
  InitWindow();
  return true;
}

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  LRESULT result = HandleCustomMessage(msg, wparam, lparam, handled);
  if (handled) return result;
  return CWindowWnd::HandleMessage(msg, wparam, lparam);
}

}  // namespace toolkit
