/*
 * Builds and checks install folder paths by comparing their endings with the product's "app"
 * suffix. Stored and chosen folders are first made absolute, so the endings are compared on
 * resolved paths.
 */
#include "window/install_folder_rules.h"

#include "platform/absolute_path.h"
#include "platform/file_system.h"
#include "platform/native_path.h"
#include "util/path_utils.h"

namespace {

const std::wstring kSeparator(1, platform::kPathSeparator);

}  // namespace

bool EndsWith(const std::wstring& text, const std::wstring& suffix) {
  return text.size() > suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::wstring ProductAppSuffix(const std::wstring& product_folder) {
  return product_folder + kSeparator + L"app" + kSeparator;
}

std::wstring ChooseDefaultInstallDir(const std::wstring& stored_location,
                                     const std::wstring& product_folder,
                                     const std::wstring& programs_folder) {
  const std::wstring suffix = ProductAppSuffix(product_folder);
  std::wstring stored;
  // A stored value lacking the final separator fails the suffix test and gives way to the default.
  if (platform::MakeAbsoluteLocalPath(stored_location, &stored) && EndsWith(stored, suffix)) {
    return stored;
  }
  return programs_folder + suffix;
}

std::wstring CompleteInstallDir(const std::wstring& chosen, const std::wstring& product_folder) {
  std::wstring path;
  if (!platform::MakeAbsoluteLocalPath(chosen, &path)) return std::wstring();
  // Both suffixes tested below end in a separator, so it has to be added first.
  if (path.empty() || path.back() != platform::kPathSeparator) path += kSeparator;
  // The longer suffix goes first: a path already ending in "app" would otherwise get the whole
  // suffix a second time.
  if (EndsWith(path, ProductAppSuffix(product_folder))) return path;
  if (EndsWith(path, product_folder + kSeparator)) return path + L"app" + kSeparator;
  return path + ProductAppSuffix(product_folder);
}

uint64_t UsableFreeSpace(const std::wstring& folder) {
  // Zero is below the minimum, so such a folder is refused however much space it has.
  if (!platform::IsFixedFileSystem(folder)) return 0;
  return GetFreeDiskSpace(folder);
}
