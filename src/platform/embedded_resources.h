// Resources linked into the executable: named byte blocks, for example the
// resource package "IDR_ZIPRES1" of type "ZIPRES". On Windows they are the
// executable's own resources (FindResourceW).
//
// On POSIX, which has no resource section, a generated source of the
// executable registers each block at static initialisation (EmbeddedResourceRegistrar, see
// cmake/GameInstaller.cmake); lookups come after main() has started. The bytes live in the
// executable's read-only data and stay valid for the life of the process; nothing is copied.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Finds the resource `name` of type `type` (both compared exactly). True,
// with `*data` and `*size` set, when it is registered; false, with null and
// 0, otherwise. A registered resource may have size 0. Thread-safe once
// static initialisation is over.
bool FindEmbeddedResource(const std::wstring& name, const std::wstring& type, const void** data,
                          std::size_t* size);

// The registered resources alone (FindEmbeddedResource looks there first; on
// Windows it then looks in the executable's resource section).
bool FindRegisteredResource(const std::wstring& name, const std::wstring& type, const void** data,
                            std::size_t* size);

// Registers one resource; a later registration of the same name and type
// replaces the earlier one. Meant for namespace-scope objects of generated
// sources.
class EmbeddedResourceRegistrar {
 public:
  EmbeddedResourceRegistrar(const wchar_t* name, const wchar_t* type, const void* data,
                            std::size_t size);
};

}  // namespace platform
