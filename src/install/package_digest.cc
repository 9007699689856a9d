#include "install/package_digest.h"

namespace {

bool IsHexDigest(const std::string& text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

}  // namespace

PackageDigest::PackageDigest() = default;

void PackageDigest::OnRestart() { digest_.Reset(); }

void PackageDigest::OnContent(const char* data, size_t size) { digest_.Update(data, size); }

bool PackageDigest::Matches(const std::string& expected) const {
  if (!IsHexDigest(expected)) return false;
  const std::string actual = digest_.HexDigest();
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    char c = expected[i];
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (c != actual[i]) return false;
  }
  return true;
}
