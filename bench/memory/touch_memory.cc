// The selftest's child, for Linux and Windows: allocates twice MIB mebibytes,
// writes to every page of the first MIB of them, keeps them HOLD_MS
// milliseconds (many times the samplers' interval), frees them and ends. The
// half never written has no page behind it on Linux, nor under Wine, so a
// measure of the process's own memory there must not count it (Windows counts
// it as committed).
//   touch_memory MIB [HOLD_MS]   (HOLD_MS: 300 unless given)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s MIB [HOLD_MS]\n", argv[0]);
    return 2;
  }
  const std::size_t bytes = std::strtoull(argv[1], nullptr, 10) << 20;
  const int hold_ms = argc > 2 ? std::atoi(argv[2]) : 300;
  // Written through a volatile pointer, so that no store is dropped.
  volatile char* memory = static_cast<volatile char*>(std::malloc(2 * bytes));
  if (memory == nullptr && bytes != 0) return 1;
  for (std::size_t i = 0; i < bytes; i += 4096) memory[i] = 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
  std::free(const_cast<char*>(memory));
  return 0;
}
