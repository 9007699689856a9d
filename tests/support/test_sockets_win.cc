/*
 * Implements the same loopback socket calls with Winsock. Native and Ours convert between SOCKET
 * and the shared Socket type at the borders, and the two calls that create sockets start Winsock
 * first. The others work on a socket one of these made, so Winsock is already running for them.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <initializer_list>

#include "tests/support/test_sockets.h"

namespace testsupport {
namespace sockets {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

SOCKET Native(Socket socket) { return static_cast<SOCKET>(socket); }

// INVALID_SOCKET is mapped explicitly so that callers need to compare with kNoSocket only.
Socket Ours(SOCKET socket) {
  return socket == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(socket);
}

void StartWinsock() {
  // A function-local static is initialized once even when several threads arrive together, so
  // Winsock is started once per process. A failed start shows when creating a socket fails.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

}  // namespace

Socket ListenLoopback(int* port) {
  StartWinsock();
  // WSASocketW rather than socket, because it can create the handle as not inheritable in one
  // step; a started program holding a copy would keep the port in use.
  const SOCKET fd =
      WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (fd == INVALID_SOCKET) return kNoSocket;
  // Port 0 asks for a free port, which getsockname then reads back into the address.
  sockaddr_in address = Loopback(0);
  int length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, 16) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(fd);
    return kNoSocket;
  }
  *port = ntohs(address.sin_port);
  return Ours(fd);
}

Socket Accept(Socket listener) {
  const SOCKET accepted = accept(Native(listener), nullptr, nullptr);
  // Not inherited by the programs a test starts, as the listener is not.
  if (accepted != INVALID_SOCKET) {
    SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
  }
  return Ours(accepted);
}

Socket ConnectLoopback(int port) {
  StartWinsock();
  const SOCKET fd =
      WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (fd == INVALID_SOCKET) return kNoSocket;
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    closesocket(fd);
    return kNoSocket;
  }
  return Ours(fd);
}

long Receive(Socket socket, char* buffer, int size) {
  return recv(Native(socket), buffer, size, 0);
}

bool SendAll(Socket socket, const char* data, std::size_t size) {
  while (size > 0) {
    // send takes an int length, so large data goes out in pieces of at most 1 MiB: 2.5 MiB needs
    // at least three calls.
    const int piece = size > 1 << 20 ? 1 << 20 : static_cast<int>(size);
    const int sent = send(Native(socket), data, piece, 0);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// At least one of the sockets must be given: Winsock's select fails on an empty set, which returns
// -1 here.
int WaitReadable(Socket a, Socket b, int ms) {
  fd_set readable;
  FD_ZERO(&readable);
  for (Socket socket : {a, b}) {
    if (socket != kNoSocket) FD_SET(Native(socket), &readable);
  }
  timeval wait = {ms / 1000, (ms % 1000) * 1000};
  // Winsock ignores the first argument, so no highest descriptor is worked out.
  const int ready = select(0, &readable, nullptr, nullptr, &wait);
  if (ready == 0) return 2;
  if (ready < 0) return -1;
  return a != kNoSocket && FD_ISSET(Native(a), &readable) ? 0 : 1;
}

void Close(Socket socket) { closesocket(Native(socket)); }

}  // namespace sockets
}  // namespace testsupport
