// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "platform/embedded_resources.h"

namespace platform {

bool FindEmbeddedResource(const std::wstring& name, const std::wstring& type, const void** data,
                          std::size_t* size) {
  if (FindRegisteredResource(name, type, data, size)) return true;
  // The resource section of the executable (never of a DLL): loaded
  // resources stay mapped for the life of the process.
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, name.c_str(), type.c_str());
  if (info == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return false;
  const void* bytes = LockResource(loaded);
  if (bytes == nullptr) return false;
  *data = bytes;
  *size = SizeofResource(module, info);
  return true;
}

}  // namespace platform
