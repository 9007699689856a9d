// WindowImplBase: a skinned window built from a skin file, with a
// notification map and a custom-message operation.
//
// A subclass names its skin (GetSkinFile, a file id of the resource list or a
// package path), finds its controls in InitWindow, maps click
// notifications to handlers with MapNotify and gets every message the base
// does not handle in HandleCustomMessage.
//
// On creation the base builds the controls from the skin, sizes the client
// area to the size asked for, then calls InitWindow. Messages go to
// HandleCustomMessage first; what it leaves unhandled gets the default
// handling (WM_CLOSE destroys the window). Timers arrive as WM_TIMER with the
// timer id in wparam.
//
// Threads: as CWindowWnd (main thread, PostMessage from anywhere).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "toolkit/notify.h"
#include "toolkit/window_host.h"

namespace toolkit {

using NotifyHandler = std::function<void(TNotifyUI& msg)>;

class WindowImplBase : public CWindowWnd, public INotifyUI {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  virtual std::wstring GetWindowClassName() const = 0;
  virtual unsigned GetClassStyle() const { return 0; }
  virtual std::wstring GetSkinFile() = 0;
  virtual std::wstring GetSkinFolder() { return L""; }
  // Called once the controls are built.
  virtual void InitWindow() {}
  // Every message not handled by the base. Set `handled` to keep the
  // default handling from running; the result is returned to the sender.
  virtual LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled);

  // Connects notifications of `type` (e.g. kNotifyClick) from the control
  // named `control_name` to `handler`; a second mapping replaces the first,
  // an empty handler removes it. Handlers run on the window thread while the
  // input that caused them is handled.
  void MapNotify(const std::wstring& type, const std::wstring& control_name, NotifyHandler handler);
  // Dispatches through the notification map.
  void Notify(TNotifyUI& msg) override;

  CControlUI* FindControl(const std::wstring& name) const { return pm_.FindControl(name); }

 protected:
  bool OnCreate() override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  std::map<std::pair<std::wstring, std::wstring>, NotifyHandler> notify_map_;
};

}  // namespace toolkit
