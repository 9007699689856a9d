#include "package/zip_crc32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZIP_CRC32_FOLDING 1
#endif

namespace {

// zlib's own, for short inputs, the tail of a long one, and processors
// without carry-less multiplication.
uint32_t TableCrc32(uint32_t crc, const unsigned char* data, std::size_t size) {
  return static_cast<uint32_t>(crc32_z(crc, data, size));
}

#ifdef ZIP_CRC32_FOLDING

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// `value` times x^(k * 8) for the pair of powers in `constants`, plus `next`.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i value, __m128i constants,
                                                             __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(value, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(value, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Folding the message into 128 bits with carry-less multiplication and a
// Barrett reduction to 32 bits, for the bit-reflected polynomial 0xEDB88320
// (the constants are powers of x modulo that polynomial). `size` is at
// least 64 and a multiple of 16; `crc` is the register (already inverted).
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc32(uint32_t crc, const unsigned char* data,
                                                            std::size_t size) {
  alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
  alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
  alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
  alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};
  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  size -= 64;
  __m128i constants = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
  while (size >= 64) {
    x1 = Fold(x1, constants, Load(data));
    x2 = Fold(x2, constants, Load(data + 16));
    x3 = Fold(x3, constants, Load(data + 32));
    x4 = Fold(x4, constants, Load(data + 48));
    data += 64;
    size -= 64;
  }
  // Four lanes into one, then the remaining 16-byte blocks.
  constants = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
  x1 = Fold(x1, constants, x2);
  x1 = Fold(x1, constants, x3);
  x1 = Fold(x1, constants, x4);
  while (size >= 16) {
    x1 = Fold(x1, constants, Load(data));
    data += 16;
    size -= 16;
  }
  // 128 bits to 64, then 64 to 32.
  const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2b = _mm_clmulepi64_si128(x1, constants, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
  constants = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x2b = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, low32);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, constants, 0x00), x2b);
  constants = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  x2b = _mm_and_si128(x1, low32);
  x2b = _mm_clmulepi64_si128(x2b, constants, 0x10);
  x2b = _mm_and_si128(x2b, low32);
  x2b = _mm_clmulepi64_si128(x2b, constants, 0x00);
  x1 = _mm_xor_si128(x1, x2b);
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}

#endif

}  // namespace

uint32_t ZipCrc32(uint32_t crc, const unsigned char* data, std::size_t size) {
#ifdef ZIP_CRC32_FOLDING
  if (size >= 64 && CanFold()) {
    const std::size_t folded = size & ~static_cast<std::size_t>(15);
    crc = ~FoldCrc32(~crc, data, folded);
    data += folded;
    size -= folded;
  }
#endif
  return TableCrc32(crc, data, size);
}
