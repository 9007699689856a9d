#include <clocale>

#include "platform/process_locale.h"

namespace platform {

bool SetupProcessLocale() {
  bool ok = std::setlocale(LC_ALL, "") != nullptr;
  // The user's locale may name one that is not installed here.
  if (!ok) ok = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
  std::setlocale(LC_NUMERIC, "C");
  return ok;
}

}  // namespace platform
