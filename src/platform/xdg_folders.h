// The user's folders by the XDG rules (POSIX only). An unset, empty or relative XDG_*
// variable counts as unset. Results have no trailing separator. Nothing is
// created. Reads the environment on every call; thread-safe as long as no
// thread changes the environment.
#pragma once

#include <string>

#include "platform/user_folders.h"

namespace platform {

// $HOME, or the password database's home when HOME is unset or empty.
std::wstring HomeFolder();

// $XDG_DATA_HOME, default ~/.local/share.
std::wstring XdgDataHome();

// $XDG_CONFIG_HOME, default ~/.config.
std::wstring XdgConfigHome();

// DesktopFolder() (user_folders.h) is XDG_DESKTOP_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an absolute path), default
// ~/Desktop.

// The start-menu folder: $XDG_DATA_HOME/applications. May not exist.
std::wstring ApplicationsFolder();

}  // namespace platform
