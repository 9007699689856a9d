#include "startup/pick_language_code.h"

#include "platform/ui_language.h"

namespace {

struct LanguageFile {
  uint8_t primary;
  const wchar_t* code;
};

constexpr LanguageFile kLanguageFiles[] = {
    {1, L"ar"},  {3, L"es"},  {7, L"de"},  {9, L"en"},  {10, L"es"},  {12, L"fr"},
    {16, L"it"}, {17, L"jp"}, {18, L"kr"}, {21, L"pl"}, {22, L"pt"},  {25, L"ru"},
    {30, L"th"}, {31, L"tr"}, {33, L"id"}, {42, L"vi"}, {109, L"ru"},
};

constexpr uint8_t kChinese = 4;

}  // namespace

std::wstring LanguageCodeForId(uint16_t language_id) {
  uint8_t primary = static_cast<uint8_t>(language_id & 0xFF);
  if (primary == kChinese) {
    bool simplified = language_id == 0x0004 || language_id == 0x0804 || language_id == 0x1004 ||
                      language_id == 0x7804;
    return simplified ? L"zh_CN" : L"zh_TW";
  }
  for (const LanguageFile& file : kLanguageFiles) {
    if (file.primary == primary) return file.code;
  }
  return L"en";
}

std::wstring PickLanguageCode() { return LanguageCodeForId(platform::UserInterfaceLanguageId()); }
