#include <errno.h>
#include <iconv.h>
#include <langinfo.h>

#include "platform/codeset.h"

namespace platform {
namespace {

// The wide-character encoding of this C library (UTF-32 in host order).
constexpr const char* kWideCode = "WCHAR_T";

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of [in, in + in_bytes) into `out`; at every sequence iconv
  // rejects, skips `skip` input bytes and appends `substitute` (iconv
  // substitutes nothing by itself).
  void Run(const char* in, size_t in_bytes, size_t skip, const std::string& substitute,
           std::string& out) {
    char* src = const_cast<char*>(in);
    char buffer[4096];
    while (in_bytes > 0) {
      char* dst = buffer;
      size_t room = sizeof(buffer);
      const size_t result = iconv(cd_, &src, &in_bytes, &dst, &room);
      const int error = errno;
      out.append(buffer, dst - buffer);
      if (result != static_cast<size_t>(-1)) break;
      if (error == E2BIG) continue;
      // EILSEQ, or EINVAL for a sequence cut off at the end of the input.
      out += substitute;
      const size_t n = skip < in_bytes ? skip : in_bytes;
      src += n;
      in_bytes -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    }
    // Flush any shift sequence back to the initial state.
    char* dst = buffer;
    size_t room = sizeof(buffer);
    if (iconv(cd_, nullptr, nullptr, &dst, &room) != static_cast<size_t>(-1)) {
      out.append(buffer, dst - buffer);
    }
  }

 private:
  iconv_t cd_;
};

bool IsUnicodeScalar(wchar_t c) {
  const long value = static_cast<long>(c);
  return value >= 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
}

}  // namespace

std::wstring DecodeLocaleText(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  Converter converter(kWideCode, nl_langinfo(CODESET));
  if (!converter.ok()) return std::wstring();
  const wchar_t replacement = 0xFFFD;
  std::string raw;
  converter.Run(bytes.data(), bytes.size(), 1,
                std::string(reinterpret_cast<const char*>(&replacement), sizeof(wchar_t)), raw);
  std::wstring text(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
  // glibc's UTF-8 decoder takes four-byte forms above U+10FFFF and the old
  // five- and six-byte forms: no characters, so each becomes U+FFFD.
  for (wchar_t& c : text) {
    if (!IsUnicodeScalar(c)) c = replacement;
  }
  return text;
}

std::string EncodeLocaleText(const std::wstring& text) {
  if (text.empty()) return std::string();
  Converter converter(nl_langinfo(CODESET), kWideCode);
  if (!converter.ok()) return std::string();
  // glibc's iconv writes values above U+10FFFF into UTF-8 as long, invalid
  // sequences instead of refusing them; no codeset has them, so they are "?".
  std::wstring chars = text;
  for (wchar_t& c : chars) {
    if (!IsUnicodeScalar(c)) c = L'?';
  }
  std::string out;
  converter.Run(reinterpret_cast<const char*>(chars.data()), chars.size() * sizeof(wchar_t),
                sizeof(wchar_t), "?", out);
  return out;
}

}  // namespace platform
