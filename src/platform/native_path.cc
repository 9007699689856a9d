#include "platform/native_path.h"

#include "platform/utf8.h"

namespace platform {

std::string ToNativePath(const std::wstring& path) {
  // One separator rule for every path: a folder chosen or configured with
  // "\" must lead the download, the extraction and the registration to the
  // same place.
  std::string native = EncodeUtf8(path);
  const char alternative = static_cast<char>(kAltPathSeparator);
  const char separator = static_cast<char>(kPathSeparator);
  for (char& c : native) {
    if (c == alternative) c = separator;
  }
  return native;
}

std::wstring FromNativePath(const std::string& path) { return DecodeUtf8(path); }

}  // namespace platform
