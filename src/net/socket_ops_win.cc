// <windows.h> comes before the headers that build on it.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include "net/socket_ops.h"

namespace net {

curl_socket_t OpenSocket(int family, int type, int protocol) {
  // Overlapped like sockets of socket(); never inherited by programs we start.
  SOCKET socket = WSASocketW(family, type, protocol, nullptr, 0,
                             WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  return socket == INVALID_SOCKET ? CURL_SOCKET_BAD : socket;
}

void ShutdownSocket(curl_socket_t socket) { shutdown(socket, SD_BOTH); }

int CloseSocket(curl_socket_t socket) { return closesocket(socket); }

}  // namespace net
