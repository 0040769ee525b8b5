// The download queue: every HTTP transfer of the engine runs here, over libcurl's multi interface, on the GUI
// thread. The window's timers drive it: one pump step every 10 ms (IterateAndProcessABit) and the collection of
// finished transfers every 50 ms (UpdateChangedStatus), which hands each result to the entry that asked for it.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/KxDownloadNames.h"
#include "engine/KxUpdateEntry.h"

class KxUpdateManager;
class KxUpdateEntry;
class KxDownloaderQueueManager;

// Where one transfer writes: the file made for it when it was let into libcurl (written through its descriptor,
// which the transfer does not own), or memory, for a transfer without a file, under the same limit.
struct CurlFileSaver {
    bool inMemory = false;
    std::string memory;   // the bytes received, when inMemory
    int fd = -1;          // the file's descriptor while the transfer writes it
    int64_t limit = 0;    // bytes this transfer may write; more ends it
    int64_t written = 0;  // bytes this transfer wrote
    bool limitExceeded = false;
    int writeError = 0;  // the errno of a write that failed (the folder is full)
    // The transfer's handle while it has one: the write asks it for the answer's status.
    CURL* handle = nullptr;
    // The status of an answer that is not the file (anything but 2xx, and a 206, a part of it), whose body was
    // refused: its first byte ended the transfer; 0 for none.
    long refusedStatus = 0;
    // The address asked names a gzip file (KX_AddressNamesGzipFile).
    bool gzipFile = false;
    // The codings of an answer that came encoded and is not the file, as the user is told of them ("gzip"): its first
    // byte ended the transfer; "" for none.
    std::string refusedCodings;
    // The file's first bytes (kProgramHeadBytes at most): whether a file without an extension is a program.
    std::string head;
};

// What a Content-Range header says of the part of a file an answer carries.
struct KxContentRange {
    int64_t length = 0;  // bytes in the part
    int64_t total = -1;  // bytes in the whole file; -1 when the server does not say ("bytes 0-999/*")
};
// Reads a Content-Range header's value as one range of bytes ("bytes 0-999/300000": 1,000 of 300,000); false for
// anything else (another unit, a range that ends before it begins or beyond the file, "bytes */300000").
bool KX_ReadContentRange(const std::string& value, KxContentRange& range);
// Why an answer of a part of the file (206) is no download of it, with what its Content-Range says ("" for none):
// "The server sent only part of the file: 1,000 of 300,000 bytes.", "The server sent only part of the file." when it
// does not say which part; a range of the whole file is told as the answer it is: "The server answered 206 Partial
// Content."
std::string KX_PartialAnswerReason(const std::string& contentRange);

// The content codings a Content-Encoding header's value says were applied to an answer's body, in order and
// lower-cased, "identity" and empty items left out: "GZIP, br" gives gzip and br, "identity", "" and an empty header's
// "\r" give none (the body is the file as it is).
std::vector<std::string> KX_ReadContentEncoding(const std::string& value);
// Whether the name of an address's path is that of a gzip file (".gz", ".tgz"), whatever its query or fragment:
// "http://host/x.tar.gz?sig=1" is, "http://host/get?x.gz" is not.
bool KX_AddressNamesGzipFile(const std::string& url);
// Whether a body encoded so is the file the address names, as it is to be stored: no coding at all, or one gzip of a
// gzip file (servers type "x.tar.gz" as gzip-encoded by its name, and mean the file itself). Nothing here asks for an
// encoding, so anything else is not the file.
bool KX_IsFileAsSent(const std::vector<std::string>& codings, bool gzipFile);
// The codings as the user is told of them: each once, in order, joined by ", "; one the program does not know as
// "unknown" ("gzip, br", "unknown").
std::string KX_CodingsForDisplay(const std::vector<std::string>& codings);

// libcurl's write callback: returns the number of items written; anything short ends the transfer.
size_t curl_filesaver_fwrite(void* data, size_t size, size_t count, void* saver);
// libcurl's callback before each request is sent (each redirect's too), on the connection it goes over: notes
// where the request went, and refuses one that another machine redirected to this one.
int StaticCurlPrereqCallback(void* item, char* peerIp, char* localIp, int peerPort, int localPort);
// libcurl's callback for each header line of an answer: judges where a redirect leads before libcurl follows it,
// so that a refused one is never even connected to (through a proxy, https opens a tunnel to it first).
size_t StaticCurlHeaderCallback(char* data, size_t size, size_t count, void* item);
// libcurl's handles and lists, each freed by the library's own function when its owner lets go of it.
template <auto Free>
struct KxCurlFree {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};
using KxCurlEasyPtr = std::unique_ptr<CURL, KxCurlFree<curl_easy_cleanup>>;
using KxCurlMultiPtr = std::unique_ptr<CURLM, KxCurlFree<curl_multi_cleanup>>;
using KxCurlSharePtr = std::unique_ptr<CURLSH, KxCurlFree<curl_share_cleanup>>;
using KxCurlListPtr = std::unique_ptr<curl_slist, KxCurlFree<curl_slist_free_all>>;

// The lines as a libcurl list; empty for none, or when libcurl cannot make it.
KxCurlListPtr KX_CurlList(const std::vector<std::string>& lines);
// Which addresses a host name resolves to; the queue's look-up of redirect targets goes through one.
using KxAddressLookup = std::function<std::vector<std::string>(const std::string& host)>;
// A look-up running on a thread of its own; whoever waits for it polls done.
struct KxHostLookup {
    // Where the proxies that may carry the transfer are: set first, since a look-up of the name may never end.
    enum ProxyPlace { ProxyUnknown, ProxyHere, ProxyElsewhere };
    std::atomic<int> proxyPlace{ProxyUnknown};
    // Set before proxyPlace: where libcurl is to find each proxy named by a name that answered, at the address
    // judged ("name:port:address", as CURLOPT_RESOLVE reads it).
    std::vector<std::string> proxyPins;
    std::atomic<bool> done{false};
    // Set before done: the name's addresses (none when it has none) and whether one of them is this machine.
    std::vector<std::string> addresses;
    bool thisMachine = false;
};
// libcurl's progress callback (CURLOPT_XFERINFOFUNCTION); stops a transfer only when it falls below its rate
// floor.
int StaticCurlProgressBarCallback(void* item, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                                  curl_off_t ulnow);

// The slowest a transfer may be: on average at least so many bytes a second over every stretch of the window
// (less a moment for timer jitter).
// A clock that starts again whenever the speed rises above the floor (libcurl's low-speed limit) lets a server
// that sends a burst every 50 s and nothing in between hold a transfer for ever; the bytes counted in a window
// that slides along cannot be reset by a burst.
class KxRateFloor {
public:
    using Clock = std::chrono::steady_clock;
    // Starts measuring at now, when received bytes are already in. A floor or window of 0 measures nothing.
    void Start(Clock::time_point now, int64_t received, int64_t bytesPerSecond, Clock::duration window);
    // Notes the bytes received in all by now; false when the window that ends now brought fewer than the floor.
    bool Note(Clock::time_point now, int64_t received);
    // What the last Note measured over the window ("240 bytes in the last 3 s"), for the log.
    int64_t WindowBytes() const { return m_windowBytes; }
    int64_t BytesPerSecond() const { return m_bytesPerSecond; }
    Clock::duration Window() const { return m_window; }

private:
    struct Sample {
        Clock::time_point at;
        int64_t received;
    };
    // Samples are kept this much of the window apart: a window measured from a sample a little older than its
    // start errs, by at most this share, towards the transfer.
    static constexpr int kSamplesPerWindow = 60;
    // How late the bytes of a transfer that keeps to the floor may come (or how early libcurl's once-a-second call
    // may measure) without ending it; at most a tenth of the window.
    static constexpr Clock::duration kTimerJitter = std::chrono::milliseconds(250);
    std::deque<Sample> m_samples;  // oldest first; the first is at or before the start of the window
    int64_t m_bytesPerSecond = 0;
    Clock::duration m_window{};
    int64_t m_windowBytes = 0;
};

// One queued download with its own easy handle, output file and error buffer.
class KxDownloaderQueueItem {
public:
    // `target`: where its file is to be made when it starts; Memory for none.
    KxDownloaderQueueItem(int methodCode, int kind, KxDownloaderQueueManager* queue, const std::string& url,
                          KxTransferTarget target, KxUpdateEntry* entry, const std::string& action, int64_t maxSize);
    ~KxDownloaderQueueItem();
    KxDownloaderQueueItem(const KxDownloaderQueueItem&) = delete;
    KxDownloaderQueueItem& operator=(const KxDownloaderQueueItem&) = delete;

    // Detaches and cleans up the easy handle (if any) and closes the output file.
    void Cleanup();
    // Detaches and cleans up the easy handle only: the transfer goes on with another.
    void ReleaseHandle();
    // Hands the result to the entry when it still exists and was not aborted; its answer, else false.
    bool NotifyEntry(bool ok);
    // Decides whether the finished transfer succeeded; logs why not, and keeps it for the entry (Failure).
    bool CheckDownloadedFile(CURLcode result);
    // The transfer failed before it could run (its file could not be made, libcurl could not take it): keeps the
    // failure for the entry and logs it, the technical detail beside it (LogFailed).
    void Fail(KxFailure failure, const std::string& detail);
    // Notes the answer's status code, final address, length and the system's error of a transfer libcurl has
    // finished, so that its easy handle can go before the result is handed over.
    void KeepResponseCode();
    // The address the transfer ended at (after redirects): from the handle while it lives, else as kept.
    std::string EffectiveUrl() const;
    // What arrived, as the last answer tells it: the name it came under (KX_ArrivedFileName), its type, its first
    // bytes. Read once the transfer has ended (KeepResponseCode).
    KxArrivedFile Arrived() const;
    // Removes what this transfer wrote; used when it failed or was aborted.
    void RemoveOutput();
    // The one judge of a finished transfer: "" in `failure.why` when it brought the file; else why not in a few
    // words for the user ("The server answered 404 Not Found.", "Nothing answered at 127.0.0.1 port 9."), where (the
    // address where the network failed, the folder where the disk did), and in `detail` what the log keeps beside
    // them ("[HTTP status code error 404]", "[libcurl: ...]").
    void Classify(CURLcode result, KxFailure& failure, std::string& detail) const;
    // What the entry is told of a failure; set by CheckDownloadedFile, or by whatever kept the transfer from starting.
    const KxFailure& Failure() const { return m_failure; }

    // Where its file is to be made, and whether it is made yet: a transfer's file is made when it is let into
    // libcurl, not when it is queued (an "update all" of thousands queues them at once).
    const KxTransferTarget& Target() const { return m_target; }
    bool NeedsFile() const { return !m_saver.inMemory && m_saver.fd < 0 && !m_madeFile; }
    // The file made for it: a partial file in the folder that stores it, or a file of the private temporary folder.
    void SetPartial(std::unique_ptr<KxPartialDownload> partial);
    void SetTempFile(const std::string& path, KxFd fd);

    bool HasError() const { return m_errorBuffer && m_errorBuffer[0] != '\0'; }
    const std::string& GetUrl() const { return m_url; }
    std::string GetErrorText() const { return m_errorBuffer ? m_errorBuffer.get() : ""; }
    // The file it writes: the partial file's path, or the temporary file's; "" before it is made, or in memory.
    const std::string& GetLocalFile() const;
    CURL* GetHandle() const { return m_handle.get(); }
    void SetHandle(KxCurlEasyPtr handle) { m_handle = std::move(handle); }
    // Made when the transfer gets its handle: thousands of transfers may wait for one at once.
    char* GetErrorBuffer() {
        if (!m_errorBuffer) m_errorBuffer = std::make_unique<char[]>(CURL_ERROR_SIZE);  // zeroed: no error
        return m_errorBuffer.get();
    }
    int GetKind() const { return m_kind; }
    int64_t GetMaxSize() const { return m_maxSize; }
    uint64_t GetEntryId() const { return m_entryId; }
    CurlFileSaver& GetSaver() { return m_saver; }
    // The entry that asked, when it is still in the manager's list and not aborted; else nullptr.
    KxUpdateEntry* FindLiveEntry() const;

    // Set while the result is being handed to the entry: an abort arriving then leaves the item alone.
    bool IsFinishing() const { return m_finishing; }
    void SetFinishing() { m_finishing = true; }

    // The server this transfer starts at ("scheme://host:port", lower-cased): the queue lets only so many
    // transfers per server into libcurl at once.
    const std::string& GetHostKey() const { return m_hostKey; }
    // The proxies that may stand between us and a server that is not named as this machine (the program's own
    // proxy when it is on, else those the environment names), as KX_ReadProxy reads them; none when no proxy can.
    // With one, a loopback peer may be that proxy.
    void SetProxies(std::vector<KxProxyAddress> proxies) {
        m_proxies = std::move(proxies);
        m_mayUseProxy = !m_proxies.empty();
    }
    // Notes a request about to go to url over a connection to peerIp; false when it must not be sent: another
    // machine's answer sent us to this one, or this machine's address would go through a proxy.
    bool NoteRequest(const std::string& url, const std::string& peerIp);
    // Judges a redirect to target before it is followed; false when libcurl must not follow it: it is refused
    // (HasRefusal: this machine after another, a host that cannot be read, http after https), or its name is to
    // be looked up first (HasPendingHop).
    bool NoteRedirect(const std::string& target);
    // Every request went over https.
    bool IsSecure() const { return m_requests > 0 && m_secure; }
    // Every request went straight (no proxy) to this machine.
    bool IsFromThisMachine() const { return m_requests > 0 && m_fromThisMachine; }
    // A request or redirect was refused, and that ended the transfer (Classify says why).
    bool HasRefusal() const { return !m_refusal.empty(); }

    // A redirect whose name is being looked up here before it is followed: libcurl ended the transfer at the
    // redirect, and the queue goes on from the target with a fresh handle once the look-up says where it leads.
    // Only a name that another machine chose is looked up, with a proxy or without one: neither libcurl nor a
    // proxy tells which of a name's addresses it judged, and one of this machine's among them is enough.
    bool HasPendingHop() const { return !m_pendingHop.empty(); }
    // Makes the pending hop the transfer's next start and looks up its name until the deadline; redirectsSoFar
    // is what the last handle followed before it. False (and nothing looked up) when the hop is one redirect
    // more than maxRedirects.
    bool BeginLookup(const KxAddressLookup& lookUp, long redirectsSoFar, long maxRedirects,
                     std::chrono::steady_clock::time_point deadline);
    std::chrono::steady_clock::time_point LookupDeadline() const { return m_lookupDeadline; }
    // The look-up has answered.
    bool LookupDone() const { return m_lookup && m_lookup->done.load(std::memory_order_acquire); }
    // Takes the answer: true when the transfer goes on at its new start, false when that is refused (HasRefusal).
    // A name with any address of this machine among its answers is refused. Through a proxy on another machine
    // the name goes to the proxy as it is, answered or not: that proxy may know names this machine cannot look
    // up, and it cannot reach this machine's own services through loopback. Otherwise (no proxy, or one on this
    // machine, whose own look-up may answer 127.0.0.1 where this one did not) the transfer is pinned to an
    // address judged here (PinnedAddress), and a name without an answer by the deadline is refused. A proxy is
    // judged by all the answers its name gave here (any of this machine's puts it here), and the next handle
    // reaches it at the address judged (PinnedProxies), whatever libcurl's own look-up would answer now.
    bool TakeLookup();
    // The address the next handle's host name is pinned to; "" for none.
    const std::string& PinnedAddress() const { return m_pinnedAddress; }
    // Where the next handle finds the proxies named by names ("name:port:address"); none when no look-up judged
    // one.
    const std::vector<std::string>& PinnedProxies() const { return m_proxyPins; }
    // Where the next easy handle starts, and the redirects followed before it.
    const std::string& GetStartUrl() const { return m_startUrl.empty() ? m_url : m_startUrl; }
    // Sets the handle's address and, when the start is pinned, what keeps it to the pinned address: over a proxy,
    // an http request names the address and keeps the name in its Host header; otherwise (https, or no proxy)
    // libcurl connects (or has the proxy tunnel) to the address while the name stays the one it checks and sends.
    // Pinned proxies are given to libcurl as the answers of a name cache of the handle's own.
    void SetStartOptions(CURL* handle);
    long RedirectsFollowed() const { return m_redirectsFollowed; }
    // Starts measuring the transfer's speed against the floor.
    void StartRateFloor(int64_t bytesPerSecond, KxRateFloor::Clock::duration window);
    // Notes the progress made by now; false (and the transfer is to end) when it fell below the floor.
    bool KeepsAboveRateFloor(KxRateFloor::Clock::time_point now);

private:
    // The log's line of a failure, at the error level: the package, the address asked, the user's words and the
    // detail: "ERROR: Atlas: Could not download http://host/a.zip: The server answered 404 Not Found. [HTTP status
    // code error 404]".
    void LogFailed(const KxFailure& failure, const std::string& detail) const;
    // Where a connection was asked for when nothing answered: the address connected to, else the address's own host
    // and port ("127.0.0.1 port 9").
    std::string ConnectTarget(const std::string& url) const;
    // Refuses a request to this machine at url when another machine sent us there, or when it would not go
    // direct (a proxy would carry it); true when it was refused. lookedUpAs: the address of this machine that
    // the url's name gave here, named beside it; "" for none.
    bool RefusesThisMachine(const std::string& url, bool direct, const std::string& lookedUpAs = "");
    // Refuses an address whose host libcurl would not accept (KX_UrlHost answers ""); true when it was refused.
    bool RefusesUnreadableHost(const std::string& url, const KxUrlHost& host);

    // What keeps a handle's start to the address judged (SetStartOptions). libcurl reads these lists and this
    // cache while the handle lives and copies none of them, so they are declared before the handle: members go
    // in reverse order, the handle first. A share still used by a handle would not even be freed.
    struct Pins {
        KxCurlListPtr headers;    // the Host header of a pinned http request through a proxy
        KxCurlListPtr connectTo;  // name:port to address:port for libcurl's connection or tunnel
        KxCurlListPtr resolve;    // the pinned proxies, as answers of the handle's own name cache
        KxCurlSharePtr cache;     // that cache
    };
    Pins m_pins;
    // Taken out of the queue's multi handle before it goes (ReleaseHandle): libcurl asks that of a handle it drives.
    KxCurlEasyPtr m_handle;
    CurlFileSaver m_saver;
    KxTransferTarget m_target;
    bool m_madeFile = false;
    // The hidden partial file of an update stored into a folder: its lock is held while the transfer lives, and it
    // goes to the entry with the result.
    std::unique_ptr<KxPartialDownload> m_partial;
    KxFd m_tempFile;  // the file of the private temporary folder it writes, while it writes it
    KxFailure m_failure;
    std::unique_ptr<char[]> m_errorBuffer;
    int m_methodCode;
    KxDownloaderQueueManager* m_queue;
    int m_kind;
    std::string m_url;
    std::string m_localFile;  // the temporary file's path
    uint64_t m_entryId;       // entries are found again by id: a pointer could belong to a newer entry
    std::string m_action;
    int64_t m_maxSize;
    bool m_finishing = false;
    CURLcode m_responseInfo = CURLE_BAD_FUNCTION_ARGUMENT;  // how asking for the status code went
    long m_responseCode = 0;
    std::string m_effectiveUrl;         // kept with the status code once the handle is gone
    curl_off_t m_announcedLength = -1;  // the length the answer announced; -1 for none
    std::string m_contentRange;         // the answer's Content-Range header, as it came; "" for none
    std::string m_contentType;          // the last answer's Content-Type, as it came; "" for none
    std::string m_disposition;          // the last answer's Content-Disposition, as it came; "" for none
    long m_systemError = 0;             // the system's errno of the connection's failure
    std::string m_primaryIp;            // the address last connected to (or tried), as libcurl reports it
    long m_primaryPort = 0;
    std::string m_hostKey;
    bool m_mayUseProxy = true;
    std::vector<KxProxyAddress> m_proxies;
    int m_requests = 0;
    bool m_secure = true;
    bool m_fromThisMachine = true;
    bool m_leftThisMachine = false;
    std::string m_refusal;
    std::string m_pendingHop;
    std::shared_ptr<KxHostLookup> m_lookup;
    std::string m_pinnedAddress;
    std::vector<std::string> m_proxyPins;
    std::chrono::steady_clock::time_point m_lookupDeadline;
    std::string m_startUrl;        // where a transfer that goes on after a look-up starts again ("" for m_url)
    long m_redirectsFollowed = 0;  // by handles before the current one
    KxRateFloor m_rateFloor;
    bool m_tooSlow = false;

    // The queue's bookkeeping: which of its lists holds the item, so that taking it out never searches them.
    friend class KxDownloaderQueueManager;
    // Resolving: out of libcurl while a redirect's name is looked up, still holding its running slot.
    enum class QueuePlace { None, Waiting, Running, Resolving, Unstarted, Finished };
    QueuePlace m_place = QueuePlace::None;
    uint64_t m_waitingSince = 0;                              // its number in the order of arrival while waiting
    std::list<KxDownloaderQueueItem*>::iterator m_waitingAt;  // its place in its server's waiting list
};

// How long a transfer may take to connect, and how slow it may be before it fails.
struct KxTransferLimits {
    long connectTimeoutSeconds = 30;
    long lowSpeedBytesPerSecond = 100;  // fewer bytes a second than this on average ...
    long lowSpeedSeconds = 60;          // ... over any stretch this long ends the transfer (KxRateFloor)
    long versionFileSeconds = 120;      // a version file (at most 1,600 bytes) ends after this long in all
};

class KxDownloaderQueueManager {
public:
    explicit KxDownloaderQueueManager(KxUpdateManager* owner);
    ~KxDownloaderQueueManager();
    KxDownloaderQueueManager(const KxDownloaderQueueManager&) = delete;
    KxDownloaderQueueManager& operator=(const KxDownloaderQueueManager&) = delete;

    // Takes ownership and queues the item. With start, the transfer is set up and handed to libcurl at once when
    // there is room, else it waits in the queue (no easy handle yet) until a running transfer ends. False (and
    // the item deleted) when a transfer started at once cannot be created.
    bool AddDownload(KxDownloaderQueueItem* item, bool start);
    void CreateMultiHandleIfAppropriate();
    // One pump step: let waiting transfers in, perform, then wait at most 10 ms for socket activity.
    bool IterateAndProcessABit();
    // Collects finished transfers and hands each to its entry, as many as fit in the hand-over budget (at least
    // one); the rest wait, still queued, for the next collection.
    bool UpdateChangedStatus();
    // How long one collection may spend handing results over. Starting an installer or parsing a version file
    // takes a moment each; a window whose tick handed over a thousand of them at once would not answer for
    // seconds.
    void SetHandOverBudget(std::chrono::microseconds budget) { m_handOverBudget = budget; }
    bool FinishItem(KxDownloaderQueueItem* item, CURL* handle, bool ok);
    KxDownloaderQueueItem* FindItemByHandle(CURL* handle) const;
    // Aborts every queued download of the entry; its partial output is removed. Always true.
    bool RemoveItemOfEntry(KxUpdateEntry* entry);
    // Aborts every queued download, whoever asked for it; partial output is removed.
    void AbortAll();
    // Takes the item out of the queue and deletes it; false when it is not queued.
    bool RemoveItem(KxDownloaderQueueItem* item);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Transfers handed to libcurl (the rest wait in the queue).
    int GetRunningCount() const { return static_cast<int>(m_running.size()); }
    // How many of the entry's transfers are in libcurl now.
    int GetRunningCountOf(const KxUpdateEntry& entry) const;
    // The address of the entry's queued transfer of an update (not of a version file); "" for none.
    std::string UpdateTransferOf(const KxUpdateEntry& entry) const;
    bool IsEntryAlive(KxUpdateEntry* entry) const;

    // Applies to transfers set up afterwards.
    void SetTransferLimits(const KxTransferLimits& limits) { m_limits = limits; }
    const KxTransferLimits& GetTransferLimits() const { return m_limits; }
    // How redirect targets are looked up (KX_LookUpAddresses unless replaced); called on a thread of its own.
    void SetAddressLookup(KxAddressLookup lookUp) { m_lookUp = std::move(lookUp); }
    // Answers that libcurl's own look-ups take before they ask the system's resolver ("name:port:address", as
    // CURLOPT_RESOLVE reads them); none unless set, and set before any transfer (the handles use the list as it
    // is). Tests stand in a resolver with them where libcurl looks up a name itself (a proxy's).
    void SetLibraryAnswers(const std::vector<std::string>& answers) { m_libraryAnswers = KX_CurlList(answers); }

    KxUpdateManager* GetOwner() const { return m_owner; }
    CURLM* GetMultiHandle() const { return m_multi.get(); }

private:
    std::unique_ptr<KxDownloaderQueueItem> TakeItem(KxDownloaderQueueItem* item);
    // Creates the item's easy handle, sets its options and adds it to the multi handle; false when libcurl
    // cannot.
    bool StartTransfer(KxDownloaderQueueItem* item);
    bool SetupTransfer(KxDownloaderQueueItem* item);
    // The transfers of one server: how many are in libcurl, and those waiting for a slot.
    struct ServerSlots {
        int running = 0;
        std::list<KxDownloaderQueueItem*> waiting;  // oldest first
        uint64_t readyKey = 0;                      // its key in m_ready; 0 when it is not there
    };
    bool HasRoomFor(const KxDownloaderQueueItem& item) const;
    void AddWaiting(KxDownloaderQueueItem* item);
    // Files the server under m_ready when it has room and a waiting transfer; forgets it when it has neither.
    void UpdateReady(const std::string& host, ServerSlots& slots);
    // Lets waiting transfers into libcurl while there is room, oldest first.
    void AdmitWaiting();
    // Forgets the item's place among the waiting or the running.
    void Unlist(KxDownloaderQueueItem* item);
    // Frees the item's running slot (if it holds one) for a waiting transfer.
    void ReleaseSlot(KxDownloaderQueueItem* item);
    // Moves libcurl's finished transfers to the list the next collection hands over, freeing their slots;
    // true when there was one.
    bool TakeFinishedTransfers();
    // Transfers that could not be started when let in: they end as failed at the next collection.
    void FinishUnstarted();
    // A transfer libcurl ended at a redirect whose name is to be looked up first: it waits for the answer out
    // of libcurl, holding its slot.
    void LookUpPendingHop(KxDownloaderQueueItem* item);
    // Transfers whose look-up has answered go on from their redirect target, or end refused.
    void ResumeLookedUp();
    // Hands a transfer that holds a running slot to the next collection as ended with result.
    void EndRunning(KxDownloaderQueueItem* item, CURLcode result);

    // Members go in reverse order: the items first, each taking its easy handle out of the multi handle, then
    // the answers those handles read, then the multi handle itself.
    KxCurlMultiPtr m_multi;
    KxCurlListPtr m_libraryAnswers;
    std::unordered_map<const KxDownloaderQueueItem*, std::unique_ptr<KxDownloaderQueueItem>> m_items;
    std::unordered_multimap<uint64_t, KxDownloaderQueueItem*> m_itemsByEntry;
    std::unordered_map<std::string, ServerSlots> m_servers;  // by host key
    // The servers that have room and a waiting transfer, by the arrival of their oldest one: the next transfer
    // to let in is the first here, without walking past the thousands that wait for a full server.
    std::map<uint64_t, std::pair<const std::string*, ServerSlots*>> m_ready;
    size_t m_waitingCount = 0;
    uint64_t m_arrivals = 0;
    std::deque<KxDownloaderQueueItem*> m_unstarted;
    struct FinishedTransfer {
        KxDownloaderQueueItem* item;
        CURLcode result;
    };
    std::deque<FinishedTransfer> m_finished;          // done in libcurl, not yet handed over
    std::vector<KxDownloaderQueueItem*> m_resolving;  // waiting for a look-up; at most one per running slot
    KxAddressLookup m_lookUp;
    std::unordered_set<const KxDownloaderQueueItem*> m_running;
    KxTransferLimits m_limits;
    std::chrono::microseconds m_handOverBudget{20000};
    KxUpdateManager* m_owner;
};
