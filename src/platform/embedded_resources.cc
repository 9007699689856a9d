#include "platform/embedded_resources.h"

#include <map>
#include <utility>

namespace platform {
namespace {

struct Block {
  const void* data;
  std::size_t size;
};
using Table = std::map<std::pair<std::wstring, std::wstring>, Block>;

// Built on first use, so registrars in other translation units may run
// before or after this file's own static initialisation.
Table& Resources() {
  static Table* table = new Table();
  return *table;
}

}  // namespace

EmbeddedResourceRegistrar::EmbeddedResourceRegistrar(const wchar_t* name, const wchar_t* type,
                                                     const void* data, std::size_t size) {
  Resources()[{name, type}] = Block{data, size};
}

bool FindRegisteredResource(const std::wstring& name, const std::wstring& type, const void** data,
                            std::size_t* size) {
  *data = nullptr;
  *size = 0;
  auto found = Resources().find({name, type});
  if (found == Resources().end()) return false;
  *data = found->second.data;
  *size = found->second.size;
  return true;
}

}  // namespace platform
