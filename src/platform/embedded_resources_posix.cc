/*
 * Forwards to the registered table, the one source of resources on this platform.
 */
#include "platform/embedded_resources.h"

namespace platform {

bool FindEmbeddedResource(const std::wstring& name, const std::wstring& type, const void** data,
                          std::size_t* size) {
  return FindRegisteredResource(name, type, data, size);
}

}  // namespace platform
