// Base64 of keys and signatures (config.ini, the package-info reply).
#pragma once

#include <string>

// Decodes standard base64 (RFC 4648: A-Z a-z 0-9 + /, "=" padding to a
// multiple of four characters, the unused bits of the last character zero).
// False, leaving *bytes untouched, for anything else: white space, the URL
// alphabet, missing or surplus padding.
bool DecodeBase64(const std::string& text, std::string* bytes);
