/* Test helper: a stand-in game launcher that stays running until it is
   killed, so that tests can find it among the running processes. */
#include <unistd.h>

int main(void) {
  for (;;) pause();
}
