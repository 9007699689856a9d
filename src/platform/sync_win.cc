// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
// clang-format on

#include "platform/sync.h"

namespace platform {
namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "the lock and the condition are one pointer each, zero when fresh");

PSRWLOCK Srw(void** lock) { return reinterpret_cast<PSRWLOCK>(lock); }
PCONDITION_VARIABLE Condition(void** condition) {
  return reinterpret_cast<PCONDITION_VARIABLE>(condition);
}

}  // namespace

void Mutex::lock() { AcquireSRWLockExclusive(Srw(&lock_)); }
bool Mutex::try_lock() { return TryAcquireSRWLockExclusive(Srw(&lock_)) != 0; }
void Mutex::unlock() { ReleaseSRWLockExclusive(Srw(&lock_)); }

void ConditionVariable::notify_one() { WakeConditionVariable(Condition(&condition_)); }
void ConditionVariable::notify_all() { WakeAllConditionVariable(Condition(&condition_)); }

void ConditionVariable::wait(std::unique_lock<Mutex>& lock) {
  // Without a time limit the wait can only end woken (or spuriously), with
  // the lock held again.
  SleepConditionVariableSRW(Condition(&condition_), Srw(&lock.mutex()->lock_), INFINITE, 0);
}

}  // namespace platform
