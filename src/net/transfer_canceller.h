// Lets another thread end a libcurl transfer at once, whatever stage it is in.
//
// Attach() installs socket hooks on a transfer: the open hook creates each
// socket and remembers it, the close hook forgets it (compare-and-exchange,
// so only the socket being closed is cleared: libcurl may open one socket per
// address family and close the loser). Cancel() takes the remembered socket
// by atomic exchange and shuts it down, so the transfer fails at once with a
// connection error; it also sets a flag that the open hook and ShouldAbort()
// check, so a cancel during name resolution, or before the transfer has
// started, makes it fail as soon as it reaches a hook. A socket is shut down
// at most once and never after libcurl has closed it: the close hook waits
// for a Cancel() that has already taken its socket to finish.
//
// Threads: Cancel() from any thread, any number of times; everything else on
// the transfer's thread. The object must outlive every transfer attached to
// it (libcurl calls the close hook until the handle is destroyed).
#pragma once

#include <curl/curl.h>

#include <atomic>

namespace net {

class TransferCanceller {
 public:
  TransferCanceller() = default;
  TransferCanceller(const TransferCanceller&) = delete;
  TransferCanceller& operator=(const TransferCanceller&) = delete;

  // Sets CURLOPT_OPENSOCKETFUNCTION/DATA and CURLOPT_CLOSESOCKETFUNCTION/DATA.
  void Attach(CURL* curl);

  // Ends the attached transfer (or the next one, until Reset()).
  void Cancel();

  // Clears the cancel flag, for a new transfer.
  void Reset() { cancelled_.store(false); }

  // True once Cancel() has been called since the last Reset(); a progress
  // hook returns non-zero on it to abort the transfer.
  bool ShouldAbort() const { return cancelled_.load(); }

  // Forgets the remembered socket (the transfer has ended); no shut-down.
  void ForgetSocket() { socket_.store(CURL_SOCKET_BAD); }

 private:
  static curl_socket_t OpenHook(void* self, curlsocktype purpose, struct curl_sockaddr* address);
  static int CloseHook(void* self, curl_socket_t socket);

  std::atomic<curl_socket_t> socket_{CURL_SOCKET_BAD};
  std::atomic<bool> cancelled_{false};
  // Number of Cancel() calls between taking a socket and shutting it down.
  std::atomic<int> shutting_down_{0};
};

}  // namespace net
