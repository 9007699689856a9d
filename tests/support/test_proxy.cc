/*
 * Listens on loopback and forwards each connection on a thread of its own. An acceptor thread
 * started by the constructor hands every accepted socket to Serve, which reads the request head,
 * logs its first line, then refuses, opens a tunnel or rewrites the request for the origin; Relay
 * copies the remaining bytes. Blocked waits end after kPollMs, so the threads notice stopping_
 * without being woken. mutex_ guards the log and the list of connection threads, which the
 * acceptor, the connection threads and callers share.
 */
#include "tests/support/test_proxy.h"

#include <cstdlib>

#include "platform/ascii_case.h"

namespace testsupport {
namespace {

// How often blocked waits look whether the proxy stops.
constexpr int kPollMs = 50;

// "host:port" (or "[v6]:port") → port; 0 when there is none.
int PortOf(const std::string& authority, int default_port) {
  // The last colon counts as a port separator only when it follows the closing bracket:
  // "[::1]:8443" gives 8443, while "[::1]" has only colons inside the brackets and gives
  // default_port.
  const std::size_t colon = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  if (colon == std::string::npos || (bracket != std::string::npos && bracket > colon)) {
    return default_port;
  }
  return std::atoi(authority.c_str() + colon + 1);
}

}  // namespace

TestProxy::TestProxy(bool refuse) : refuse_(refuse) {
  // On failure port_ stays 0, which makes ok() false, and no thread is started, so Stop() has
  // nothing to join.
  listener_ = sockets::ListenLoopback(&port_);
  if (listener_ == sockets::kNoSocket) {
    port_ = 0;
    return;
  }
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestProxy::~TestProxy() { Stop(); }

std::string TestProxy::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> TestProxy::RequestLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return request_lines_;
}

void TestProxy::Stop() {
  stopping_ = true;
  // The acceptor is joined first: after that nobody adds to connections_, so the swap below takes
  // every thread there will be.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> connections;
  {
    // The threads are moved out under the lock but joined without it, because Serve takes the same
    // mutex to log its request and could otherwise never finish.
    std::lock_guard<std::mutex> lock(mutex_);
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) connection.join();
  // The listener is closed only now that the acceptor no longer waits on it. The reset to
  // kNoSocket lets a second call, such as the destructor's after an explicit Stop(), pass without
  // closing it again.
  if (listener_ != sockets::kNoSocket) sockets::Close(listener_);
  listener_ = sockets::kNoSocket;
}

void TestProxy::AcceptLoop() {
  while (!stopping_) {
    const int ready = sockets::WaitReadable(listener_, sockets::kNoSocket, kPollMs);
    if (ready == 2) continue;
    // Only 0 means a connection is waiting; an error on the listener ends accepting, while
    // connections already running go on.
    if (ready != 0) return;
    const sockets::Socket client = sockets::Accept(listener_);
    if (client == sockets::kNoSocket) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, client] { Serve(client); });
  }
}

void TestProxy::Serve(sockets::Socket client) {
  // The request's head, and whatever came after it.
  std::string head;
  char buffer[16384];
  std::size_t end = std::string::npos;
  // Reads until the blank line that ends the head. The whole head is searched each time, so a
  // "\r\n\r\n" split over two reads is still found; without one, reading ends once 65536 bytes are
  // reached.
  while (end == std::string::npos && head.size() < 65536) {
    const int ready = sockets::WaitReadable(client, sockets::kNoSocket, kPollMs);
    if (stopping_ || ready < 0) break;
    if (ready == 2) continue;
    const long got = sockets::Receive(client, buffer, sizeof(buffer));
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
    end = head.find("\r\n\r\n");
  }
  // The client left, failed, sent too long a head or the proxy stops: the connection closes
  // without an answer and nothing is logged.
  if (end == std::string::npos) {
    sockets::Close(client);
    return;
  }
  const std::string request_line = head.substr(0, head.find("\r\n"));
  {
    // Logged before anything is answered or forwarded, so a client that has its response finds its
    // request in RequestLines().
    std::lock_guard<std::mutex> lock(mutex_);
    request_lines_.push_back(request_line);
  }
  const std::size_t space = request_line.find(' ');
  const std::string method = request_line.substr(0, space);
  // The target lies between the first and the last space: "CONNECT localhost:4712 HTTP/1.1" gives
  // "localhost:4712". With a single space the length wraps to npos and the rest of the line is
  // taken.
  const std::string target =
      space == std::string::npos
          ? ""
          : request_line.substr(space + 1, request_line.rfind(' ') - space - 1);
  std::string answer;
  sockets::Socket upstream = sockets::kNoSocket;
  if (refuse_) {
    answer = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  } else if (method == "CONNECT") {
    // Only the port of the target is used; its host name is never resolved.
    upstream = sockets::ConnectLoopback(PortOf(target, 443));
    answer = upstream != sockets::kNoSocket
                 ? "HTTP/1.1 200 Connection established\r\n\r\n"
                 : "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    head.erase(0, end + 4);  // a client may send its first bytes at once
    if (upstream != sockets::kNoSocket && !head.empty()) {
      sockets::SendAll(upstream, head.data(), head.size());
    }
  } else if (target.compare(0, 7, "http://") == 0) {
    // "http://authority/path": the origin gets "/path" and its own
    // connection, which ends after one answer.
    const std::size_t slash = target.find('/', 7);
    const std::string authority =
        target.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
    const std::string path = slash == std::string::npos ? "/" : target.substr(slash);
    upstream = sockets::ConnectLoopback(PortOf(authority, 80));
    if (upstream == sockets::kNoSocket) {
      answer = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
      std::string forwarded = method + " " + path + " HTTP/1.1\r\n";
      std::size_t line = head.find("\r\n") + 2;
      // Walks the header lines after the request line. The last one ends at `end`, so the step
      // past its line break gives end + 2 and stops the loop; a head without headers never enters
      // it.
      while (line < end + 2) {
        const std::size_t next = head.find("\r\n", line);
        const std::string header = head.substr(line, next - line);
        const std::string name = header.substr(0, header.find(':'));
        if (!platform::EqualsIgnoringAsciiCase(name, "connection") &&
            !platform::EqualsIgnoringAsciiCase(name, "proxy-connection") &&
            !platform::EqualsIgnoringAsciiCase(name, "keep-alive")) {
          forwarded += header + "\r\n";
        }
        line = next + 2;
      }
      // Body bytes that arrived with the head go along; Relay brings the rest. Closing after one
      // answer matters because Relay does not parse: a second request on this connection would be
      // neither logged nor rewritten.
      forwarded += "Connection: close\r\n\r\n" + head.substr(end + 4);
      sockets::SendAll(upstream, forwarded.data(), forwarded.size());
    }
  } else {
    answer = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  }
  // Empty for a forwarded request, whose answer comes from the origin through Relay. For a tunnel
  // the 200 must leave before any byte of the upstream does.
  if (!answer.empty()) sockets::SendAll(client, answer.data(), answer.size());
  if (upstream != sockets::kNoSocket) {
    Relay(client, upstream);
    sockets::Close(upstream);
  }
  sockets::Close(client);
}

void TestProxy::Relay(sockets::Socket client, sockets::Socket upstream) {
  char buffer[65536];
  while (!stopping_) {
    const int ready = sockets::WaitReadable(client, upstream, kPollMs);
    if (ready == 2) continue;
    if (ready < 0) return;
    // When both sides are readable the client is served first. The end of one side ends both
    // directions, since Serve closes both sockets afterwards.
    const sockets::Socket from = ready == 0 ? client : upstream;
    const sockets::Socket to = ready == 0 ? upstream : client;
    const long got = sockets::Receive(from, buffer, sizeof(buffer));
    if (got <= 0 || !sockets::SendAll(to, buffer, static_cast<std::size_t>(got))) return;
  }
}

}  // namespace testsupport
