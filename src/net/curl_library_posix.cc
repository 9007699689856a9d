// libcurl, loaded when the first transfer starts rather than with the
// program. libcurl brings about 30 libraries of its own (OpenSSL, GnuTLS
// through librtmp, LDAP, Kerberos, SSH, ...) whose loading and relocation
// took about 15 ms before the installer's window could even be built. The
// functions below stand in for the few of libcurl that this program calls;
// each passes its arguments on unchanged. When the library cannot be loaded
// a transfer fails as one that could not be set up (curl_easy_init gives
// null).
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct CurlLibrary {
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  char* (*version)() = nullptr;
};

template <typename Function>
bool Bind(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

// Null when libcurl or one of its functions is missing. Any thread.
const CurlLibrary* Curl() {
  static CurlLibrary library;
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] {
    // Kept for the life of the process: libcurl's global state stays valid.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    loaded = Bind(handle, "curl_easy_init", &library.easy_init) &&
             Bind(handle, "curl_easy_cleanup", &library.easy_cleanup) &&
             Bind(handle, "curl_easy_perform", &library.easy_perform) &&
             Bind(handle, "curl_easy_setopt", &library.easy_setopt) &&
             Bind(handle, "curl_easy_getinfo", &library.easy_getinfo) &&
             Bind(handle, "curl_slist_append", &library.slist_append) &&
             Bind(handle, "curl_slist_free_all", &library.slist_free_all) &&
             Bind(handle, "curl_version", &library.version);
  });
  return loaded ? &library : nullptr;
}

}  // namespace

// The names are in parentheses: curl.h makes some of them type-checking
// macros.
extern "C" {

CURL*(curl_easy_init)() {
  const CurlLibrary* curl = Curl();
  return curl != nullptr ? curl->easy_init() : nullptr;
}

// Only a handle from curl_easy_init reaches the functions below, so libcurl
// is loaded when they run.
void(curl_easy_cleanup)(CURL* handle) {
  if (handle != nullptr) Curl()->easy_cleanup(handle);
}

CURLcode(curl_easy_perform)(CURL* handle) { return Curl()->easy_perform(handle); }

// The argument's type follows from the option's number, as in libcurl: a
// long, a curl_off_t, or a pointer (data, text or callback).
CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
  va_list arguments;
  va_start(arguments, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    const long value = va_arg(arguments, long);
    result = Curl()->easy_setopt(handle, option, value);
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    const curl_off_t value = va_arg(arguments, curl_off_t);
    result = Curl()->easy_setopt(handle, option, value);
  } else {
    void* value = va_arg(arguments, void*);
    result = Curl()->easy_setopt(handle, option, value);
  }
  va_end(arguments);
  return result;
}

// Every piece of information is written through a pointer.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
  va_list arguments;
  va_start(arguments, info);
  void* destination = va_arg(arguments, void*);
  va_end(arguments);
  return Curl()->easy_getinfo(handle, info, destination);
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
  const CurlLibrary* curl = Curl();
  return curl != nullptr ? curl->slist_append(list, text) : nullptr;
}

void(curl_slist_free_all)(curl_slist* list) {
  if (list != nullptr) Curl()->slist_free_all(list);
}

char*(curl_version)() {
  static char missing[] = "libcurl (not loadable)";
  const CurlLibrary* curl = Curl();
  return curl != nullptr ? curl->version() : missing;
}

}  // extern "C"
