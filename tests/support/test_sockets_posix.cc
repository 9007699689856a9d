/*
 * Implements the loopback socket calls with POSIX sockets, a Socket being the file descriptor
 * itself. Loopback builds the address that listening and connecting share. Calls interrupted by a
 * signal are repeated, or reported as a timeout by WaitReadable, so a caller sees only real
 * failures.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "tests/support/test_sockets.h"

namespace testsupport {
namespace sockets {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

Socket ListenLoopback(int* port) {
  // Close-on-exec keeps the descriptor out of programs a test starts; an inherited copy would hold
  // the port open after Close.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  // Port 0 lets the kernel choose a free port; getsockname then overwrites the address with the
  // chosen one.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, 16) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

Socket Accept(Socket listener) {
  for (;;) {
    const int fd = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno != EINTR) return kNoSocket;
  }
}

Socket ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return kNoSocket;
  }
  return fd;
}

long Receive(Socket socket, char* buffer, int size) {
  for (;;) {
    const ssize_t got = recv(static_cast<int>(socket), buffer, static_cast<size_t>(size), 0);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool SendAll(Socket socket, const char* data, std::size_t size) {
  while (size > 0) {
    // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE and by default
    // end the test process; this way it is an error and returns false.
    const ssize_t sent = send(static_cast<int>(socket), data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    // send may take only part of the data, so the loop goes on with what is left.
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

int WaitReadable(Socket a, Socket b, int ms) {
  fd_set readable;
  FD_ZERO(&readable);
  int highest = -1;
  for (Socket socket : {a, b}) {
    if (socket == kNoSocket) continue;
    FD_SET(static_cast<int>(socket), &readable);
    if (socket > highest) highest = static_cast<int>(socket);
  }
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
  timeval wait = {ms / 1000, (ms % 1000) * 1000};
  const int ready = select(highest + 1, &readable, nullptr, nullptr, &wait);
  // An interrupted wait counts as a timeout, which callers answer by checking their stop flag and
  // waiting again.
  if (ready == 0 || (ready < 0 && errno == EINTR)) return 2;
  if (ready < 0) return -1;
  // `a` wins when both are readable; `b` is then reported by a later call, as its data stays
  // unread.
  return a != kNoSocket && FD_ISSET(static_cast<int>(a), &readable) ? 0 : 1;
}

void Close(Socket socket) { close(static_cast<int>(socket)); }

}  // namespace sockets
}  // namespace testsupport
