/*
 * Thin POSIX wrappers over socket, shutdown and close.
 */
#include <sys/socket.h>
#include <unistd.h>

#include "net/socket_ops.h"

namespace net {

curl_socket_t OpenSocket(int family, int type, int protocol) {
  // Passing the flag at creation leaves no gap for another thread's fork and exec.
  int fd = socket(family, type | SOCK_CLOEXEC, protocol);
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

void ShutdownSocket(curl_socket_t socket) { shutdown(socket, SHUT_RDWR); }

int CloseSocket(curl_socket_t socket) { return close(socket); }

}  // namespace net
