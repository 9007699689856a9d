/*
 * Points the shared resource manager at the package embedded in the executable, adds a control
 * class to the control factory and loads the chosen language's texts. The steps build on each
 * other: the package, then its resource list, then the language file found through that list. A
 * step that fails is passed over and the function carries on.
 */
#include "startup/setup_resources.h"

#include <cstddef>
#include <string>

#include "platform/embedded_resources.h"
#include "startup/pick_language_code.h"
#include "toolkit/control_factory.h"
#include "toolkit/gif_anim.h"
#include "toolkit/resource_manager.h"

#ifndef INSTALLER_PACKAGE_PASSWORD
#error "INSTALLER_PACKAGE_PASSWORD must come from the build (CMake option of that name)"
#endif

void SetupResources() {
  toolkit::CResourceManager& resources = toolkit::CResourceManager::GetInstance();
  resources.SetResourceType(toolkit::kResourceTypeZipMemory);
  resources.SetResourcePath(resources.GetInstancePath());

  const void* package = nullptr;
  std::size_t size = 0;
  if (platform::FindEmbeddedResource(L"IDR_ZIPRES1", L"ZIPRES", &package, &size) && size != 0) {
    if (resources.SetResourceZip(package, size, INSTALLER_PACKAGE_PASSWORD)) {
      resources.LoadResourceList(L"res.xml");
    }
  }

  toolkit::CControlFactory::GetInstance().RegisterControl(
      L"CGifAnimUI", []() -> toolkit::CControlUI* { return new toolkit::CGifAnimUI(); });

  std::wstring language_path = resources.GetFilePath(PickLanguageCode());
  std::string texts;
  if (!language_path.empty() && resources.ReadFile(language_path, &texts)) {
    resources.LoadLanguage(texts.data(), texts.size());
  }
}
