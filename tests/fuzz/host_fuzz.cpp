// Hosts from package files, servers' redirects and proxy settings: the canonical form, the judgement of this
// machine, the address handed to libcurl, the target of a redirect and a proxy's port, for any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/KxDownloadNames.h"

namespace {

// Only the characters of a numeric host and no trailing dot: libcurl reads such a text as an IPv4 address or
// keeps it as a name, and the canonical form must read it the same way.
bool LooksNumeric(const std::string& text) {
  if (text.empty() || text.back() == '.') return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X' ||
          c == '.'))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string canonical = KX_CanonicalHost(text);
  if (KX_CanonicalHost(canonical) != canonical) std::abort();  // one form: it is its own canonical form
  (void)KX_IsThisMachineHost(canonical);
  (void)KX_IsThisMachineAddress(text);

  const std::string url = "http://" + text + "/v.xml";
  const KxUrlHost host = KX_ReadUrlHost(url);
  if (LooksNumeric(text) && !host.host.empty() && KX_CanonicalHost(host.host) != canonical) std::abort();
  // This machine goes to libcurl in the form the no-proxy list names, and stays this machine.
  const std::string handed = KX_UrlForTransfer(url);
  if (host.IsThisMachine()) {
    const KxUrlHost after = KX_ReadUrlHost(handed);
    if (!after.IsThisMachine() || !after.BypassesProxy() || after.canonical != host.canonical) std::abort();
  }
  (void)host.IsName();
  // A proxy as a setting names it: its host in the one canonical form, at a port libcurl can reach.
  const KxProxyAddress proxy = KX_ReadProxy(text);
  if (KX_CanonicalHost(proxy.canonical) != proxy.canonical || proxy.canonical != KX_CanonicalHost(proxy.host))
    std::abort();
  if (!proxy.host.empty() && (proxy.port < 0 || proxy.port > 65535)) std::abort();
  (void)KX_RedirectTarget("http://updates.example.com/a/b?c", text);
  return 0;
}
