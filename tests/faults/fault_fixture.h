// Helpers shared by the fault tests: peak memory of this process, and
// archive bytes edited after they were written.
#pragma once

#include <cstdint>
#include <string>

namespace faults {

// Resets this process's peak resident memory to its current resident memory
// and returns that (bytes). 0 when the kernel does not allow the reset.
uint64_t ResetPeakMemory();

// The peak resident memory since the last reset (bytes); 0 when unknown.
uint64_t PeakMemory();

// Sets the uncompressed size that the local and the central header of entry
// `name` in the ZIP archive `zip` declare. False when the entry's headers are
// not found.
bool SetDeclaredSize(std::string* zip, const std::string& name, uint32_t size);

// The largest regular file below `folder` (bytes).
uint64_t LargestFileBelow(const std::string& folder);

}  // namespace faults
