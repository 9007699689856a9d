// Which way a line of text reads. Pure functions; any thread.
#pragma once

#include <string>

namespace toolkit {

// True when the first letter of `text` (digits, spaces, punctuation and
// symbols skipped) belongs to a right-to-left script: Hebrew, Arabic,
// Syriac, Thaana, N'Ko and the others of those blocks. False for a text
// with no letter at all.
bool StartsRightToLeft(const std::wstring& text);

}  // namespace toolkit
