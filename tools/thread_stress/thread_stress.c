// A Windows program with none of the installer's code in it that does what
// the installer's threads do during an installation: one thread writes a
// file in pieces (the download), others follow it and read back what was
// written (the digest, the entries inflated during the download), threads
// start and end all the time (the resolver of each transfer, the extraction
// workers), and, with "net", the bytes arrive over a loopback TCP
// connection first (the transfer). Only kernel32 and ws2_32.
//
//   thread_stress [seconds] [followers] [net]
//
// Prints what it did and exits 0; any crash is the system's (or the
// emulator's) doing. Used to tell faults of the emulation from ours.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <winsock2.h>

#define PIECE (64 * 1024)

static SRWLOCK lock = SRWLOCK_INIT;
static CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
static LONGLONG written;  // bytes in the file, guarded by lock
static volatile LONG stopping;
static volatile LONG short_threads;
static wchar_t path[MAX_PATH];
static SOCKET listener = INVALID_SOCKET;
static int use_net;

static DWORD WINAPI Sender(LPVOID unused) {
  (void)unused;
  SOCKET s = accept(listener, NULL, NULL);
  static char data[PIECE];
  memset(data, 'x', sizeof data);
  while (!stopping) {
    if (send(s, data, sizeof data, 0) <= 0) break;
  }
  closesocket(s);
  return 0;
}

// The download: bytes from the socket (or made up) appended to the file.
static DWORD WINAPI Writer(LPVOID unused) {
  (void)unused;
  static char data[PIECE];
  SOCKET s = INVALID_SOCKET;
  if (use_net) {
    struct sockaddr_in at;
    int size = sizeof at;
    getsockname(listener, (struct sockaddr*)&at, &size);
    s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connect(s, (struct sockaddr*)&at, sizeof at) != 0) {
      fprintf(stderr, "connect failed\n");
      return 1;
    }
  }
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 1;
  while (!stopping) {
    int got = PIECE;
    if (use_net) {
      got = recv(s, data, sizeof data, 0);
      if (got <= 0) break;
    } else {
      memset(data, (int)(written & 0xff), sizeof data);
    }
    DWORD done = 0;
    if (!WriteFile(file, data, (DWORD)got, &done, NULL)) break;
    AcquireSRWLockExclusive(&lock);
    written += done;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&changed);
    if (written > 256LL * 1024 * 1024) {  // start the file afresh now and then
      SetFilePointer(file, 0, NULL, FILE_BEGIN);
      SetEndOfFile(file);
      AcquireSRWLockExclusive(&lock);
      written = 0;
      ReleaseSRWLockExclusive(&lock);
    }
  }
  CloseHandle(file);
  if (use_net) closesocket(s);
  return 0;
}

// The digest: waits for new bytes and reads them back with a handle of its own.
static DWORD WINAPI Follower(LPVOID result) {
  char* buffer = malloc(PIECE);
  LONGLONG done = 0;
  unsigned sum = 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  while (!stopping && file != INVALID_HANDLE_VALUE) {
    AcquireSRWLockExclusive(&lock);
    while (!stopping && written <= done && written >= done) {
      SleepConditionVariableSRW(&changed, &lock, 100, 0);
    }
    LONGLONG now = written;
    ReleaseSRWLockExclusive(&lock);
    if (now < done) done = 0;
    DWORD want = now - done > PIECE ? PIECE : (DWORD)(now - done);
    OVERLAPPED at;
    memset(&at, 0, sizeof at);
    at.Offset = (DWORD)done;
    at.OffsetHigh = (DWORD)(done >> 32);
    DWORD got = 0;
    if (want > 0 && ReadFile(file, buffer, want, &got, &at)) {
      for (DWORD i = 0; i < got; i += 64) sum += (unsigned char)buffer[i];
      done += got;
    }
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  free(buffer);
  *(unsigned*)result = sum;
  return 0;
}

// A thread that lives a moment, like a name resolver's or a worker's.
static DWORD WINAPI Short(LPVOID unused) {
  (void)unused;
  char local[4096];
  memset(local, 1, sizeof local);
  InterlockedIncrement(&short_threads);
  Sleep(local[100]);
  return 0;
}

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 10;
  int followers = argc > 2 ? atoi(argv[2]) : 2;
  use_net = argc > 3 && strcmp(argv[3], "net") == 0;
  if (followers > 8) followers = 8;
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"tst", 0, path);
  if (use_net) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    struct sockaddr_in at;
    memset(&at, 0, sizeof at);
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, (struct sockaddr*)&at, sizeof at);
    listen(listener, 1);
  }
  HANDLE threads[11];
  unsigned sums[8] = {0};
  int count = 0;
  if (use_net) threads[count++] = CreateThread(NULL, 0, Sender, NULL, 0, NULL);
  threads[count++] = CreateThread(NULL, 0, Writer, NULL, 0, NULL);
  Sleep(50);
  for (int i = 0; i < followers; ++i) {
    threads[count++] = CreateThread(NULL, 0, Follower, &sums[i], 0, NULL);
  }
  const DWORD end = GetTickCount() + (DWORD)seconds * 1000;
  int started = 0;
  while ((LONG)(end - GetTickCount()) > 0) {
    HANDLE t = CreateThread(NULL, 0, Short, NULL, 0, NULL);
    if (t != NULL) {
      WaitForSingleObject(t, INFINITE);
      CloseHandle(t);
      ++started;
    }
    Sleep(10);
  }
  InterlockedExchange(&stopping, 1);
  WakeAllConditionVariable(&changed);
  if (use_net) closesocket(listener);
  WaitForMultipleObjects((DWORD)count, threads, TRUE, 10000);
  DeleteFileW(path);
  printf("thread_stress: %d s, %d followers%s, %d short threads, %lld bytes in the file\n", seconds,
         followers, use_net ? ", over loopback TCP" : "", (int)short_threads, written);
  return 0;
}
