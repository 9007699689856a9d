/*
 * Computes SHA-256 over input that arrives in pieces, with the processor's SHA instructions doing
 * the rounds. Update hands whole 64-byte blocks to CompressBlocks straight from the caller's
 * memory and keeps the rest, always under 64 bytes, in buffer_. Digest pads a copy of that rest
 * and compresses it into a copy of the state, so more input may follow. Both execute the special
 * instructions, so Available must have returned true first; on other processor families
 * CompressBlocks is an empty stub and Available returns false.
 */
#include "platform/sha256_instructions.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define HAVE_SHA256_INSTRUCTIONS 1
#endif

namespace platform {
namespace {

#ifdef HAVE_SHA256_INSTRUCTIONS

// Aligned to 16 bytes because the rounds read it with an aligned load, four constants at a time.
alignas(16) constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Runs `blocks` 64-byte blocks through the compression function. The
// instructions keep the state as the word pairs ABEF and CDGH; each
// sha256rnds2 does two rounds, and sha256msg1/msg2 extend the message
// schedule four words at a time:
// W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16].
// (32-bit Windows aligns the stack to 4 bytes only: the function realigns it
// for its 16-byte vectors.)
__attribute__((target("sha,sse4.1"), force_align_arg_pointer)) void CompressBlocks(
    std::uint32_t state[8], const unsigned char* data, std::size_t blocks) {
  // Reverses the bytes within each word, as the message is big-endian and the processor
  // little-endian: bytes 61 62 63 80 become the word 0x61626380.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The vector names list the words from the highest lane down, so a to d loaded from memory read
  // as dcba. The shuffles give cdab and efgh; alignr then joins ab with ef, and the blend joins cd
  // with gh.
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks > 0; --blocks, data += 64) {
    // Kept because each block's result is added to the state that went into it.
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    __m128i words[4];  // the schedule's last sixteen words, four to a vector
#pragma GCC unroll 16
    for (int group = 0; group < 16; ++group) {
      __m128i w;
      if (group < 4) {
        w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)),
                             byte_swap);
      } else {
        // `words` is a ring indexed modulo 4. For group 4, which makes W[16..19], words[0] to
        // words[3] hold W[0..3] to W[12..15]; the alignr picks W[9..12], the W[t-7] terms. The
        // oldest vector is read here before the new one takes its slot.
        const __m128i& back1 = words[(group - 1) & 3];
        w = _mm_sha256msg1_epu32(words[group & 3], words[(group - 3) & 3]);
        w = _mm_add_epi32(w, _mm_alignr_epi8(back1, words[(group - 2) & 3], 4));
        w = _mm_sha256msg2_epu32(w, back1);
      }
      words[group & 3] = w;
      __m128i wk = _mm_add_epi32(
          w, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * group])));
      // Two rounds turn the old ABEF into the new CDGH, so only the new ABEF is computed and the
      // two variables swap roles. The second call swaps them back, so each name is right again
      // after four rounds.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
      // The instruction takes its two round inputs from the low half, so the upper two words are
      // moved down.
      wk = _mm_shuffle_epi32(wk, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  // The loading shuffles in reverse, back to a to h in memory order.
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

// Leaf 1 reports SSSE3 (byte shuffle and alignr) and SSE4.1 (blend), leaf 7 the SHA extensions. A
// processor without either leaf counts as lacking them.
bool ProcessorHasThem() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c & bit_SSSE3) != 0, sse41 = (c & bit_SSE4_1) != 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  const bool sha = (b & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

#else

void CompressBlocks(std::uint32_t*, const unsigned char*, std::size_t) {}
bool ProcessorHasThem() { return false; }

#endif

}  // namespace

bool Sha256Instructions::Available() {
  // Asked once per process; the initialisation of a local static is thread-safe.
  static const bool available = ProcessorHasThem();
  return available;
}

void Sha256Instructions::Reset() {
  static constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::memcpy(state_, kInitial, sizeof(state_));
  buffered_ = 0;
  length_ = 0;
}

void Sha256Instructions::Update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  length_ += size;
  if (buffered_ > 0) {
    // Fills up a started block first. With 60 bytes waiting and 10 arriving, 4 complete the block
    // and 6 are left for the code below.
    const std::size_t take = size < 64 - buffered_ ? size : 64 - buffered_;
    std::memcpy(buffer_ + buffered_, bytes, take);
    buffered_ += take;
    bytes += take;
    size -= take;
    if (buffered_ < 64) return;
    CompressBlocks(state_, buffer_, 1);
    buffered_ = 0;
  }
  // With an empty buffer and 200 bytes, this compresses 3 blocks (192 bytes) and the last 8 are
  // kept. Under 64 bytes the count is 0 and the state stays as it is.
  CompressBlocks(state_, bytes, size / 64);
  bytes += size / 64 * 64;
  buffered_ = size % 64;
  std::memcpy(buffer_, bytes, buffered_);
}

std::array<unsigned char, 32> Sha256Instructions::Digest() const {
  // The padding: a one bit, zeros, and the length in bits, big-endian, in
  // the last 8 bytes of the last block.
  std::uint32_t state[8];
  std::memcpy(state, state_, sizeof(state));
  unsigned char tail[128] = {};
  std::memcpy(tail, buffer_, buffered_);
  tail[buffered_] = 0x80;
  // The 0x80 byte and the length need 9 bytes: 55 waiting bytes still fit one block, 56 need a
  // second.
  const std::size_t tail_size = buffered_ < 56 ? 64 : 128;
  const std::uint64_t bits = length_ * 8;
  // Lowest byte last: after 3 bytes of input `bits` is 24, and the block ends in 0x18.
  for (int i = 0; i < 8; ++i) tail[tail_size - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  CompressBlocks(state, tail, tail_size / 64);
  std::array<unsigned char, 32> digest;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<unsigned char>(state[i] >> (24 - 8 * j));
  }
  return digest;
}

}  // namespace platform
