// The folder chooser dialog.
#pragma once

#include <string>

namespace platform {

// Shows a modal dialog for choosing a folder, opened at `start_folder` (or
// at its nearest existing parent when it does not exist yet), above
// `owner_window` (a native window, may be null). The dialog takes the
// owner's title, its buttons the system's own labels in the user's
// language; it fits inside the work area of the owner's monitor and is
// centred on the owner (on the work area without one). Main thread only; blocks
// until the dialog is closed. Returns true and sets `*chosen` to the chosen
// folder's file-system path (without a trailing separator) when the user
// chose one; false when the dialog was cancelled, the choice has no local
// file-system path, or there is no display.
bool ChooseFolder(const std::wstring& start_folder, void* owner_window, std::wstring* chosen);

}  // namespace platform
