// The installer executable. Everything happens in RunInstaller.
#include <malloc.h>

#include "startup/entry.h"

int main() {
  // One heap for every thread. The installation's threads (the job with its transfer, the
  // digest, the streamed entries, the extraction's workers) allocate their buffers
  // once, so they never wait for each other's allocations; with an arena of
  // its own each kept about 1 MiB more at the peak.
  mallopt(M_ARENA_MAX, 1);
  return RunInstaller();
}
