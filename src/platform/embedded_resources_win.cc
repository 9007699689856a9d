#include <windows.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/embedded_resources.h"

namespace platform {
namespace {

struct Block {
  const void* data;
  std::size_t size;
};
using Table = std::map<std::pair<std::wstring, std::wstring>, Block>;

// Blocks registered by the program itself (tests); the executable's own
// resources come from its resource section.
Table& Registered() {
  static Table* table = new Table();
  return *table;
}

}  // namespace

EmbeddedResourceRegistrar::EmbeddedResourceRegistrar(const wchar_t* name, const wchar_t* type,
                                                     const void* data, std::size_t size) {
  Registered()[{name, type}] = Block{data, size};
}

bool FindEmbeddedResource(const std::wstring& name, const std::wstring& type, const void** data,
                          std::size_t* size) {
  *data = nullptr;
  *size = 0;
  auto found = Registered().find({name, type});
  if (found != Registered().end()) {
    *data = found->second.data;
    *size = found->second.size;
    return true;
  }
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
