// Process-wide locale set-up, called once by the entry point before any other
// thread starts.
#pragma once

namespace platform {

// setlocale(LC_ALL, "") from the environment, falling back to "C.UTF-8" when
// the user's locale is not installed; then LC_NUMERIC back to "C" so that
// printf-style formatting keeps "." as decimal separator. Returns false when
// neither the user's locale nor C.UTF-8 could be set (the "C" locale stays).
bool SetupProcessLocale();

}  // namespace platform
