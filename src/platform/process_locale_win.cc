#include <clocale>

#include "platform/process_locale.h"

namespace platform {

bool SetupProcessLocale() {
  // The user's locale for the C library's character functions; numbers keep
  // "." as the decimal separator whatever the user's locale writes.
  const bool set = std::setlocale(LC_ALL, "") != nullptr;
  std::setlocale(LC_NUMERIC, "C");
  return set;
}

}  // namespace platform
