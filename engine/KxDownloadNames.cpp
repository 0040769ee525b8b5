// Addresses as shown and compared (credentials stripped, servers) and the names of the files a download writes.
#include "engine/KxDownloadNames.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "util/Kxutils.h"
#include "util/Kxutils_fd.h"

namespace {

// Where the host part of an address begins: after "scheme://", else at the start.
size_t AuthorityStart(const std::string& url) {
    const size_t scheme = url.find("://");
    return scheme == std::string::npos ? 0 : scheme + 3;
}

// Where an address's host part begins, after a scheme and "://" ("https://", "svn+ssh://"); 0 for a text that does not
// begin with one, which is no address with a host.
size_t SchemeEnd(const std::string& text) {
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return colon + 3;
}

size_t AuthorityEnd(const std::string& url, size_t start) {
    const size_t end = url.find_first_of("/?#", start);
    return end == std::string::npos ? url.size() : end;
}

bool IsReservedFileNameChar(unsigned char c) {
    if (c < 0x20 || c == 0x7f) return true;
    switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|': return true;
        default: return false;
    }
}

// Well below NAME_MAX, leaving room for the "_<n>" a taken name gets.
constexpr size_t kMaxNameLength = 200;
constexpr size_t kMaxKeptExtension = 16;
// The last number a taken name is given ("setup_1000.sh").
constexpr int kLastNumber = 1000;

std::string Shorten(const std::string& name) {
    if (name.size() <= kMaxNameLength) return name;
    const size_t dot = name.rfind('.');
    std::string ext;
    if (dot != std::string::npos && name.size() - dot <= kMaxKeptExtension) ext = name.substr(dot);
    return name.substr(0, kMaxNameLength - ext.size()) + ext;
}

std::string NumberedName(const std::string& name, int n) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + "_" + std::to_string(n);
    return name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
}

}  // namespace

std::string KX_UrlForDisplay(const std::string& url) {
    const size_t start = AuthorityStart(url);
    const size_t end = AuthorityEnd(url, start);
    const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start || at >= end) return url;
    return url.substr(0, start) + url.substr(at + 1);
}

std::string KX_UrlServerKey(const std::string& url) {
    const size_t start = AuthorityStart(url);
    const size_t end = AuthorityEnd(url, start);
    const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    const size_t host = at == std::string::npos || at < start || at >= end ? start : at + 1;
    std::string key = url.substr(0, start) + url.substr(host, end - host);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool KX_IsHttpsUrl(const std::string& url) {
    const std::string key = KX_UrlServerKey(url);
    return key.rfind("https://", 0) == 0 && key.size() > 8;
}

std::string KX_SafeFileName(const std::string& name) {
    std::string safe = name;
    for (char& c : safe)
        if (IsReservedFileNameChar(static_cast<unsigned char>(c))) c = '_';
    if (safe.empty() || safe == "." || safe == "..") return "download";
    return Shorten(safe);
}

bool KX_IsAddress(const std::string& text) { return SchemeEnd(text) != 0; }

KxAddressFile KX_ReadAddressFile(const std::string& address) {
    KxAddressFile file;
    // Without a scheme the whole text is the path ("files/setup.exe"); with one, the host is no file name.
    const size_t start = SchemeEnd(address);
    const size_t pathStart = start == 0 ? 0 : AuthorityEnd(address, start);
    const size_t queryStart = std::min(address.find_first_of("?#", pathStart), address.size());
    file.server = address.substr(0, pathStart);
    file.path = address.substr(pathStart, queryStart - pathStart);
    file.query = address.substr(queryStart);
    const size_t slash = file.path.find_last_of("/\\");
    file.name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
    if (file.name == "." || file.name == "..") file.name.clear();
    return file;
}

std::string KX_AddressFileName(const std::string& address) { return KX_ReadAddressFile(address).name; }

std::string KX_SafeFileNameFromUrl(const std::string& url) { return KX_SafeFileName(KX_AddressFileName(url)); }

namespace {

// The last part of a path a server named: whatever folder it names is no business of ours.
std::string LastPathPart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..") name.clear();
    return name;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An extended value ("UTF-8''my%20setup.sh", "utf-8'en'x.sh") decoded; "" for a charset other than UTF-8, which
// would need a table of its own (the plain filename then stands).
std::string ExtendedValue(const std::string& value) {
    const size_t charsetEnd = value.find('\'');
    const size_t languageEnd = charsetEnd == std::string::npos ? charsetEnd : value.find('\'', charsetEnd + 1);
    if (languageEnd == std::string::npos || KX_LowerCase(value.substr(0, charsetEnd)) != "utf-8") return "";
    std::string decoded;
    for (size_t at = languageEnd + 1; at < value.size(); ++at) {
        const int high = value[at] == '%' && at + 2 < value.size() ? HexDigit(value[at + 1]) : -1;
        const int low = high < 0 ? -1 : HexDigit(value[at + 2]);
        if (low < 0) {
            decoded += value[at];
            continue;
        }
        decoded += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return decoded;
}

}  // namespace

std::string KX_DispositionFileName(const std::string& value) {
    std::string plain, extended;
    bool haveExtended = false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // The disposition type first ("attachment"), then "; name=value" parameters; a ';' inside quotes is no end.
    size_t at = value.find(';');
    while (at != std::string::npos && at < value.size()) {
        ++at;
        while (at < value.size() && blank(value[at])) ++at;
        const size_t equals = value.find_first_of("=;", at);
        if (equals == std::string::npos || value[equals] == ';') {
            at = equals;
            continue;
        }
        size_t nameEnd = equals;
        while (nameEnd > at && blank(value[nameEnd - 1])) --nameEnd;
        const std::string name = KX_LowerCase(value.substr(at, nameEnd - at));
        at = equals + 1;
        while (at < value.size() && blank(value[at])) ++at;
        std::string text;
        if (at < value.size() && value[at] == '"') {
            for (++at; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] == '\\' && at + 1 < value.size()) ++at;
                text += value[at];
            }
            at = value.find(';', at);
        } else {
            const size_t end = value.find(';', at);
            size_t last = end == std::string::npos ? value.size() : end;
            while (last > at && blank(value[last - 1])) --last;
            text = value.substr(at, last - at);
            at = end;
        }
        if (name == "filename") {
            plain = text;
        } else if (name == "filename*") {
            extended = ExtendedValue(text);
            haveExtended = !LastPathPart(extended).empty();
        }
    }
    return LastPathPart(haveExtended ? extended : plain);
}

std::string KX_ArrivedFileName(const std::string& finalAddress, const std::string& disposition) {
    const std::string given = KX_DispositionFileName(disposition);
    return given.empty() ? KX_AddressFileName(finalAddress) : given;
}

namespace {

// The number after the last one handed out for each folder and name. An "update all" of many packages whose
// files share a name would otherwise try every number already taken for each new file, a time that grows with
// the square of the packages.
std::mutex g_nextNumberMutex;
std::unordered_map<std::string, int> g_nextNumber;

// `first`, then "<prefix><stem>_1.ext" up to "<prefix><stem>_1000.ext" (NumberedName of `name`), each tried with
// `give`. With `remember`, the numbers start after the last one handed out for `first`, and go round to 1 from the
// last: every number has been tried once when they run out.
std::string GiveNumberedNames(const std::string& first, const std::string& prefix, const std::string& name,
                              bool remember, const KxNameGiver& give) {
    // The lock is never held over a try: a folder that hangs (a network mount) holds only its own naming.
    int error = give(first);
    if (error == 0) {
        // The name itself was free again: the folder was emptied, so the numbers start over.
        if (remember) {
            std::lock_guard<std::mutex> lock(g_nextNumberMutex);
            g_nextNumber.erase(first);
        }
        return first;
    }
    if (error != EEXIST) {
        errno = error;
        return std::string();
    }
    int start = 1;
    if (remember) {
        std::lock_guard<std::mutex> lock(g_nextNumberMutex);
        const auto found = g_nextNumber.find(first);
        if (found != g_nextNumber.end() && found->second <= kLastNumber) start = std::max(start, found->second);
    }
    // Numbers below the remembered one were taken when it was handed out; every try still never replaces anything,
    // so a file made meanwhile by anyone else is only skipped, and one removed since is found on the way round.
    for (int tried = 0, n = start; tried < kLastNumber; ++tried, n = n == kLastNumber ? 1 : n + 1) {
        const std::string path = prefix + NumberedName(name, n);
        error = give(path);
        if (error == 0) {
            if (remember) {
                std::lock_guard<std::mutex> lock(g_nextNumberMutex);
                int& remembered = g_nextNumber[first];
                remembered = std::max(remembered, n + 1);
            }
            return path;
        }
        if (error != EEXIST) {
            errno = error;
            return std::string();
        }
    }
    errno = EEXIST;
    return std::string();
}

}  // namespace

KxNameChoices KX_NamesIn(const std::string& folder, const std::string& name) {
    return [folder, safe = KX_SafeFileName(name)](const KxNameGiver& give) {
        return GiveNumberedNames(folder + "/" + safe, folder + "/", safe, true, give);
    };
}

KxNameChoices KX_NamesFor(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return [path, prefix = path.substr(0, nameStart), name = path.substr(nameStart)](const KxNameGiver& give) {
        return GiveNumberedNames(path, prefix, name, false, give);
    };
}

std::string KX_AllNamesTaken(const std::string& name) {
    return "Every name for " + name + " up to " + NumberedName(name, kLastNumber) + " is taken";
}
