// Lower-case hexadecimal text of bytes (digests, hashed names).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Two lower-case hexadecimal digits per byte, in order.
std::string LowerHex(const unsigned char* bytes, std::size_t size);

}  // namespace platform
