// The running program's own file.
#pragma once

#include <string>

namespace platform {

// Full path of the running executable (/proc/self/exe); empty on failure.
std::wstring ExecutablePath();

}  // namespace platform
