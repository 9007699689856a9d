// The few socket calls of the test proxy, on both systems. Loopback only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {
namespace sockets {

using Socket = std::intptr_t;
constexpr Socket kNoSocket = -1;

// A socket listening on 127.0.0.1 at a free port (stored in `port`).
Socket ListenLoopback(int* port);
// The next connection (call when the listener is readable); kNoSocket on
// an error.
Socket Accept(Socket listener);
Socket ConnectLoopback(int port);
// Bytes read (blocking); 0 at the end, negative on an error.
long Receive(Socket socket, char* buffer, int size);
bool SendAll(Socket socket, const char* data, std::size_t size);
// Waits up to `ms` until `a` or `b` (kNoSocket: none) has something to
// read, or its end: 0 for `a`, 1 for `b`, 2 when the time ran out, -1 on an
// error.
int WaitReadable(Socket a, Socket b, int ms);
void Close(Socket socket);

}  // namespace sockets
}  // namespace testsupport
