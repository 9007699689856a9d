// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "platform/ui_language.h"

namespace platform {

uint16_t UserInterfaceLanguageId() { return static_cast<uint16_t>(GetUserDefaultUILanguage()); }

}  // namespace platform
