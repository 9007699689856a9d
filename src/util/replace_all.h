// In-place replacement of every occurrence of a pattern.
#pragma once

#include <string>

// Replaces each occurrence of `pattern` in `text`, left to right; the search
// goes on after the inserted replacement, so replaced text is never searched
// again in the same call ("\\\\" -> "\\" on a run of three leaves two).
// An empty pattern changes nothing.
void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement);
