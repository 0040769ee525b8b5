// The desktop's secret store over libsecret (the Secret Service on the session bus), and the tests' override.
// Every call runs on a main context of the store's own and is waited for with a limit, so a bus or a service
// that does not answer costs a bounded pause and never a hang; the program's own event loop does not run
// meanwhile, as during any other blocking call of the GUI thread.
//
// The library is opened at the first call that has a bus to talk to, not linked: it brings GIO and half a dozen
// other libraries that every start would map and relocate, while most starts never read a password. Its header
// gives the types only; every function is called through the table below.
#include <dlfcn.h>
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/SecretStore.h"
#include "platform/win/SecretStore.h"

namespace platform_detail::secrets {

namespace {

// Reaching the bus and asking it whether the service is there take milliseconds on a working desktop.
constexpr unsigned kConnectMs = 2000;
constexpr int kProbeMs = 2000;
// A store may ask the user to unlock the keyring first, which takes a person's time.
constexpr unsigned kOperationMs = 20000;
// How long a cancelled call gets to end before its record is given up.
constexpr unsigned kGraceMs = 1000;

constexpr const char* kServiceName = "org.freedesktop.secrets";

// The library's stable name; tests name a missing one to see the store's answer without it.
std::string& LibraryName() {
  static std::string name = "libsecret-1.so.0";
  return name;
}

// What the store calls in libsecret and in the GLib libraries it brings (found through its handle).
struct Api {
// clang-format off
#define TROVIX_SECRET_FUNCTIONS(X)                                                                               \
  X(g_main_context_new) X(g_main_context_iteration) X(g_main_context_push_thread_default)                        \
  X(g_main_context_pop_thread_default) X(g_timeout_source_new) X(g_source_set_callback) X(g_source_attach)       \
  X(g_source_destroy) X(g_source_unref) X(g_clear_error) X(g_hash_table_new) X(g_hash_table_insert)              \
  X(g_hash_table_unref) X(g_str_hash) X(g_str_equal) X(g_variant_new) X(g_variant_get) X(g_variant_unref)        \
  X(g_variant_iter_loop) X(g_variant_iter_free) X(g_object_ref) X(g_object_unref) X(g_cancellable_new)           \
  X(g_cancellable_cancel) X(g_bus_get) X(g_bus_get_finish) X(g_dbus_connection_is_closed)                        \
  X(g_dbus_connection_set_exit_on_close) X(g_dbus_connection_call) X(g_dbus_connection_call_finish)              \
  X(secret_password_storev) X(secret_password_store_finish) X(secret_password_lookupv)                           \
  X(secret_password_lookup_finish) X(secret_password_free) X(secret_password_clearv)                             \
  X(secret_password_clear_finish)
// clang-format on
#define TROVIX_SECRET_MEMBER(name) decltype(&::name) name = nullptr;
  TROVIX_SECRET_FUNCTIONS(TROVIX_SECRET_MEMBER)
#undef TROVIX_SECRET_MEMBER
};

// Opens the library once; null when it or one of its functions is missing, which is said once on the standard
// error (the program then keeps the password in its settings file, as on a desktop without a store).
const Api* Library() {
  static const Api* api = []() -> const Api* {
    void* handle = ::dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
    std::string missing;
    static Api table;
    if (handle) {
#define TROVIX_SECRET_RESOLVE(name)                                            \
  table.name = reinterpret_cast<decltype(table.name)>(::dlsym(handle, #name)); \
  if (!table.name && missing.empty()) missing = #name;
      TROVIX_SECRET_FUNCTIONS(TROVIX_SECRET_RESOLVE)
#undef TROVIX_SECRET_RESOLVE
    }
    if (handle && missing.empty()) return &table;
    const char* why = handle ? nullptr : ::dlerror();
    std::fprintf(stderr,
                 "trovix: the desktop's secret store cannot be used (%s); passwords stay in the settings file\n",
                 handle ? (LibraryName() + " has no " + missing).c_str() : (why ? why : LibraryName().c_str()));
    return nullptr;
  }();
  return api;
}

// The functions once the library is open; only called after Library() answered a table.
const Api& G() { return *Library(); }

GMainContext* Context() {
  static GMainContext* context = G().g_main_context_new();
  return context;
}

struct Pending {
  GAsyncResult* result = nullptr;
};

void Finished(GObject*, GAsyncResult* result, gpointer data) {
  // g_object_ref is also a macro of GLib's; the parentheses keep it from expanding over the table's member.
  static_cast<Pending*>(data)->result = static_cast<GAsyncResult*>((G().g_object_ref)(result));
}

gboolean Expire(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// Iterates the store's context until the call has finished or `limitMs` have passed.
void WaitFor(const Pending& pending, unsigned limitMs) {
  bool expired = false;
  GSource* timer = G().g_timeout_source_new(limitMs);
  G().g_source_set_callback(timer, Expire, &expired, nullptr);
  G().g_source_attach(timer, Context());
  while (!pending.result && !expired) G().g_main_context_iteration(Context(), TRUE);
  G().g_source_destroy(timer);
  G().g_source_unref(timer);
}

// Starts one asynchronous call through `start(cancellable, callback, data)` on the store's context and waits for
// it at most `limitMs`; a call still running then is cancelled. Answers its result (unref it), or null.
template <class Start>
GAsyncResult* RunBounded(unsigned limitMs, Start start) {
  G().g_main_context_push_thread_default(Context());
  auto* pending = new Pending;
  GCancellable* cancellable = G().g_cancellable_new();
  start(cancellable, &Finished, pending);
  WaitFor(*pending, limitMs);
  if (!pending->result) {
    G().g_cancellable_cancel(cancellable);
    WaitFor(*pending, kGraceMs);
  }
  GAsyncResult* result = pending->result;
  // A call that did not even end when cancelled may still report later: its record stays (a few bytes).
  if (result) delete pending;
  G().g_object_unref(cancellable);
  G().g_main_context_pop_thread_default(Context());
  return result;
}

// Whether this session has a bus at all. Without an address GLib would try to start one (autolaunch), which
// is not the program's business.
bool BusAddressKnown() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The session bus (the one libsecret uses too), or null. A bus that cannot be reached, or a library that cannot
// be opened, is not tried again.
GDBusConnection* SessionBus() {
  static GDBusConnection* bus = nullptr;
  static bool unreachable = false;
  if (bus) return G().g_dbus_connection_is_closed(bus) ? nullptr : bus;
  // Without the library there is no store to reach; the bus is not tried at all.
  if (unreachable || !BusAddressKnown() || !Library()) return nullptr;
  GAsyncResult* result = RunBounded(kConnectMs, [](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
    G().g_bus_get(G_BUS_TYPE_SESSION, c, cb, data);
  });
  GError* error = nullptr;
  if (result) {
    bus = G().g_bus_get_finish(result, &error);
    G().g_object_unref(result);
    G().g_clear_error(&error);
  }
  if (!bus) {
    unreachable = true;
    return nullptr;
  }
  // The program decides when it ends: a bus that goes away takes the store with it, not the program.
  G().g_dbus_connection_set_exit_on_close(bus, FALSE);
  return bus;
}

// Asks the bus one of its own questions about the service's name; null when it gave no answer.
GVariant* AskBus(GDBusConnection* bus, const char* method, GVariant* parameters, const GVariantType* reply) {
  GAsyncResult* result = RunBounded(kProbeMs + kGraceMs, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
    G().g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                               parameters, reply, G_DBUS_CALL_FLAGS_NONE, kProbeMs, c, cb, data);
  });
  if (!result) return nullptr;
  GError* error = nullptr;
  GVariant* answer = G().g_dbus_connection_call_finish(bus, result, &error);
  G().g_object_unref(result);
  G().g_clear_error(&error);
  return answer;
}

// The service runs now, or the bus would start it on the first call.
bool ServicePresent(GDBusConnection* bus) {
  if (GVariant* owned = AskBus(bus, "NameHasOwner", G().g_variant_new("(s)", kServiceName),
                               reinterpret_cast<const GVariantType*>("(b)"))) {
    gboolean has = FALSE;
    G().g_variant_get(owned, "(b)", &has);
    G().g_variant_unref(owned);
    if (has) return true;
  }
  GVariant* names = AskBus(bus, "ListActivatableNames", nullptr, reinterpret_cast<const GVariantType*>("(as)"));
  if (!names) return false;
  bool found = false;
  GVariantIter* iter = nullptr;
  const gchar* name = nullptr;
  G().g_variant_get(names, "(as)", &iter);
  while (!found && G().g_variant_iter_loop(iter, "&s", &name)) found = std::string(name) == kServiceName;
  G().g_variant_iter_free(iter);
  G().g_variant_unref(names);
  return found;
}

const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "org.example.trovix.Secret";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// The attributes that name one secret; the table borrows `key`.
class Attributes {
 public:
  explicit Attributes(const std::string& key) : table_(G().g_hash_table_new(G().g_str_hash, G().g_str_equal)) {
    G().g_hash_table_insert(table_, const_cast<char*>("key"), const_cast<char*>(key.c_str()));
  }
  ~Attributes() { G().g_hash_table_unref(table_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* get() const { return table_; }

 private:
  GHashTable* table_;
};

class ServiceStore : public TSecretStore {
 public:
  bool Available() override {
    GDBusConnection* bus = SessionBus();
    return bus && ServicePresent(bus);
  }

  bool Store(const std::string& key, const std::string& label, const std::string& secret) override {
    bool stored = false;
    return Call(
               key,
               [&](GHashTable* attributes, GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
                 G().secret_password_storev(Schema(), attributes, SECRET_COLLECTION_DEFAULT, label.c_str(),
                                            secret.c_str(), c, cb, data);
               },
               [&](GAsyncResult* result, GError** error) {
                 stored = G().secret_password_store_finish(result, error);
               }) &&
           stored;
  }

  bool Lookup(const std::string& key, std::string& secret, bool& found) override {
    return Call(
        key,
        [](GHashTable* attributes, GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
          G().secret_password_lookupv(Schema(), attributes, c, cb, data);
        },
        [&](GAsyncResult* result, GError** error) {
          gchar* value = G().secret_password_lookup_finish(result, error);
          if (*error) return;
          found = value != nullptr;
          if (value) {
            secret.assign(value);
            G().secret_password_free(value);  // wipes the copy
          }
        });
  }

  bool Remove(const std::string& key) override {
    return Call(
        key,
        [](GHashTable* attributes, GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
          G().secret_password_clearv(Schema(), attributes, c, cb, data);
        },
        // False without an error: there was nothing to forget, which is no failure.
        [](GAsyncResult* result, GError** error) { G().secret_password_clear_finish(result, error); });
  }

 private:
  // One call about the secret named `key`, made only when the store answers: `start(attributes, cancellable,
  // callback, data)` begins it, `finish(result, error)` collects its answer. True when it ended without an error.
  template <class Start, class Finish>
  bool Call(const std::string& key, Start start, Finish finish) {
    if (!Available()) return false;
    Attributes attributes(key);
    GAsyncResult* result = RunBounded(kOperationMs, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer data) {
      start(attributes.get(), c, cb, data);
    });
    if (!result) return false;
    GError* error = nullptr;
    finish(result, &error);
    G().g_object_unref(result);
    const bool ok = error == nullptr;
    G().g_clear_error(&error);
    return ok;
  }
};

// A desktop without a store.
class NoStore : public TSecretStore {
 public:
  bool Available() override { return false; }
  bool Store(const std::string&, const std::string&, const std::string&) override { return false; }
  bool Lookup(const std::string&, std::string&, bool&) override { return false; }
  bool Remove(const std::string&) override { return false; }
};

struct Override {
  bool active = false;
  TSecretStore* store = nullptr;
};

Override& TheOverride() {
  static Override o;
  return o;
}

}  // namespace

}  // namespace platform_detail::secrets

TSecretStore& DesktopSecretStore() {
  using namespace platform_detail::secrets;
  static ServiceStore service;
  static NoStore none;
  const Override& o = TheOverride();
  if (!o.active) return service;
  return o.store ? *o.store : none;
}

namespace platform_testing {

SecretStoreOverride::SecretStoreOverride(TSecretStore* store) {
  auto& o = platform_detail::secrets::TheOverride();
  previous_ = o.store;
  hadPrevious_ = o.active;
  o.active = true;
  o.store = store;
}

SecretStoreOverride::~SecretStoreOverride() {
  auto& o = platform_detail::secrets::TheOverride();
  o.active = hadPrevious_;
  o.store = previous_;
}

void SetSecretStoreLibrary(const std::string& fileName) { platform_detail::secrets::LibraryName() = fileName; }

}  // namespace platform_testing
