// Names around a download: the address as it may be shown, safe file names taken from addresses, and the
// exclusive creation of a target file in a folder the user chose.
#pragma once

#include <string>

// The address with any "user:password@" removed: a credential in an address is never logged or shown.
std::string KX_UrlForDisplay(const std::string& url);

// The server an address names, as "scheme://host:port" lower-cased, without any credentials ("" for none).
std::string KX_UrlServerKey(const std::string& url);

// True for an https address.
bool KX_IsHttpsUrl(const std::string& url);

// True when the address names this machine by itself: a loopback address (127.0.0.0/8, [::1]) in any form the
// transfer library reads as one ("127.1" too), or "localhost" and names below it. Such addresses are never sent
// through a proxy (KX_NoProxyList), so a transfer to one reaches this machine's own port.
bool KX_IsLoopbackUrl(const std::string& url);

// True when a connection's peer address (as the transfer library reports it) is this machine: 127.0.0.0/8,
// ::1, an IPv4-mapped 127 address, or the unspecified address, which connects to this machine as well.
bool KX_IsLoopbackIp(const std::string& ip);

// The hosts never sent through a proxy: this machine's loopback names, followed by the environment's own list
// (no_proxy, else NO_PROXY; "" for none), which setting a list of our own would otherwise replace.
std::string KX_NoProxyList(const std::string& environmentList);

// A name that can be created as one file in a folder: query and fragment cut off, separators, control and
// reserved characters turned into '_', overlong names shortened; "download" when nothing usable is left.
std::string KX_SafeFileName(const std::string& name);

// KX_SafeFileName of the last segment of the address's path ("http://u:p@host/a/setup.exe?x=1" -> "setup.exe").
std::string KX_SafeFileNameFromUrl(const std::string& url);

// Creates folder + "/" + name exclusively (never an existing file, never through a link); when that name is
// taken, "stem_1.ext", "stem_2.ext" and so on. Returns the path created, or "" (errno tells why).
std::string KX_CreateExclusiveFileIn(const std::string& folder, const std::string& name);
