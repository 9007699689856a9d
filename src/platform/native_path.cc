#include "platform/native_path.h"

#include "platform/utf8.h"

namespace platform {

std::string ToNativePath(const std::wstring& path) { return EncodeUtf8(path); }

std::wstring FromNativePath(const std::string& path) { return DecodeUtf8(path); }

}  // namespace platform
