#include "net/transfer_canceller.h"

#include <thread>

#include "net/socket_ops.h"

namespace net {

void TransferCanceller::Attach(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &TransferCanceller::OpenHook);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &TransferCanceller::CloseHook);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
}

void TransferCanceller::Cancel() {
  shutting_down_.fetch_add(1);
  cancelled_.store(true);
  curl_socket_t socket = socket_.exchange(CURL_SOCKET_BAD);
  if (socket != CURL_SOCKET_BAD) ShutdownSocket(socket);
  shutting_down_.fetch_sub(1);
}

curl_socket_t TransferCanceller::OpenHook(void* self, curlsocktype purpose,
                                          struct curl_sockaddr* address) {
  auto* canceller = static_cast<TransferCanceller*>(self);
  if (purpose != CURLSOCKTYPE_IPCXN || canceller->cancelled_.load()) return CURL_SOCKET_BAD;
  curl_socket_t socket = OpenSocket(address->family, address->socktype, address->protocol);
  if (socket == CURL_SOCKET_BAD) return socket;
  canceller->socket_.store(socket);
  // A Cancel() between the flag check and the store would have missed this
  // socket: look again.
  // When that Cancel() took the socket already, it shuts it down and the
  // connection fails; otherwise it is taken back here.
  if (canceller->cancelled_.load()) {
    curl_socket_t expected = socket;
    if (canceller->socket_.compare_exchange_strong(expected, CURL_SOCKET_BAD)) {
      CloseSocket(socket);
      return CURL_SOCKET_BAD;
    }
  }
  return socket;
}

int TransferCanceller::CloseHook(void* self, curl_socket_t socket) {
  auto* canceller = static_cast<TransferCanceller*>(self);
  curl_socket_t expected = socket;
  if (!canceller->socket_.compare_exchange_strong(expected, CURL_SOCKET_BAD)) {
    // Either another socket is remembered, or a Cancel() took this one and
    // may still be shutting it down: closing now could let the number be
    // reused and the shut-down hit a stranger.
    while (canceller->shutting_down_.load() > 0) std::this_thread::yield();
  }
  return CloseSocket(socket);
}

}  // namespace net
