// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <vector>

#include "platform/digest.h"
#include "platform/hex_text.h"
#include "platform/sha256_instructions.h"

namespace platform {
namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

// One algorithm provider per kind for the whole process: opening one is
// costly, and a provider handle may be shared by threads.
BCRYPT_ALG_HANDLE Provider(DigestKind kind) {
  static BCRYPT_ALG_HANDLE providers[2] = {
      [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        BCryptOpenAlgorithmProvider(&handle, BCRYPT_MD5_ALGORITHM, nullptr, 0);
        return handle;
      }(),
      [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        return handle;
      }()};
  return providers[kind == DigestKind::kMd5 ? 0 : 1];
}

}  // namespace

struct Digest::State {
  // SHA-256 through the processor's own instructions where it has them;
  // CNG otherwise and for MD5.
  std::unique_ptr<Sha256Instructions> instructions;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = false;
  void Close() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    hash = nullptr;
  }
  ~State() { Close(); }
};

Digest::Digest(DigestKind kind) : kind_(kind), state_(std::make_unique<State>()) { Reset(); }

Digest::~Digest() = default;

void Digest::Reset() {
  state_->Close();
  if (kind_ == DigestKind::kSha256 && Sha256Instructions::Available()) {
    if (!state_->instructions) state_->instructions = std::make_unique<Sha256Instructions>();
    state_->instructions->Reset();
    state_->ok = true;
    return;
  }
  BCRYPT_ALG_HANDLE provider = Provider(kind_);
  // The object buffer is left to the provider (null, 0): Windows 7 and later.
  state_->ok = provider != nullptr &&
               Succeeded(BCryptCreateHash(provider, &state_->hash, nullptr, 0, nullptr, 0, 0));
}

void Digest::Update(const void* data, std::size_t size) {
  if (state_->instructions) {
    state_->instructions->Update(data, size);
    return;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  // The call takes at most 4 GiB at a time.
  while (state_->ok && size > 0) {
    const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
    state_->ok = Succeeded(BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes), piece, 0));
    bytes += piece;
    size -= piece;
  }
}

std::string Digest::HexDigest() const {
  if (!state_->ok) return std::string();
  if (state_->instructions) {
    const auto digest = state_->instructions->Digest();
    return LowerHex(digest.data(), digest.size());
  }
  // Finish a copy, so that the running digest can go on.
  BCRYPT_HASH_HANDLE copy = nullptr;
  if (!Succeeded(BCryptDuplicateHash(state_->hash, &copy, nullptr, 0, 0))) return std::string();
  unsigned char digest[32];
  const ULONG size = kind_ == DigestKind::kMd5 ? 16 : 32;
  const bool done = Succeeded(BCryptFinishHash(copy, digest, size, 0));
  BCryptDestroyHash(copy);
  return done ? LowerHex(digest, size) : std::string();
}

}  // namespace platform
