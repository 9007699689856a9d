// The few socket calls the transfers make themselves (libcurl does the rest).
// Thread-safe; none blocks.
#pragma once

#include <curl/curl.h>

namespace net {

// A new socket, close-on-exec, for the family, type and protocol libcurl
// asks for; CURL_SOCKET_BAD on failure.
curl_socket_t OpenSocket(int family, int type, int protocol);

// Shuts the connection down in both directions; the socket stays open.
void ShutdownSocket(curl_socket_t socket);

// Closes the socket; 0 on success.
int CloseSocket(curl_socket_t socket);

}  // namespace net
