/*
 * Reads CPUID leaf 1 through the compiler's own helper, which checks that the leaf is supported;
 * other processors get zeros.
 */
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/system_info.h"

namespace platform {

CpuidLeaf1 ReadCpuidLeaf1() {
  CpuidLeaf1 result;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid_count(1, 0, &eax, &ebx, &ecx, &edx)) {
    result.eax = eax;
    result.edx = edx;
  }
#endif
  return result;
}

}  // namespace platform
