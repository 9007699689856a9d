// Extraction of well-formed packages whose entries the input chooses: names
// (any bytes but NUL), folder or file, Unix mode bits (links, setuid and
// world-write included), stored or deflated content. The same sandbox checks
// as for damaged archives (extract_sandbox.h): the names and the order of
// entries, not the archive's structure, are what is tried here.
#include <fuzzer/FuzzedDataProvider.h>
#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "extract_sandbox.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CreateSandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  zipFile zip = zipOpen64(fuzz::SandboxPackage().c_str(), APPEND_STATUS_CREATE);
  FUZZ_CHECK(zip != nullptr);
  const int entries = input.ConsumeIntegralInRange(1, 8);
  for (int i = 0; i < entries; ++i) {
    std::string name = input.ConsumeRandomLengthString(64);
    name = name.substr(0, name.find('\0'));
    if (name.empty()) name = "x";
    const bool unix_mode = input.ConsumeBool();
    const unsigned mode = input.ConsumeIntegral<uint16_t>();
    const bool deflate = input.ConsumeBool();
    const std::string content = input.ConsumeRandomLengthString(256);
    zip_fileinfo info = {};
    info.tmz_date.tm_year = 2021;
    info.tmz_date.tm_mday = 1;
    info.external_fa = unix_mode ? static_cast<uLong>(mode) << 16 : 0;
    const uLong made_by = unix_mode ? (3u << 8) | 20u : 20u;
    FUZZ_CHECK(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       deflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 0,
                                       -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                       made_by, 0, 0) == ZIP_OK);
    if (!content.empty()) {
      FUZZ_CHECK(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) ==
                 ZIP_OK);
    }
    FUZZ_CHECK(zipCloseFileInZip(zip) == ZIP_OK);
  }
  FUZZ_CHECK(zipClose(zip, nullptr) == ZIP_OK);
  fuzz::ExtractPackage();
  fuzz::CheckSandboxAndEmptyBase();
  return 0;
}
