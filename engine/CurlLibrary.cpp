// libcurl, opened at the first transfer or question instead of linked. Linked, it and the two dozen libraries it
// brings (TLS, SSH, LDAP, Kerberos, IDN, compression) are mapped and relocated at every start, which costs a
// window that only shows its packages more than a tenth of its start; opened here, a start without a check never
// maps them. The engine calls the usual curl_* names: the ones it uses are defined below and forward through a
// table filled once. Without the library every call fails the way libcurl reports a failure (no handle, an error
// code), which the engine already handles as a failed transfer, and the reason is said once on the standard error.
#define CURL_DISABLE_TYPECHECK  // the checking macros would wrap the definitions below
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

struct Api {
// clang-format off
#define TROVIX_CURL_FUNCTIONS(X)                                                                                   \
  X(curl_global_init) X(curl_global_cleanup) X(curl_version) X(curl_free) X(curl_easy_init) X(curl_easy_cleanup)   \
  X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup)          \
  X(curl_multi_setopt) X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform)                  \
  X(curl_multi_poll) X(curl_multi_info_read) X(curl_url) X(curl_url_cleanup) X(curl_url_set) X(curl_url_get)
// clang-format on
#define TROVIX_CURL_MEMBER(name) decltype(&::name) name = nullptr;
  TROVIX_CURL_FUNCTIONS(TROVIX_CURL_MEMBER)
#undef TROVIX_CURL_MEMBER
};

// libcurl wants one global set-up before any other call and allows a clean-up once nobody uses it. The engine's
// managers ask for them as they are made and destroyed; the real set-up waits for the first real call.
struct State {
  std::mutex mutex;
  bool opened = false;
  const Api* api = nullptr;
  bool initialised = false;
  int users = 0;  // set-ups asked for and not yet cleaned up
};

State& Shared() {
  static State* state = new State;  // never destroyed: a static's destructor may still end a transfer
  return *state;
}

const Api* Open() {
  static Api table;
  void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  std::string missing;
  if (handle) {
#define TROVIX_CURL_RESOLVE(name)                                              \
  table.name = reinterpret_cast<decltype(table.name)>(::dlsym(handle, #name)); \
  if (!table.name && missing.empty()) missing = #name;
    TROVIX_CURL_FUNCTIONS(TROVIX_CURL_RESOLVE)
#undef TROVIX_CURL_RESOLVE
  }
  if (handle && missing.empty()) return &table;
  const char* why = handle ? nullptr : ::dlerror();
  std::fprintf(stderr, "trovix: libcurl cannot be used (%s); nothing can be downloaded\n",
               handle ? (std::string(kLibraryName) + " has no " + missing).c_str() : (why ? why : kLibraryName));
  return nullptr;
}

// The library, open and set up; null when it cannot be used.
const Api* Ready() {
  State& s = Shared();
  const std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.opened) {
    s.api = Open();
    s.opened = true;
  }
  if (s.api && !s.initialised) s.initialised = s.api->curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
  return s.initialised ? s.api : nullptr;
}

// An option's argument, read by the kind its number says (libcurl reads it the same way); easy and multi handles
// number their options alike.
template <class Handle, class Option, class Result>
Result SetOption(Result (*set)(Handle*, Option, ...), Handle* handle, Option option, va_list args) {
  if (option < CURLOPTTYPE_OBJECTPOINT) return set(handle, option, va_arg(args, long));
  if (option < CURLOPTTYPE_FUNCTIONPOINT) return set(handle, option, va_arg(args, void*));
  if (option < CURLOPTTYPE_OFF_T) return set(handle, option, va_arg(args, void (*)()));
  if (option < CURLOPTTYPE_BLOB) return set(handle, option, va_arg(args, curl_off_t));
  return set(handle, option, va_arg(args, void*));
}

}  // namespace

CURLcode curl_global_init(long) {
  State& s = Shared();
  const std::lock_guard<std::mutex> lock(s.mutex);
  ++s.users;
  return CURLE_OK;
}

void curl_global_cleanup() {
  State& s = Shared();
  const std::lock_guard<std::mutex> lock(s.mutex);
  if (s.users > 0 && --s.users == 0 && s.initialised) {
    s.api->curl_global_cleanup();
    s.initialised = false;
  }
}

char* curl_version() {
  static char unavailable[] = "libcurl (not available)";
  const Api* api = Ready();
  return api ? api->curl_version() : unavailable;
}

void curl_free(void* p) {
  // Only the library hands out what this frees, so it is open when there is anything to free.
  if (p) Ready()->curl_free(p);
}

CURL* curl_easy_init() {
  const Api* api = Ready();
  return api ? api->curl_easy_init() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
  if (handle) Ready()->curl_easy_cleanup(handle);
}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  const Api* api = Ready();
  if (!api) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  const CURLcode result = SetOption(api->curl_easy_setopt, handle, option, args);
  va_end(args);
  return result;
}

CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  const Api* api = Ready();
  if (!api) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  // Every kind of information is answered through a pointer.
  const CURLcode result = api->curl_easy_getinfo(handle, info, va_arg(args, void*));
  va_end(args);
  return result;
}

const char* curl_easy_strerror(CURLcode code) {
  const Api* api = Ready();
  return api ? api->curl_easy_strerror(code) : "libcurl is not available";
}

CURLM* curl_multi_init() {
  const Api* api = Ready();
  return api ? api->curl_multi_init() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) { return multi ? Ready()->curl_multi_cleanup(multi) : CURLM_BAD_HANDLE; }

CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
  if (!multi) return CURLM_BAD_HANDLE;
  va_list args;
  va_start(args, option);
  const CURLMcode result = SetOption(Ready()->curl_multi_setopt, multi, option, args);
  va_end(args);
  return result;
}

// A multi handle or an easy handle exists only when the library is open.
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) { return Ready()->curl_multi_add_handle(multi, handle); }

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
  return Ready()->curl_multi_remove_handle(multi, handle);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) { return Ready()->curl_multi_perform(multi, running); }

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready) {
  return Ready()->curl_multi_poll(multi, extra, count, timeoutMs, ready);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) { return Ready()->curl_multi_info_read(multi, left); }

CURLU* curl_url() {
  const Api* api = Ready();
  return api ? api->curl_url() : nullptr;
}

void curl_url_cleanup(CURLU* url) {
  if (url) Ready()->curl_url_cleanup(url);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned int flags) {
  return Ready()->curl_url_set(url, part, text, flags);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned int flags) {
  return Ready()->curl_url_get(url, part, text, flags);
}
