// One queued download: its output file, its libcurl callbacks and the rules that decide whether it succeeded.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/Globalbridge.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxDownloaderQueueManager.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/UpdateFileRules.h"
#include "util/Kxutils.h"

namespace {

// Every value of the last answer's header `name`, as one list ("gzip, br" of two lines); "" for none. One walk over the
// headers, however many lines a server sends.
std::string AnswerHeaderList(CURL* handle, const char* name) {
    std::string list;
    for (curl_header* header = curl_easy_nextheader(handle, CURLH_HEADER, -1, nullptr); header;
         header = curl_easy_nextheader(handle, CURLH_HEADER, -1, header)) {
        if (!header->name || !header->value || ::strcasecmp(header->name, name) != 0) continue;
        if (!list.empty()) list += ", ";
        list += header->value;
    }
    return list;
}

// Whether the answer whose body begins is encoded as nothing here asked for (CURLOPT_ACCEPT_ENCODING stays unset, so
// libcurl decodes nothing): stored, its bytes would pass for the file wherever no digest finds them out. Its codings
// are kept for the reason.
bool RefusesEncodedAnswer(CurlFileSaver& saver) {
    const std::vector<std::string> codings = KX_ReadContentEncoding(AnswerHeaderList(saver.handle, "Content-Encoding"));
    if (codings.empty()) return false;
    // The habit of servers that type a gzip file by its name: the name asked for, or the one the answer came from.
    char* effective = nullptr;
    const bool gzipFile =
        saver.gzipFile || (curl_easy_getinfo(saver.handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
                           effective && KX_AddressNamesGzipFile(effective));
    if (KX_IsFileAsSent(codings, gzipFile)) return false;
    saver.refusedCodings = KX_CodingsForDisplay(codings);
    return true;
}

}  // namespace

size_t curl_filesaver_fwrite(void* data, size_t size, size_t count, void* record) {
    auto* saver = static_cast<CurlFileSaver*>(record);
    if (!saver) return 0;
    const size_t bytes = size * count;
    // Only a 2xx answer carries the file. The body of a 404 or a 503 is the server's page about it: written into the
    // update's file it would only be removed again, and where the folder is full its write would fail first and hide
    // the answer, which is the reason. Its first byte ends the transfer. (libcurl hands on no body of a redirect it
    // follows.) A 206 carries only a part of the file, and nothing here asks for a part: stored, it would pass for
    // the whole wherever no digest finds it out.
    long code = 0;
    if (saver->handle && curl_easy_getinfo(saver->handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0 &&
        (code < 200 || code > 299 || code == 206)) {
        saver->refusedStatus = code;
        return 0;
    }
    // A body a server or proxy encoded unasked is not the file either: judged at its first byte, before anything of it
    // is written.
    if (saver->handle && saver->written == 0 && RefusesEncodedAnswer(*saver)) return 0;
    // libcurl stops at CURLOPT_MAXFILESIZE only when the server announces the length; this holds the limit
    // for answers of unknown length too.
    if (saver->written + static_cast<int64_t>(bytes) > saver->limit) {
        saver->limitExceeded = true;
        return 0;
    }
    if (saver->head.size() < kProgramHeadBytes)
        saver->head.append(static_cast<const char*>(data), std::min(bytes, kProgramHeadBytes - saver->head.size()));
    if (saver->inMemory) {
        saver->memory.append(static_cast<const char*>(data), bytes);
        saver->written += static_cast<int64_t>(bytes);
        return count;
    }
    if (saver->fd < 0) return 0;
    if (!KxWriteAll(saver->fd, static_cast<const char*>(data), bytes)) {
        saver->writeError = errno;
        return 0;
    }
    saver->written += static_cast<int64_t>(bytes);
    return count;
}

int StaticCurlPrereqCallback(void* item, char* peerIp, char*, int, int) {
    auto* queued = static_cast<KxDownloaderQueueItem*>(item);
    if (!queued || !queued->GetHandle()) return CURL_PREREQFUNC_OK;
    char* url = nullptr;
    curl_easy_getinfo(queued->GetHandle(), CURLINFO_EFFECTIVE_URL, &url);
    return queued->NoteRequest(url ? url : "", peerIp ? peerIp : "") ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

bool KxDownloaderQueueItem::RefusesThisMachine(const std::string& url, bool direct, const std::string& lookedUpAs) {
    if (m_leftThisMachine)
        // Another machine must not make us query this one's own services. The log names the address as the server
        // sent it, and where its name led here.
        m_refusal = "a redirect from another machine to this machine (" + KX_UrlForDisplay(url) +
                    (lookedUpAs.empty() ? "" : ", looked up here as " + lookedUpAs) + ") was refused.";
    else if (!direct)
        // Nor is this machine asked through a proxy: whatever answered would pass for this machine's answer.
        m_refusal =
            "an address of this machine that would go through a proxy (" + KX_UrlForDisplay(url) + ") was refused.";
    return HasRefusal();
}

bool KxDownloaderQueueItem::RefusesUnreadableHost(const std::string& url, const KxUrlHost& host) {
    if (host.host.empty())
        m_refusal = "an address whose host cannot be read (" + KX_UrlForDisplay(url) + ") was refused.";
    return HasRefusal();
}

namespace {

// A plain http address, as libcurl reads its scheme.
bool IsPlainHttpUrl(const std::string& url) { return KX_UrlServerKey(url).rfind("http://", 0) == 0; }

}  // namespace

bool KxDownloaderQueueItem::NoteRequest(const std::string& url, const std::string& peerIp) {
    const KxUrlHost host = KX_ReadUrlHost(url);
    if (RefusesUnreadableHost(url, host)) return false;
    // Straight to the peer when no proxy can be in between: none is set, or the no-proxy list keeps this
    // address off it. Otherwise a loopback peer may be a proxy that happens to run here.
    const bool direct = !m_mayUseProxy || host.BypassesProxy();
    const bool reachesHere = host.IsThisMachine() || (direct && KX_IsThisMachineAddress(peerIp));
    if (reachesHere && RefusesThisMachine(url, direct)) return false;
    ++m_requests;
    m_leftThisMachine = m_leftThisMachine || !reachesHere;
    m_secure = m_secure && KX_IsHttpsUrl(url);
    m_fromThisMachine = m_fromThisMachine && reachesHere && KX_IsThisMachineAddress(peerIp);
    return true;
}

bool KxDownloaderQueueItem::NoteRedirect(const std::string& target) {
    const KxUrlHost host = KX_ReadUrlHost(target);
    if (RefusesUnreadableHost(target, host)) return false;
    // What began over https stays there (libcurl would refuse the hop too): refused before a name is looked up,
    // and named as the server sent it.
    if (KX_IsHttpsUrl(m_url) && IsPlainHttpUrl(target)) {
        m_refusal = "a redirect from https to http (" + KX_UrlForDisplay(target) + ") was refused.";
        return false;
    }
    if (host.IsThisMachine()) return !RefusesThisMachine(target, !m_mayUseProxy || host.BypassesProxy());
    // A name that another machine chose is looked up here first (a name that /etc/hosts or a hostile DNS maps to
    // 127.0.0.1 would reach this machine's services). A proxy resolves it where no peer address tells us where it
    // went; libcurl, without one, connects to whichever of its addresses answers first, the others unseen.
    if (m_leftThisMachine && host.IsName()) {
        m_pendingHop = target;
        return false;
    }
    return true;
}

namespace {

// The value of a "Location:" header line, trimmed as libcurl trims it; "" for any other line.
std::string LocationValue(const char* data, size_t size) {
    static const char kName[] = "location:";
    const size_t nameLength = sizeof kName - 1;
    if (size < nameLength) return "";
    for (size_t i = 0; i < nameLength; ++i)
        if (std::tolower(static_cast<unsigned char>(data[i])) != kName[i]) return "";
    size_t begin = nameLength, end = size;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(data[begin])) ++begin;
    while (end > begin && blank(data[end - 1])) --end;
    return std::string(data + begin, end - begin);
}

}  // namespace

size_t StaticCurlHeaderCallback(char* data, size_t size, size_t count, void* item) {
    const size_t bytes = size * count;
    auto* queued = static_cast<KxDownloaderQueueItem*>(item);
    if (!queued || !queued->GetHandle() || !data) return bytes;
    const std::string location = LocationValue(data, bytes);
    if (location.empty()) return bytes;
    // libcurl follows the Location of a 3xx answer only.
    long code = 0;
    char* current = nullptr;
    if (curl_easy_getinfo(queued->GetHandle(), CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code < 300 || code > 399 ||
        curl_easy_getinfo(queued->GetHandle(), CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || !current)
        return bytes;
    const std::string target = KX_RedirectTarget(current, location);
    // An answer of 0 ends the transfer: libcurl never follows the redirect.
    return target.empty() || queued->NoteRedirect(target) ? bytes : 0;
}

namespace {

// The address a pinned request goes to: the first IPv4 answer, which a proxy reaches as surely as any, else the
// first answer.
std::string PinTarget(const std::vector<std::string>& addresses) {
    const auto v4 = std::find_if(addresses.begin(), addresses.end(),
                                 [](const std::string& address) { return address.find(':') == std::string::npos; });
    return v4 != addresses.end() ? *v4 : addresses.empty() ? "" : addresses.front();
}

std::string InBrackets(const std::string& address) {
    return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

// Judges the proxies on the look-up's thread: where they are (a proxy that cannot be read, or whose name has no
// answer, may be anywhere: it counts as here), and the answers libcurl is to take for those named by names.
bool ProxiesAreHere(const std::vector<KxProxyAddress>& proxies, const KxAddressLookup& lookUp,
                    std::vector<std::string>& pins) {
    bool here = false;
    for (const KxProxyAddress& proxy : proxies) {
        const KxUrlHost host{proxy.host, proxy.canonical};
        if (!host.IsName()) {
            here = here || proxy.canonical.empty() || host.IsThisMachine();
            continue;
        }
        // All its answers count: any of this machine's puts it here.
        const std::vector<std::string> answers = lookUp(proxy.canonical);
        here = here || answers.empty() || std::any_of(answers.begin(), answers.end(), KX_IsThisMachineAddress);
        if (answers.empty()) continue;
        // libcurl looks the name up as the setting writes it ("proxy.example." keeps its dot), without regard to
        // case.
        std::string written = proxy.host;
        for (char& c : written) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string answer = ":" + std::to_string(proxy.port) + ":" + InBrackets(PinTarget(answers));
        pins.push_back(written + answer);
        if (proxy.canonical != written) pins.push_back(proxy.canonical + answer);
    }
    return here;
}

// The first of the answers that is this machine; "" for none.
std::string ThisMachineAnswer(const std::vector<std::string>& addresses) {
    const auto here = std::find_if(addresses.begin(), addresses.end(), KX_IsThisMachineAddress);
    return here == addresses.end() ? "" : *here;
}

}  // namespace

bool KxDownloaderQueueItem::BeginLookup(const KxAddressLookup& lookUp, long redirectsSoFar, long maxRedirects,
                                        std::chrono::steady_clock::time_point deadline) {
    // The last handle's complaint about the header answer that stopped it is no failure of the transfer.
    if (m_errorBuffer) m_errorBuffer[0] = '\0';
    m_startUrl = m_pendingHop;
    m_pendingHop.clear();
    m_redirectsFollowed += redirectsSoFar + 1;
    if (m_redirectsFollowed > maxRedirects) return false;
    m_lookupDeadline = deadline;
    m_pinnedAddress.clear();
    m_proxyPins.clear();
    auto lookup = std::make_shared<KxHostLookup>();
    m_lookup = lookup;
    const std::string name = KX_ReadUrlHost(m_startUrl).canonical;
    try {
        // On a thread of its own: a resolver can take seconds, and the window's thread never waits for one. The
        // thread keeps the answer alive should the transfer be aborted meanwhile.
        std::thread([lookup, lookUp, name, proxies = m_proxies] {
            std::vector<std::string> pins;
            const bool proxyHere = ProxiesAreHere(proxies, lookUp, pins);
            lookup->proxyPins = std::move(pins);
            lookup->proxyPlace.store(proxyHere ? KxHostLookup::ProxyHere : KxHostLookup::ProxyElsewhere);
            lookup->addresses = lookUp(name);
            lookup->thisMachine =
                std::any_of(lookup->addresses.begin(), lookup->addresses.end(), KX_IsThisMachineAddress);
            lookup->done.store(true, std::memory_order_release);
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the name cannot be looked up: it is refused rather than followed unchecked.
        lookup->thisMachine = true;
        lookup->done.store(true, std::memory_order_release);
    }
    return true;
}

bool KxDownloaderQueueItem::TakeLookup() {
    const std::shared_ptr<KxHostLookup> lookup = std::move(m_lookup);
    const bool answered = lookup && lookup->done.load(std::memory_order_acquire);
    const int proxyPlace = lookup ? lookup->proxyPlace.load() : KxHostLookup::ProxyUnknown;
    // The proxies were judged by the answers their names gave here; libcurl finds them there, not wherever its
    // own look-up of the same names would lead now.
    if (proxyPlace != KxHostLookup::ProxyUnknown) m_proxyPins = lookup->proxyPins;
    // Only a name that another machine chose is looked up.
    if (answered && lookup->thisMachine)
        return !RefusesThisMachine(m_startUrl, true, ThisMachineAnswer(lookup->addresses));
    if (m_mayUseProxy && proxyPlace == KxHostLookup::ProxyElsewhere) return true;
    m_pinnedAddress = answered ? PinTarget(lookup->addresses) : "";
    if (m_pinnedAddress.empty())
        m_refusal = "a redirect from another machine to a name that could not be looked up here (" +
                    KX_UrlForDisplay(m_startUrl) + ") was refused.";
    return !HasRefusal();
}

void KxDownloaderQueueItem::SetStartOptions(CURL* handle) {
    const std::string& start = GetStartUrl();
    // A handle before this one, whose pins these were, is gone (ReleaseHandle).
    m_pins = {};
    if (!m_proxyPins.empty() && m_mayUseProxy) {
        // The answers go into a name cache of this handle's own: in the queue's shared cache they would stay for
        // good and serve every later transfer, judged or not.
        m_pins.cache.reset(curl_share_init());
        m_pins.resolve = KX_CurlList(m_proxyPins);
        if (!m_pins.cache || !m_pins.resolve ||
            curl_share_setopt(m_pins.cache.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK ||
            curl_easy_setopt(handle, CURLOPT_SHARE, m_pins.cache.get()) != CURLE_OK) {
            // A proxy that cannot be pinned is not asked: nothing is sent.
            curl_easy_setopt(handle, CURLOPT_URL, "");
            return;
        }
        curl_easy_setopt(handle, CURLOPT_RESOLVE, m_pins.resolve.get());
    }
    if (m_pinnedAddress.empty()) {
        // An address of this machine goes to libcurl in its canonical form, which the no-proxy list names:
        // "127.0.0.1." or "[::ffff:127.0.0.1]" would otherwise go to a proxy and still count as this machine.
        curl_easy_setopt(handle, CURLOPT_URL, KX_UrlForTransfer(start).c_str());
        return;
    }
    const KxUrlHost host = KX_ReadUrlHost(start);
    const std::string address = InBrackets(m_pinnedAddress);
    std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
    char* port = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_URL, start.c_str(), 0) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK || !port) {
        // The address was read when the redirect was judged; should it fail now, nothing is sent.
        curl_easy_setopt(handle, CURLOPT_URL, "");
        return;
    }
    const std::string portText = port;
    curl_free(port);
    if (m_mayUseProxy && !KX_IsHttpsUrl(start)) {
        // The proxy gets the address in the request line; the server still learns which site is asked for.
        char* explicitPort = nullptr;
        const bool hasPort = curl_url_get(url.get(), CURLUPART_PORT, &explicitPort, 0) == CURLUE_OK && explicitPort;
        curl_free(explicitPort);
        m_pins.headers.reset(
            curl_slist_append(nullptr, ("Host: " + host.host + (hasPort ? ":" + portText : "")).c_str()));
        char* pinned = nullptr;
        if (curl_url_set(url.get(), CURLUPART_HOST, address.c_str(), 0) != CURLUE_OK ||
            curl_url_get(url.get(), CURLUPART_URL, &pinned, 0) != CURLUE_OK || !pinned || !m_pins.headers) {
            curl_free(pinned);
            curl_easy_setopt(handle, CURLOPT_URL, "");
            return;
        }
        curl_easy_setopt(handle, CURLOPT_URL, pinned);
        curl_free(pinned);
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_pins.headers.get());
        return;
    }
    // libcurl connects to the address, or asks the proxy for a tunnel to it, and checks the server's certificate
    // against the name.
    m_pins.connectTo.reset(
        curl_slist_append(nullptr, (host.host + ":" + portText + ":" + address + ":" + portText).c_str()));
    curl_easy_setopt(handle, CURLOPT_URL, start.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECT_TO, m_pins.connectTo.get());
}

void KxRateFloor::Start(Clock::time_point now, int64_t received, int64_t bytesPerSecond, Clock::duration window) {
    m_samples.assign(1, Sample{now, received});
    m_bytesPerSecond = bytesPerSecond;
    m_window = window;
    m_windowBytes = 0;
}

bool KxRateFloor::Note(Clock::time_point now, int64_t received) {
    if (m_bytesPerSecond <= 0 || m_window <= Clock::duration::zero() || m_samples.empty()) return true;
    const Clock::time_point windowStart = now - m_window;
    while (m_samples.size() > 1 && m_samples[1].at <= windowStart) m_samples.pop_front();
    if (m_samples.front().at <= windowStart) {
        m_windowBytes = received - m_samples.front().received;
        // The floor holds over the window less the timer jitter: a transfer that keeps to the floor exactly, its
        // last bytes handed over a moment after the window's end, has not fallen below it.
        const Clock::duration measured = m_window - std::min<Clock::duration>(kTimerJitter, m_window / 10);
        const auto measuredMs = std::chrono::duration_cast<std::chrono::milliseconds>(measured).count();
        if (m_windowBytes * 1000 < m_bytesPerSecond * measuredMs) return false;
    }
    if (now - m_samples.back().at >= m_window / kSamplesPerWindow) m_samples.push_back(Sample{now, received});
    return true;
}

void KxDownloaderQueueItem::StartRateFloor(int64_t bytesPerSecond, KxRateFloor::Clock::duration window) {
    m_rateFloor.Start(KxRateFloor::Clock::now(), m_saver.written, bytesPerSecond, window);
}

bool KxDownloaderQueueItem::KeepsAboveRateFloor(KxRateFloor::Clock::time_point now) {
    // Counted as written to the output: the bodies of redirects that libcurl follows never reach it, and the
    // count goes on across them.
    m_tooSlow = m_tooSlow || !m_rateFloor.Note(now, m_saver.written);
    return !m_tooSlow;
}

int StaticCurlProgressBarCallback(void* item, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* queued = static_cast<KxDownloaderQueueItem*>(item);
    if (!queued) return 0;
    // libcurl calls this about once a second even while nothing arrives; a non-zero answer ends the transfer.
    if (!queued->KeepsAboveRateFloor(KxRateFloor::Clock::now())) return 1;
    const int percent =
        dltotal > 1 ? static_cast<int>(static_cast<double>(dlnow) / static_cast<double>(dltotal) * 100.0) : 0;
    KxUpdateEntry* entry = queued->FindLiveEntry();
    if (entry && entry->IsBusy()) entry->SetProgressPercent(percent);
    return 0;
}

KxDownloaderQueueItem::KxDownloaderQueueItem(int methodCode, int kind, KxDownloaderQueueManager* queue,
                                             const std::string& url, KxTransferTarget target, KxUpdateEntry* entry,
                                             const std::string& action, int64_t maxSize)
    : m_target(std::move(target)),
      m_methodCode(methodCode),
      m_queue(queue),
      m_kind(kind),
      m_url(url),
      m_entryId(entry ? entry->GetId() : 0),
      m_action(action),
      m_maxSize(maxSize),
      m_hostKey(KX_UrlServerKey(url)) {
    m_saver.inMemory = m_target.kind == KxTransferTarget::Memory;
    m_saver.limit = maxSize;
    m_saver.gzipFile = KX_AddressNamesGzipFile(url);
}

void KxDownloaderQueueItem::SetPartial(std::unique_ptr<KxPartialDownload> partial) {
    m_partial = std::move(partial);
    m_saver.fd = m_partial ? m_partial->file.fd() : -1;
    m_madeFile = true;
}

void KxDownloaderQueueItem::SetTempFile(const std::string& path, KxFd fd) {
    m_localFile = path;
    m_tempFile.Reset(fd.Release());
    m_saver.fd = m_tempFile.get();
    m_madeFile = true;
}

const std::string& KxDownloaderQueueItem::GetLocalFile() const {
    return m_partial ? m_partial->file.Path() : m_localFile;
}

KxDownloaderQueueItem::~KxDownloaderQueueItem() { Cleanup(); }

void KxDownloaderQueueItem::ReleaseHandle() {
    if (m_handle && m_queue && m_queue->GetMultiHandle())
        curl_multi_remove_handle(m_queue->GetMultiHandle(), m_handle.get());
    m_handle.reset();
    m_saver.handle = nullptr;
    // The handle's pins go after it: a finished transfer waiting to be handed over needs none of them.
    m_pins = {};
}

void KxDownloaderQueueItem::Cleanup() {
    ReleaseHandle();
    // The transfer writes no more. A partial file stays open: its lock is held until it is named or removed.
    m_saver.fd = -1;
    m_tempFile.Close();
}

KxUpdateEntry* KxDownloaderQueueItem::FindLiveEntry() const {
    if (m_entryId == 0 || !m_queue || !m_queue->GetOwner()) return nullptr;
    KxUpdateEntry* entry = m_queue->GetOwner()->FindEntryById(m_entryId);
    return entry && !entry->IsAborted() ? entry : nullptr;
}

bool KxDownloaderQueueItem::NotifyEntry(bool ok) {
    KxUpdateEntry* entry = FindLiveEntry();
    if (!entry) return false;
    entry->SetTransferTrust(ok && IsSecure(), ok && IsFromThisMachine());
    if (m_saver.inMemory)
        return entry->DownloadFinishedInMemory(m_kind, ok, m_url, std::move(m_saver.memory),
                                               ok ? KxFailure{} : m_failure);
    const KxArrivedFile arrived = ok ? Arrived() : KxArrivedFile{};
    // A file of the private temporary folder has the name it came under, as an installer or the unpacker sees it: the
    // folder of its own holds nothing else ("…/dl-XXXXXX/latest" sent on to x.zip is "…/dl-XXXXXX/x.zip").
    if (ok && m_target.kind == KxTransferTarget::TempNamed && !m_localFile.empty()) {
        const std::string named = KX_GetFolderPart(m_localFile) + "/" + KX_SafeFileName(arrived.name);
        if (named != m_localFile && KxNameWithoutReplacing(m_localFile, named) == 0) m_localFile = named;
    }
    const std::string file = GetLocalFile();
    return entry->DownloadFinished(m_methodCode, m_kind, ok, m_url, file, m_action, std::move(m_partial),
                                   ok ? KxFailure{} : m_failure, arrived);
}

void KxDownloaderQueueItem::RemoveOutput() {
    Cleanup();
    // A partial file goes with its last holder (the entry told of the failure, or this item).
    if (!m_localFile.empty()) KX_RemoveDownload(m_localFile);
    std::string().swap(m_saver.memory);
}

void KxDownloaderQueueItem::KeepResponseCode() {
    m_responseCode = 0;
    m_responseInfo = m_handle ? curl_easy_getinfo(m_handle.get(), CURLINFO_RESPONSE_CODE, &m_responseCode)
                              : CURLE_BAD_FUNCTION_ARGUMENT;
    m_effectiveUrl = EffectiveUrl();
    if (!m_handle) return;
    curl_off_t length = -1;
    if (curl_easy_getinfo(m_handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        m_announcedLength = length;
    // Of the last answer only: a redirect's headers say nothing of the file.
    const auto lastHeader = [this](const char* name) {
        curl_header* header = nullptr;
        return curl_easy_header(m_handle.get(), name, 0, CURLH_HEADER, -1, &header) == CURLHE_OK && header &&
                       header->value
                   ? std::string(header->value)
                   : std::string();
    };
    m_contentRange = lastHeader("Content-Range");
    m_contentType = lastHeader("Content-Type");
    m_disposition = lastHeader("Content-Disposition");
    long systemError = 0;
    if (curl_easy_getinfo(m_handle.get(), CURLINFO_OS_ERRNO, &systemError) == CURLE_OK) m_systemError = systemError;
    char* ip = nullptr;
    long port = 0;
    if (curl_easy_getinfo(m_handle.get(), CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip &&
        curl_easy_getinfo(m_handle.get(), CURLINFO_PRIMARY_PORT, &port) == CURLE_OK && port > 0) {
        m_primaryIp = ip;
        m_primaryPort = port;
    }
}

namespace {

// "20,000": a count of bytes as the user reads it.
std::string Thousands(int64_t n) {
    const std::string digits = std::to_string(n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n));
    std::string text = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// The reason phrase of the status codes a download meets, so that no text of the server's own reaches the user.
const char* StatusPhrase(long code) {
    switch (code) {
        case 300: return "Multiple Choices";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 410: return "Gone";
        case 429: return "Too Many Requests";
        case 451: return "Unavailable For Legal Reasons";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "";
    }
}

// A count of bytes as a header writes it: decimal digits only, no more than fit; false for anything else.
bool ReadByteCount(const std::string& text, size_t& at, int64_t& count) {
    const size_t begin = at;
    count = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (at - begin >= 18) return false;
        count = count * 10 + (text[at++] - '0');
    }
    return at > begin;
}

std::string Capitalized(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

bool KX_ReadContentRange(const std::string& value, KxContentRange& range) {
    range = {};
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t at = 0, end = value.size();
    while (at < end && blank(value[at])) ++at;
    while (end > at && blank(value[end - 1])) --end;
    const std::string text = value.substr(at, end - at);
    static const char kUnit[] = "bytes ";
    const size_t unit = sizeof kUnit - 1;
    if (text.size() < unit) return false;
    for (size_t i = 0; i < unit; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kUnit[i]) return false;
    at = unit;
    while (at < text.size() && blank(text[at])) ++at;
    int64_t first = 0, last = 0, total = -1;
    if (!ReadByteCount(text, at, first) || at >= text.size() || text[at++] != '-' || !ReadByteCount(text, at, last) ||
        at >= text.size() || text[at++] != '/' || last < first)
        return false;
    if (at < text.size() && text[at] == '*')
        ++at;
    else if (!ReadByteCount(text, at, total) || last >= total)
        return false;
    if (at != text.size()) return false;
    range.length = last - first + 1;
    range.total = total;
    return true;
}

std::string KX_PartialAnswerReason(const std::string& contentRange) {
    const std::string what = "The server sent only part of the file";
    KxContentRange range;
    // A part that does not say which (or says it so that it cannot be read) is a part all the same.
    if (!KX_ReadContentRange(contentRange, range)) return what + ".";
    // A "part" that is the whole file is still no answer to a request for the file.
    if (range.length == range.total) return "The server answered 206 Partial Content.";
    return what + ": " + Thousands(range.length) + (range.total >= 0 ? " of " + Thousands(range.total) : "") +
           " bytes.";
}

std::vector<std::string> KX_ReadContentEncoding(const std::string& value) {
    std::vector<std::string> codings;
    // libcurl hands an empty header's value on as its line's end ("\r"): that is no coding either.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (size_t at = 0; at <= value.size();) {
        size_t end = value.find(',', at);
        if (end == std::string::npos) end = value.size();
        size_t first = at, last = end;
        while (first < last && blank(value[first])) ++first;
        while (last > first && blank(value[last - 1])) --last;
        // Codings are named without regard to case; an empty item of a list counts for nothing.
        std::string coding = KX_LowerCase(value.substr(first, last - first));
        if (!coding.empty() && coding != "identity") codings.push_back(std::move(coding));
        at = end + 1;
    }
    return codings;
}

bool KX_AddressNamesGzipFile(const std::string& url) {
    // By the name of the address's path, as its kind is read: "x.tar.gz?sig=1" names x.tar.gz.
    const std::string extension = UpdateFileExtension(KX_AddressFileName(url));
    return extension == "gz" || extension == "tgz";
}

bool KX_IsFileAsSent(const std::vector<std::string>& codings, bool gzipFile) {
    return codings.empty() || (gzipFile && codings.size() == 1 && (codings[0] == "gzip" || codings[0] == "x-gzip"));
}

std::string KX_CodingsForDisplay(const std::vector<std::string>& codings) {
    // The codings registered for HTTP: a name the server made up is not told as it came.
    static const char* const kKnown[] = {"aes128gcm", "br",   "compress",     "dcb",        "dcz",    "deflate",
                                         "exi",       "gzip", "pack200-gzip", "x-compress", "x-gzip", "zstd"};
    std::vector<std::string> told;
    for (const std::string& coding : codings) {
        const bool known =
            std::any_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return coding == k; });
        std::string name = known ? coding : "unknown";
        if (std::find(told.begin(), told.end(), name) == told.end()) told.push_back(std::move(name));
    }
    std::string text;
    for (const std::string& name : told) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string KX_DiskFailureReason(int error) {
    if (error == ENOSPC || error == EDQUOT) return "The folder is full.";
    return std::string("The folder could not be written: ") + std::strerror(error) + ".";
}

std::string KxDownloaderQueueItem::ConnectTarget(const std::string& url) const {
    if (!m_primaryIp.empty())
        return (m_primaryIp.find(':') == std::string::npos ? m_primaryIp : "[" + m_primaryIp + "]") + " port " +
               std::to_string(m_primaryPort);
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    char* port = nullptr;
    std::string portText;
    if (parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port)
        portText = port;
    curl_free(port);
    const std::string host = KX_UrlHost(url);
    return (host.empty() ? "the server" : host) + (portText.empty() ? "" : " port " + portText);
}

void KxDownloaderQueueItem::Classify(CURLcode result, KxFailure& failure, std::string& detail) const {
    failure = {};
    detail.clear();
    const std::string effective = EffectiveUrl();
    const std::string address = KX_UrlForDisplay(effective.empty() ? m_url : effective);
    const auto fail = [&](std::string why, std::string more, const std::string& place) {
        failure = KxFailure::Network(std::move(why), place);
        detail = more.empty() ? "" : "[" + more + "]";
    };
    // libcurl's own words for what it met: its error buffer, else its text for the code.
    const std::string library = "libcurl: " + (HasError() ? GetErrorText() : std::string(curl_easy_strerror(result)));
    // A refusal of ours ends the transfer as an abort or a write error: what was refused is the reason.
    if (HasRefusal()) return fail(Capitalized(m_refusal), "", address);
    // The answer of a server that is not the file: its status is the reason, whatever its body met (it is never
    // written), unless libcurl ended it for a reason of its own (a redirect too many, one off the web).
    long status = m_saver.refusedStatus;
    if (status == 0 && m_responseInfo == CURLE_OK && (result == CURLE_OK || m_responseCode >= 400))
        status = m_responseCode;
    if (status == 206)
        return fail(KX_PartialAnswerReason(m_contentRange), "HTTP status code 206 Partial Content", address);
    if (status != 0 && (status < 200 || status >= 300)) {
        const std::string phrase = StatusPhrase(status);
        return fail("The server answered " + std::to_string(status) + (phrase.empty() ? "" : " " + phrase) + ".",
                    "HTTP status code error " + std::to_string(status), address);
    }
    if (!m_saver.refusedCodings.empty())
        return fail("The server sent the file encoded (" + m_saver.refusedCodings + "), which Trovix did not ask for.",
                    "Content-Encoding: " + m_saver.refusedCodings, address);
    if (m_saver.writeError != 0) {
        // Told by the folder: the file was a partial or private one, and goes with the failure. One of the private
        // temporary folder is told by that folder, not by the folder of its own it had there, a name that means
        // nothing.
        const std::string& file = GetLocalFile();
        const std::string folder = file.empty()                 ? ""
                                   : KX_IsInOwnTempFolder(file) ? KX_GetTempFolderPath()
                                                                : KX_GetFolderPart(file);
        failure = KxFailure::DiskError(m_saver.writeError, folder);
        detail = "[" + std::string(std::strerror(m_saver.writeError)) +
                 (folder.empty() ? "" : " writing in " + folder) + "]";
        return;
    }
    if (m_saver.limitExceeded)
        return fail("The file is larger than " + Thousands(m_saver.limit) + " bytes.",
                    std::string("libcurl: ") + curl_easy_strerror(CURLE_FILESIZE_EXCEEDED), address);
    if (m_tooSlow) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_rateFloor.Window()).count();
        return fail("The download was too slow: " + Thousands(m_rateFloor.WindowBytes()) + " bytes in the last " +
                        std::to_string(seconds) + " s.",
                    "fewer than " + std::to_string(m_rateFloor.BytesPerSecond()) + " bytes a second", address);
    }
    // A transfer that began on https may not be redirected to http; libcurl words that as if we could not speak http
    // at all.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && KX_IsHttpsUrl(m_url) && IsPlainHttpUrl(effective))
        return fail("A redirect from https to http was refused.", library, address);
    const auto endedAfter = [&] {
        return "The download ended after " + Thousands(m_saver.written) +
               (m_announcedLength > 0 ? " of " + Thousands(m_announcedLength) : std::string()) + " bytes.";
    };
    switch (result) {
        case CURLE_OK: break;
        case CURLE_PARTIAL_FILE: return fail(endedAfter(), library, address);
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            if (m_systemError == ECONNRESET) return fail("The connection was reset.", library, address);
            return fail(m_saver.written > 0 ? endedAfter() : "The connection failed.", library, address);
        case CURLE_GOT_NOTHING: return fail("The server closed the connection without an answer.", library, address);
        case CURLE_COULDNT_RESOLVE_HOST: {
            const std::string host = KX_UrlHost(effective.empty() ? m_url : effective);
            return fail("The name " + (host.empty() ? "of the server" : host) + " could not be found.", library,
                        address);
        }
        case CURLE_COULDNT_RESOLVE_PROXY: return fail("The proxy's name could not be found.", library, address);
        case CURLE_COULDNT_CONNECT:
            if (m_systemError == ECONNREFUSED)
                return fail("Nothing answered at " + ConnectTarget(effective.empty() ? m_url : effective) + ".",
                            library, address);
            return fail("The server could not be reached.", library, address);
        case CURLE_OPERATION_TIMEDOUT: return fail("The server took too long to answer.", library, address);
        case CURLE_TOO_MANY_REDIRECTS: return fail("There were too many redirects.", library, address);
        // The length the server announced is above the limit: libcurl ends it before a byte is written.
        case CURLE_FILESIZE_EXCEEDED:
            return fail("The file is larger than " + Thousands(m_saver.limit) + " bytes.", library, address);
        case CURLE_PEER_FAILED_VERIFICATION:
            return fail("The server's certificate could not be verified.", library, address);
        default: return fail(Capitalized(curl_easy_strerror(result)) + ".", library, address);
    }
    if (m_responseInfo != CURLE_OK)
        return fail("The server's answer could not be read.",
                    std::string("libcurl: ") + curl_easy_strerror(m_responseInfo), address);
    // Counting what this transfer wrote, not the file's length: an empty answer must not pass off an older file of
    // the same name as the download.
    if (m_saver.written <= 0)
        return fail("The server sent an empty file.",
                    "HTTP status code " + std::to_string(m_responseCode) + ", no bytes", address);
}

KxArrivedFile KxDownloaderQueueItem::Arrived() const {
    KxArrivedFile arrived;
    arrived.answered = true;
    arrived.name = KX_ArrivedFileName(EffectiveUrl(), m_disposition);
    arrived.contentType = m_contentType;
    arrived.head = m_saver.head;
    return arrived;
}

std::string KxDownloaderQueueItem::EffectiveUrl() const {
    char* effective = nullptr;
    if (m_handle && curl_easy_getinfo(m_handle.get(), CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        return effective;
    return m_effectiveUrl;
}

void KxDownloaderQueueItem::LogFailed(const KxFailure& failure, const std::string& detail) const {
    const KxUpdateEntry* entry = FindLiveEntry();
    const std::string asked = KX_UrlForDisplay(m_url);
    // Where it failed, when that is another address than the one asked (a redirect led there).
    const std::string at =
        failure.place.empty() || failure.place == asked || failure.place.find("://") == std::string::npos
            ? ""
            : " (at " + failure.place + ")";
    LogFailure((entry ? entry->GetLocalLabel() + ": " : std::string()) + "Could not download " + asked + at + ": " +
               failure.why + (detail.empty() ? "" : " " + detail));
}

bool KxDownloaderQueueItem::CheckDownloadedFile(CURLcode result) {
    if (m_handle) KeepResponseCode();
    std::string detail;
    Classify(result, m_failure, detail);
    if (m_failure.why.empty()) return true;
    LogFailed(m_failure, detail);
    return false;
}

void KxDownloaderQueueItem::Fail(KxFailure failure, const std::string& detail) {
    m_failure = std::move(failure);
    LogFailed(m_failure, detail.empty() ? "" : "[" + detail + "]");
}
