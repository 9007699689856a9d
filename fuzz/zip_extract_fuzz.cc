// Extraction of any bytes as a package, into a base folder inside a fixed
// sandbox (extract_sandbox.h): after every input nothing outside the base
// folder may have changed, and nothing under it may be a link or a special
// file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "extract_sandbox.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::CreateSandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(fuzz::SandboxPackage().c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);
  fuzz::ExtractPackage();
  fuzz::CheckSandboxAndEmptyBase();
  return 0;
}
