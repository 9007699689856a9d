// The names under which an installer is known to other installers: the
// window title a second start looks for, and the single-instance lock name.
// Pure functions of the loaded configuration; any thread.
#pragma once

#include <string>

#include "install/install_config.h"

// "Install Game - " + game name; for a non-main branch "_" + branch id is
// appended, also when the branch id is empty (the title then ends in "_").
std::wstring ComposeWindowTitle(const InstallConfig& config);

// "GameInstallVEXKITMutex-" + the product folder name as the configuration
// loader left it (a non-main branch with a branch id already carries it).
std::wstring ComposeMutexName(const InstallConfig& config);
