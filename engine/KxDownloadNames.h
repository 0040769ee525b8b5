// Names around a download: the address as it may be shown, safe file names taken from addresses, and the names a
// file takes in a folder of the user's.
#pragma once

#include <string>
#include <vector>

#include "util/Kxutils_fd.h"

// The address with any "user:password@" removed: a credential in an address is never logged or shown.
std::string KX_UrlForDisplay(const std::string& url);

// The server an address names, as "scheme://host:port" lower-cased, without any credentials ("" for none).
std::string KX_UrlServerKey(const std::string& url);

// True for an https address.
bool KX_IsHttpsUrl(const std::string& url);

// This machine as the trust rule sees it, judged on one canonical form of a host (KxDownloadNames_hosts.cpp).
// The no-proxy list and the trust rule read hosts the same way, so that no spelling can go to a proxy and still
// count as this machine.

// The host as the transfer library will use it: its IDN form turned into ASCII (punycode) when the locale
// allows, IPv6 addresses in brackets, "" when the address cannot be read.
std::string KX_UrlHost(const std::string& url);

// One form for every spelling of a host: lower case, no trailing dots, an IPv4 address in any form the transfer
// library reads as one (127.1, 0x7f.1, 2130706433, 0177.0.0.1) as a dotted quad, an IPv4-mapped IPv6 address as
// its IPv4 address, any other IPv6 address in brackets as inet_ntop writes it. Names stay names.
std::string KX_CanonicalHost(const std::string& host);

// True for a canonical host that is this machine by itself: 127.0.0.0/8, 0.0.0.0/8 (which connects here as
// well), [::1], [::], the addresses of this machine's interfaces (as KX_ReadInterfaceAddresses read them),
// "localhost" and names below it.
bool KX_IsThisMachineHost(const std::string& canonicalHost);

// True for a connection's peer address as the transfer library reports it (or one a lookup gave): the
// addresses above, IPv4-mapped ones included. Names are not addresses.
bool KX_IsThisMachineAddress(const std::string& ip);

// What an address's host is, as the trust rule and the no-proxy list see it.
struct KxUrlHost {
    std::string host;       // KX_UrlHost
    std::string canonical;  // KX_CanonicalHost of it
    // KX_IsThisMachineHost of the canonical host.
    bool IsThisMachine() const;
    // The transfer library keeps it off any proxy by the no-proxy list (KX_NoProxyList): it is this machine
    // and already written in its canonical form. "127.0.0.1." and "[::ffff:127.0.0.1]" are this machine too,
    // but the library would hand them to a proxy.
    bool BypassesProxy() const;
    // Neither an IPv4 nor an IPv6 address: where it leads takes a look-up.
    bool IsName() const;
};
KxUrlHost KX_ReadUrlHost(const std::string& url);

// The address a redirect leads to: location (absolute or relative) read against the address that answered, as
// the transfer library reads it when it follows; "" when it cannot be read.
std::string KX_RedirectTarget(const std::string& current, const std::string& location);

// The address handed to the transfer library: one of this machine with its host in canonical form, so that it
// is fetched directly ("http://127.0.0.1.:8080/v.xml" -> "http://127.0.0.1:8080/v.xml"); any other unchanged.
std::string KX_UrlForTransfer(const std::string& url);

// The hosts never sent through a proxy: this machine's canonical hosts and the addresses of its interfaces,
// followed by the environment's own list (no_proxy, else NO_PROXY; "" for none), which setting a list of our own
// would otherwise replace.
std::string KX_NoProxyList(const std::string& environmentList, const std::vector<std::string>& interfaceAddresses);

// A proxy as a setting or the environment names it ("127.0.0.1:3128", "socks5h://Proxy.example:1080"), read as
// the transfer library reads it.
struct KxProxyAddress {
    std::string host;       // as the library looks it up (KX_UrlHost); "" when it cannot be read
    std::string canonical;  // KX_CanonicalHost of it
    long port = 0;          // its own, else the library's default: 443 for an https proxy, 1080 for any other
};
KxProxyAddress KX_ReadProxy(const std::string& proxy);

// The canonical host of a proxy (KX_ReadProxy); "" when it cannot be read.
std::string KX_ProxyHost(const std::string& proxy);

// Reads the addresses of this machine's network interfaces (a LAN address, an fd00:: one), which from then on
// count as this machine: a connection to one of them reaches every service here that listens on all
// interfaces. Until the first read none count; the queue reads them again when it starts a check.
void KX_ReadInterfaceAddresses();
// The addresses read last, numeric (IPv6 without brackets), loopback ones left out.
std::vector<std::string> KX_InterfaceAddresses();

// The addresses a host name resolves to here (numeric, "" entries never), as the system's resolver answers;
// none when it does not resolve. Blocks for as long as the resolver takes.
std::vector<std::string> KX_LookUpAddresses(const std::string& host);

// An address read as the file it names. This is the one reading of an address's file name: an update's kind (run,
// unpack, open), the name it is stored under and the name shown for it all come from it. Query and fragment are no
// part of the name: "https://host/dl/setup_v20.sh?token=a/b#x" names setup_v20.sh, and
// "http://host/download.php?file=x.sh" names download.php, a page. Percent escapes stay as they are written
// ("my%20setup.sh"): decoded, one could put a separator or a ".." into a name. Only for addresses: a file on the disk
// has no query, and a '?' or '#' in its name is part of the name.
struct KxAddressFile {
    std::string server;  // "scheme://authority" ("http://user:pw@host:8080"); "" without a scheme, where it is all path
    std::string path;    // "/dl/setup_v20.sh"
    std::string query;   // the query and fragment after the path, "?token=a/b#x"; "" for none
    // The path's last segment ('/' and '\' both end one): "setup_v20.sh"; "" when the address names no file (no path,
    // a path ending in a separator as "http://host/dl/" does, "." or "..").
    std::string name;
};
KxAddressFile KX_ReadAddressFile(const std::string& address);
// KX_ReadAddressFile(address).name.
std::string KX_AddressFileName(const std::string& address);
// True for a text that begins as an address does, with a scheme and "://" ("https://host/x"); a path never does.
bool KX_IsAddress(const std::string& text);

// The file name a Content-Disposition header's value gives ("attachment; filename=\"setup.sh\""), its last path part
// only: "../../bin/x.sh" and "C:\\dl\\x.sh" give x.sh, never a folder; "" when it names none. An extended
// `filename*=UTF-8''my%20setup.sh` is read before a plain `filename`, its escapes decoded (a decoded separator still
// ends a part); parameter names are read without regard to case, a quoted value with its backslash escapes.
std::string KX_DispositionFileName(const std::string& value);
// The name an update that arrived is known by: the file name of the server's Content-Disposition when it gives one,
// else the name of the address the answer finally came from, after redirects ("…/latest?sig=1" sent on to
// "…/x.zip" is x.zip).
std::string KX_ArrivedFileName(const std::string& finalAddress, const std::string& disposition);

// A name that can be created as one file in a folder: separators, control and reserved characters turned into '_',
// overlong names shortened; "download" when nothing usable is left.
std::string KX_SafeFileName(const std::string& name);

// KX_SafeFileName of the file the address names ("http://u:p@host/a/setup.exe?x=1" -> "setup.exe").
std::string KX_SafeFileNameFromUrl(const std::string& url);

// The names of a file in folder, as downloads are named there: folder + "/" + KX_SafeFileName(name), and when that is
// taken, "stem_1.ext", "stem_2.ext" and so on up to "stem_1000.ext", each tried with `give` (KxNameChoices); EEXIST
// when every one is taken. A folder keeps its next number: a batch of files that share a name does not try every
// number already taken for each new file (the numbers go round, so each is tried once all the same).
KxNameChoices KX_NamesIn(const std::string& folder, const std::string& name);
// The names of a file at a path the user chose: that path as it was chosen, then its name numbered in its folder as
// KX_NamesIn numbers it ("x.bin", then "x_1.bin" up to "x_1000.bin").
KxNameChoices KX_NamesFor(const std::string& path);
// Why a file named as those two name it has no name, once every one is taken (EEXIST): "Every name for x.bin up to
// x_1000.bin is taken". `name`: the first name tried, without its folder.
std::string KX_AllNamesTaken(const std::string& name);
