#include <windows.h>

#include "platform/ui_language.h"

namespace platform {

uint16_t UserInterfaceLanguageId() { return static_cast<uint16_t>(GetUserDefaultUILanguage()); }

}  // namespace platform
