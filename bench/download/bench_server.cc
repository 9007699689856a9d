// A minimal static file server for the download benchmark: answers every GET
// on 127.0.0.1 with the whole file, sent by sendfile(2), one connection at a
// time, so that the server costs as little as possible and the clients'
// speed is what gets measured. Prints the port on the first line of
// standard output and serves until it is killed.
//   download_bench_server <file>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Reads the request head (up to the blank line); false when the peer goes.
bool ReadRequestHead(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    ssize_t got = read(connection, buffer, sizeof buffer);
    if (got <= 0 || head.size() > 65536) return false;
    head.append(buffer, static_cast<size_t>(got));
  }
  return head.compare(0, 4, "GET ") == 0;
}

void Serve(int connection, int file, off_t size) {
  if (!ReadRequestHead(connection)) return;
  std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Content-Length: " +
      std::to_string(size) + "\r\nConnection: close\r\n\r\n";
  if (write(connection, head.data(), head.size()) != static_cast<ssize_t>(head.size())) return;
  off_t offset = 0;
  while (offset < size) {
    ssize_t sent = sendfile(connection, file, &offset, static_cast<size_t>(size - offset));
    if (sent <= 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
    return 2;
  }
  int file = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (file < 0 || fstat(file, &info) != 0) return 1;

  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 1;
  }
  std::printf("%d\n", ntohs(address.sin_port));
  std::fflush(stdout);
  for (;;) {
    int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Serve(connection, file, info.st_size);
    close(connection);
  }
}
