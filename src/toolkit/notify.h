// Notifications from controls to their window.
#pragma once

#include <string>

#include "toolkit/ui_types.h"

namespace toolkit {

class CControlUI;

// Notification types.
constexpr wchar_t kNotifyClick[] = L"click";

struct TNotifyUI {
  std::wstring sType;             // e.g. "click"
  CControlUI* pSender = nullptr;  // the control that sent it (not owned)
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Receives the notifications of a paint manager's controls, on the window
// thread, synchronously while the input that caused them is handled.
class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

}  // namespace toolkit
