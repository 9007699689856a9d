#include "toolkit/control_factory.h"

#include "toolkit/button.h"
#include "toolkit/control.h"
#include "toolkit/horizontal_layout.h"
#include "toolkit/label.h"

namespace toolkit {

CControlFactory& CControlFactory::GetInstance() {
  static CControlFactory* factory = new CControlFactory;  // lives as long as the process
  return *factory;
}

CControlFactory::CControlFactory() {
  const std::pair<const wchar_t*, const wchar_t*> names[] = {
      {L"Control", L"CControlUI"},
      {L"Label", L"CLabelUI"},
      {L"Button", L"CButtonUI"},
      {L"HorizontalLayout", L"CHorizontalLayoutUI"},
  };
  const CreateControlFn creators[] = {
      [] { return new CControlUI; },
      [] { return new CLabelUI; },
      [] { return new CButtonUI; },
      [] { return new CHorizontalLayoutUI; },
  };
  for (size_t i = 0; i < 4; ++i) {
    creators_[names[i].first] = creators[i];
    creators_[names[i].second] = creators[i];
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
