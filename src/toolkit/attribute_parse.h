// Parsing of skin attribute values. Each function returns false, leaving its
// output unchanged, when the text does not parse.
#pragma once

#include <string>

#include "toolkit/ui_types.h"

namespace toolkit {

// "l,t,r,b" (spaces allowed); with `allow_short`, "x,y" gives {x, y, x, y}
// and a single "n" gives {n, n, n, n}.
bool ParseRect(const std::wstring& text, UiRect* rect, bool allow_short = false);

// An integer, optionally surrounded by spaces.
bool ParseInt(const std::wstring& text, int* value);

// A comma-separated list of decimal numbers; false unless exactly `count`.
bool ParseNumbers(const std::wstring& text, double* values, int count);

// "#AARRGGBB", "#RRGGBB" (opaque) or "0xAARRGGBB" into 0xAARRGGBB.
bool ParseColor(const std::wstring& text, unsigned* argb);

// "true"/"false" (any letter case); also "1"/"0".
bool ParseBool(const std::wstring& text, bool* value);

}  // namespace toolkit
