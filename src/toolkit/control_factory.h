// Creates controls by their skin tag / class name.
//
// Every control class of the toolkit is always known, by its tag ("Control",
// "Label", "Button", "HorizontalLayout") and by its "C...UI" class name (the
// animated picture by "CGifAnimUI" only); RegisterControl adds more or
// replaces one. One instance per process (GetInstance()).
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
