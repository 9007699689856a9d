// Creates controls by their skin tag / class name.
//
// The built-in classes ("Control", "Label", "Button", "HorizontalLayout" and
// their "C...UI" class names) are always known; RegisterControl adds more (the
// start-up registers "CGifAnimUI"). One instance per process (GetInstance()).
// Register on the main thread before the first window is created; lookups
// are safe from any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace toolkit {

class CControlUI;

using CreateControlFn = std::function<CControlUI*()>;

class CControlFactory {
 public:
  static CControlFactory& GetInstance();

  // Registers (or replaces) the creation function for `class_name`. An empty
  // name or function is ignored.
  void RegisterControl(const std::wstring& class_name, CreateControlFn create);

  // A new control of that class, owned by the caller; null for an unknown
  // name. Names are matched exactly (case-sensitive).
  CControlUI* CreateControl(const std::wstring& class_name) const;

 private:
  CControlFactory();

  mutable std::mutex mutex_;
  std::map<std::wstring, CreateControlFn> creators_;
};

}  // namespace toolkit
