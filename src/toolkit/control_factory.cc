#include "toolkit/control_factory.h"

#include "toolkit/button.h"
#include "toolkit/control.h"
#include "toolkit/gif_anim.h"
#include "toolkit/horizontal_layout.h"
#include "toolkit/label.h"

namespace toolkit {
namespace {

// Every control class of the toolkit: the tag skins write, its class name
// (also accepted as a tag), and how to make one.
struct ControlClass {
  const wchar_t* tag;  // null: skins name the class only
  const wchar_t* class_name;
  CControlUI* (*create)();
};

const ControlClass kControlClasses[] = {
    {L"Control", L"CControlUI", []() -> CControlUI* { return new CControlUI; }},
    {L"Label", L"CLabelUI", []() -> CControlUI* { return new CLabelUI; }},
    {L"Button", L"CButtonUI", []() -> CControlUI* { return new CButtonUI; }},
    {L"HorizontalLayout", L"CHorizontalLayoutUI",
     []() -> CControlUI* { return new CHorizontalLayoutUI; }},
    {nullptr, L"CGifAnimUI", []() -> CControlUI* { return new CGifAnimUI; }},
};

}  // namespace

CControlFactory& CControlFactory::GetInstance() {
  static CControlFactory* factory = new CControlFactory;  // lives as long as the process
  return *factory;
}

CControlFactory::CControlFactory() {
  for (const ControlClass& control : kControlClasses) {
    if (control.tag) creators_[control.tag] = control.create;
    creators_[control.class_name] = control.create;
  }
}

void CControlFactory::RegisterControl(const std::wstring& class_name, CreateControlFn create) {
  if (class_name.empty() || !create) return;
  std::lock_guard<std::mutex> lock(mutex_);
  creators_[class_name] = std::move(create);
}

CControlUI* CControlFactory::CreateControl(const std::wstring& class_name) const {
  CreateControlFn create;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = creators_.find(class_name);
    if (found == creators_.end()) return nullptr;
    create = found->second;
  }
  return create();
}

}  // namespace toolkit
