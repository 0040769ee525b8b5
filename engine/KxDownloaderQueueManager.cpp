// The queue: sets up transfers, pumps libcurl's multi handle and collects finished transfers.
#include "engine/KxDownloaderQueueManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Globalbridge.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"

namespace {

// The pump runs every 10 ms on the GUI thread; waiting longer than one timer step would freeze the window
// while a server stalls.
constexpr int kPumpWaitMs = 10;
// One step keeps performing while the sockets have something for it, for at most this long: a step that
// performed once and then only waited would move each transfer one stage (connect, ask, read) per timer beat,
// and a check of many short files would be paced by the timer rather than by the network.
constexpr auto kPumpBudget = std::chrono::milliseconds(10);
// At most this many transfers are in libcurl at once; the rest wait in the queue without an easy handle, a
// socket or an output file, so a check of ten thousand packages needs neither ten thousand handles nor more
// descriptors than the usual limit of 1024 open files.
constexpr size_t kMaxRunningTransfers = 100;
// One server gets at most this many of them, so a server that stalls cannot hold every slot and starve the
// checks of all other packages.
constexpr int kMaxRunningPerServer = 32;
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible;MSIE 5.01; Windows NT 5.0)";
constexpr long kMaxRedirects = 10;
// Only web addresses are fetched, redirects included: a redirect to file:// or another scheme is refused.
constexpr const char* kAllowedProtocols = "http,https";
// What began over https stays there: a redirect to plain http would let anyone on the way choose the file.
constexpr const char* kSecureProtocols = "https";

// The environment's list of hosts reached without a proxy, as libcurl reads it when it is given none.
std::string EnvironmentNoProxy() {
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(name)) return value;
    return "";
}

// The proxies the environment names for some transfers (every spelling counts: better to doubt a loopback peer
// once too often).
std::vector<KxProxyAddress> EnvironmentProxies() {
    std::vector<KxProxyAddress> proxies;
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) proxies.push_back(KX_ReadProxy(value));
    }
    return proxies;
}

}  // namespace

KxDownloaderQueueManager::KxDownloaderQueueManager(KxUpdateManager* owner)
    : m_lookUp(KX_LookUpAddresses), m_owner(owner) {}

KxDownloaderQueueManager::~KxDownloaderQueueManager() {
    // Each item's transfer ends; the multi handle goes after them (the members' order).
    DeleteAllItems();
}

void KxDownloaderQueueManager::DeleteAllItems() {
    // Each item detaches its transfer from the multi handle as it goes.
    m_ready.clear();
    m_servers.clear();
    m_waitingCount = 0;
    m_running.clear();
    m_unstarted.clear();
    m_finished.clear();
    m_resolving.clear();
    m_itemsByEntry.clear();
    m_items.clear();
}

KxCurlListPtr KX_CurlList(const std::vector<std::string>& lines) {
    KxCurlListPtr list;
    for (const std::string& line : lines) {
        // A list that cannot grow is left as it was, and goes with `list`.
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
        if (!longer) return nullptr;
        (void)list.release();
        list.reset(longer);
    }
    return list;
}

void KxDownloaderQueueManager::CreateMultiHandleIfAppropriate() {
    if (m_multi) return;
    m_multi.reset(curl_multi_init());
    if (!m_multi) return;
    curl_multi_setopt(m_multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(kMaxRunningTransfers));
    curl_multi_setopt(m_multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(kMaxRunningPerServer));
}

bool KxDownloaderQueueManager::SetupTransfer(KxDownloaderQueueItem* item) {
    KxCurlEasyPtr owned(curl_easy_init());
    if (!owned) return false;
    CURL* handle = owned.get();
    item->SetHandle(std::move(owned));
    curl_easy_setopt(handle, CURLOPT_PRIVATE, item);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, item->GetErrorBuffer());
    if (m_owner && m_owner->m_useProxy) {
        curl_easy_setopt(handle, CURLOPT_PROXY, m_owner->m_proxyAddress.c_str());
        // Separate options, so that a ':' in the user name cannot shift part of it into the password.
        if (!m_owner->m_proxyUser.empty()) {
            curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, m_owner->m_proxyUser.c_str());
            if (!m_owner->m_proxyPassword.empty())
                curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, m_owner->m_proxyPassword.c_str());
        }
    }
    // The program's own proxy replaces the environment's.
    item->SetProxies(m_owner && m_owner->m_useProxy ? std::vector<KxProxyAddress>{KX_ReadProxy(m_owner->m_proxyAddress)}
                                                    : EnvironmentProxies());
    if (m_libraryAnswers) curl_easy_setopt(handle, CURLOPT_RESOLVE, m_libraryAnswers.get());
    // After the answers above: a handle whose proxies are pinned has its own answers, in a cache of its own.
    item->SetStartOptions(handle);
    // A transfer that goes on after a look-up starts at a redirect target, under the redirects' rule.
    const char* redirectProtocols = KX_IsHttpsUrl(item->GetUrl()) ? kSecureProtocols : kAllowedProtocols;
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR,
                     item->RedirectsFollowed() > 0 ? redirectProtocols : kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols);
    // Addresses of this machine are never handed to a proxy: only then does an answer from a loopback peer
    // come from this machine. The environment's own list of such hosts still holds.
    curl_easy_setopt(handle, CURLOPT_NOPROXY, KX_NoProxyList(EnvironmentNoProxy(), KX_InterfaceAddresses()).c_str());
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, StaticCurlPrereqCallback);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, item);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, StaticCurlHeaderCallback);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, item);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE, static_cast<long>(item->GetMaxSize()));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, StaticCurlProgressBarCallback);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, item);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects - item->RedirectsFollowed());
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    // One connection per answer, as HTTP 1.0 means it. A server that keeps some connections open anyway and
    // ends them when it likes would otherwise race every reuse, and a redirect chain landing on a few such
    // connections in a row is lost ("Connection died").
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    item->GetSaver().handle = handle;
    // No CURLOPT_ACCEPT_ENCODING: no Accept-Encoding is sent and libcurl decodes nothing, so what is written is the
    // file byte for byte; an answer encoded all the same is refused as it begins (curl_filesaver_fwrite).
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &item->GetSaver());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, curl_filesaver_fwrite);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
    // A server that accepts and says nothing, or trickles, must not hold an entry (and a slot) for ever. The
    // speed is held to its floor by the progress callback (KxRateFloor), not by libcurl's low-speed limit, which
    // a burst now and then resets.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, m_limits.connectTimeoutSeconds);
    item->StartRateFloor(m_limits.lowSpeedBytesPerSecond, std::chrono::seconds(m_limits.lowSpeedSeconds));
    // A version file is small: a server that feeds it a byte at a time still ends in bounded time.
    if (item->GetKind() == kDownloadVersionFile) curl_easy_setopt(handle, CURLOPT_TIMEOUT, m_limits.versionFileSeconds);
    // Name lookups without signals: libcurl would otherwise install and restore SIGALRM handlers around every
    // step of every transfer; the GUI thread has no use for them.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    return true;
}

bool KxDownloaderQueueManager::StartTransfer(KxDownloaderQueueItem* item) {
    // Its file is made now, not when it was queued: a batch of thousands makes only as many as run at once. One that
    // cannot be made has said why.
    if (item->NeedsFile()) {
        if (!m_owner || !m_owner->MakeTransferFile(*item)) return false;
        LogMessage("Queued download of '" + KX_UrlForDisplay(item->GetUrl()) + "' as '" + item->GetLocalFile() + "'.",
                   0);
    }
    bool added = SetupTransfer(item);
    if (added) {
        CreateMultiHandleIfAppropriate();
        added = m_multi && curl_multi_add_handle(m_multi.get(), item->GetHandle()) == CURLM_OK;
    }
    if (!added) {
        item->Fail(KxFailure::AtStart("The download could not be started.", KX_UrlForDisplay(item->GetUrl())),
                   "libcurl could not be initialized.");
        item->Cleanup();
        return false;
    }
    m_running.insert(item);
    item->m_place = KxDownloaderQueueItem::QueuePlace::Running;
    ++m_servers[item->GetHostKey()].running;
    return true;
}

bool KxDownloaderQueueManager::HasRoomFor(const KxDownloaderQueueItem& item) const {
    if (m_running.size() >= kMaxRunningTransfers) return false;
    const auto it = m_servers.find(item.GetHostKey());
    return it == m_servers.end() || it->second.running < kMaxRunningPerServer;
}

void KxDownloaderQueueManager::AddWaiting(KxDownloaderQueueItem* item) {
    auto& [host, slots] = *m_servers.try_emplace(item->GetHostKey()).first;
    item->m_waitingSince = ++m_arrivals;
    item->m_waitingAt = slots.waiting.insert(slots.waiting.end(), item);
    item->m_place = KxDownloaderQueueItem::QueuePlace::Waiting;
    ++m_waitingCount;
    UpdateReady(host, slots);
}

void KxDownloaderQueueManager::UpdateReady(const std::string& host, ServerSlots& slots) {
    if (slots.readyKey != 0) m_ready.erase(slots.readyKey);
    slots.readyKey = 0;
    if (!slots.waiting.empty() && slots.running < kMaxRunningPerServer) {
        slots.readyKey = slots.waiting.front()->m_waitingSince;
        m_ready.emplace(slots.readyKey, std::make_pair(&host, &slots));
    } else if (slots.waiting.empty() && slots.running <= 0) {
        // Erased by its place: the key passed in is the one being destroyed.
        const auto it = m_servers.find(host);
        if (it != m_servers.end()) m_servers.erase(it);
    }
}

bool KxDownloaderQueueManager::AddDownload(KxDownloaderQueueItem* item, bool start) {
    if (!item) return false;
    // A check begins: this machine's addresses are read as they are now (a network joined or left since).
    if (m_items.empty()) KX_ReadInterfaceAddresses();
    m_items.emplace(item, std::unique_ptr<KxDownloaderQueueItem>(item));
    m_itemsByEntry.emplace(item->GetEntryId(), item);
    if (!start) return true;
    // One with a file says so once the file is made (StartTransfer).
    if (item->GetSaver().inMemory)
        LogMessage("Queued download of '" + KX_UrlForDisplay(item->GetUrl()) + "' into memory.", 0);
    // Transfers already waiting go first. One that cannot start ends as failed at the next collection, which tells
    // its entry why.
    if (m_waitingCount == 0 && HasRoomFor(*item)) {
        if (!StartTransfer(item)) {
            m_unstarted.push_back(item);
            item->m_place = KxDownloaderQueueItem::QueuePlace::Unstarted;
        }
    } else {
        AddWaiting(item);
    }
    return true;
}

void KxDownloaderQueueManager::AdmitWaiting() {
    // The oldest waiting transfer whose server has room comes first; one of a full server waits on.
    while (m_running.size() < kMaxRunningTransfers && !m_ready.empty()) {
        const auto [host, slots] = m_ready.begin()->second;
        KxDownloaderQueueItem* item = slots->waiting.front();
        slots->waiting.pop_front();
        --m_waitingCount;
        item->m_place = KxDownloaderQueueItem::QueuePlace::None;
        if (!StartTransfer(item)) {
            m_unstarted.push_back(item);
            item->m_place = KxDownloaderQueueItem::QueuePlace::Unstarted;
        }
        UpdateReady(*host, *slots);
    }
}

void KxDownloaderQueueManager::ReleaseSlot(KxDownloaderQueueItem* item) {
    if (m_running.erase(item) == 0) return;
    item->m_place = KxDownloaderQueueItem::QueuePlace::None;
    const auto server = m_servers.find(item->GetHostKey());
    if (server == m_servers.end()) return;
    --server->second.running;
    UpdateReady(server->first, server->second);
}

void KxDownloaderQueueManager::Unlist(KxDownloaderQueueItem* item) {
    using Place = KxDownloaderQueueItem::QueuePlace;
    switch (item->m_place) {
        case Place::Waiting: {
            const auto server = m_servers.find(item->GetHostKey());
            if (server != m_servers.end()) {
                server->second.waiting.erase(item->m_waitingAt);
                --m_waitingCount;
                UpdateReady(server->first, server->second);
            }
            break;
        }
        case Place::Running: ReleaseSlot(item); break;
        case Place::Resolving:
            m_resolving.erase(std::remove(m_resolving.begin(), m_resolving.end(), item), m_resolving.end());
            ReleaseSlot(item);
            break;
        // Only an abort takes an item out of these two, and they hold no more than one collection's worth.
        case Place::Unstarted:
            m_unstarted.erase(std::remove(m_unstarted.begin(), m_unstarted.end(), item), m_unstarted.end());
            break;
        case Place::Finished:
            m_finished.erase(std::remove_if(m_finished.begin(), m_finished.end(),
                                            [item](const FinishedTransfer& done) { return done.item == item; }),
                             m_finished.end());
            break;
        case Place::None: break;
    }
    item->m_place = Place::None;
    const auto range = m_itemsByEntry.equal_range(item->GetEntryId());
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == item) {
            m_itemsByEntry.erase(it);
            break;
        }
    }
}

bool KxDownloaderQueueManager::IterateAndProcessABit() {
    if (m_items.empty()) {
        if (m_owner) m_owner->StartDeferredSelfUpdate();
        return false;
    }
    // Finished transfers give their slots to waiting ones at once; their results wait for the next collection.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + kPumpBudget;
    for (;;) {
        ResumeLookedUp();
        AdmitWaiting();
        if (!m_multi) return false;
        int running = 0;
        if (curl_multi_perform(m_multi.get(), &running) == CURLM_CALL_MULTI_PERFORM) return true;
        // A finished transfer frees a slot for a waiting one: perform again at once.
        if (TakeFinishedTransfers() && m_waitingCount > 0 && Clock::now() < until) continue;
        if (running == 0) return true;
        // Bounded wait for socket activity: the rest of the budget, or a full wait when the step has used it
        // (the next timer step performs again).
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        int ready = 0;
        curl_multi_poll(m_multi.get(), nullptr, 0, left > 0 ? static_cast<int>(left) : kPumpWaitMs, &ready);
        if (left <= 0 || ready == 0) return true;
    }
}

bool KxDownloaderQueueManager::TakeFinishedTransfers() {
    bool freed = false;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi.get(), &left)) {
        if (msg->msg != CURLMSG_DONE || !msg->easy_handle) continue;
        KxDownloaderQueueItem* item = FindItemByHandle(msg->easy_handle);
        if (!item) continue;
        const CURLcode result = msg->data.result;
        if (item->HasPendingHop()) {
            LookUpPendingHop(item);
            continue;
        }
        ReleaseSlot(item);
        // The easy handle (and its buffers) goes now: a check of thousands finishes transfers faster than the
        // window's ticks hand their results over, and each waiting result would keep one.
        item->KeepResponseCode();
        item->Cleanup();
        m_finished.push_back({item, result});
        item->m_place = KxDownloaderQueueItem::QueuePlace::Finished;
        freed = true;
    }
    return freed;
}

void KxDownloaderQueueManager::LookUpPendingHop(KxDownloaderQueueItem* item) {
    long followed = 0;
    curl_easy_getinfo(item->GetHandle(), CURLINFO_REDIRECT_COUNT, &followed);
    item->ReleaseHandle();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_limits.connectTimeoutSeconds);
    if (!item->BeginLookup(m_lookUp, followed, kMaxRedirects, deadline)) {
        EndRunning(item, CURLE_TOO_MANY_REDIRECTS);
        return;
    }
    item->m_place = KxDownloaderQueueItem::QueuePlace::Resolving;
    m_resolving.push_back(item);
}

void KxDownloaderQueueManager::ResumeLookedUp() {
    if (m_resolving.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    // Those still waiting keep their order.
    for (size_t i = 0; i < m_resolving.size();) {
        KxDownloaderQueueItem* item = m_resolving[i];
        const bool done = item->LookupDone();
        if (!done && now < item->LookupDeadline()) {
            ++i;
            continue;
        }
        m_resolving.erase(m_resolving.begin() + static_cast<std::ptrdiff_t>(i));
        item->m_place = KxDownloaderQueueItem::QueuePlace::Running;  // it still holds its slot
        if (!item->TakeLookup()) {
            EndRunning(item, CURLE_ABORTED_BY_CALLBACK);
        } else if (!SetupTransfer(item) || !m_multi ||
                   curl_multi_add_handle(m_multi.get(), item->GetHandle()) != CURLM_OK) {
            item->Fail(KxFailure::AtStart("The download could not be started.", KX_UrlForDisplay(item->GetStartUrl())),
                       "libcurl could not be initialized.");
            item->ReleaseHandle();
            ReleaseSlot(item);
            m_unstarted.push_back(item);
            item->m_place = KxDownloaderQueueItem::QueuePlace::Unstarted;
        }
    }
}

void KxDownloaderQueueManager::EndRunning(KxDownloaderQueueItem* item, CURLcode result) {
    ReleaseSlot(item);
    m_finished.push_back({item, result});
    item->m_place = KxDownloaderQueueItem::QueuePlace::Finished;
}

void KxDownloaderQueueManager::FinishUnstarted() {
    // One at a time from the list itself: a hand-over may abort others, which takes them off it.
    while (!m_unstarted.empty()) {
        KxDownloaderQueueItem* item = m_unstarted.front();
        m_unstarted.pop_front();
        item->m_place = KxDownloaderQueueItem::QueuePlace::None;
        item->RemoveOutput();
        FinishItem(item, nullptr, false);
    }
}

bool KxDownloaderQueueManager::UpdateChangedStatus() {
    if (m_items.empty()) return false;
    FinishUnstarted();
    if (!m_multi) return true;
    TakeFinishedTransfers();
    // One at a time from the list itself: a hand-over may queue new transfers or abort others, and an aborted
    // item is taken off the list before it is deleted.
    const auto until = std::chrono::steady_clock::now() + m_handOverBudget;
    for (bool first = true; !m_finished.empty(); first = false) {
        if (!first && std::chrono::steady_clock::now() >= until) break;
        const FinishedTransfer done = m_finished.front();
        m_finished.pop_front();
        KxDownloaderQueueItem* item = done.item;
        item->m_place = KxDownloaderQueueItem::QueuePlace::None;
        item->Cleanup();
        const bool ok = item->CheckDownloadedFile(done.result);
        // A failed update or stored file is not left half-written; a version file is the entry's to remove.
        if (!ok && item->GetKind() != kDownloadVersionFile) item->RemoveOutput();
        FinishItem(item, nullptr, ok);
    }
    return true;
}

bool KxDownloaderQueueManager::FinishItem(KxDownloaderQueueItem* item, CURL* handle, bool ok) {
    if (!item || item->GetHandle() != handle) return false;
    item->SetFinishing();
    // Its slot is free for the next waiting transfer.
    Unlist(item);
    item->Cleanup();
    // The entry may queue new downloads (a redirect) or abort others; the item stays listed until it returns.
    const bool result = item->NotifyEntry(ok);
    RemoveItem(item);
    return result;
}

KxDownloaderQueueItem* KxDownloaderQueueManager::FindItemByHandle(CURL* handle) const {
    if (!handle) return nullptr;
    char* priv = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_PRIVATE, &priv) != CURLE_OK || !priv) return nullptr;
    const auto* item = reinterpret_cast<const KxDownloaderQueueItem*>(priv);
    const auto it = m_items.find(item);
    return it != m_items.end() && it->second->GetHandle() == handle ? it->second.get() : nullptr;
}

bool KxDownloaderQueueManager::RemoveItemOfEntry(KxUpdateEntry* entry) {
    if (!entry) return true;
    // Every queued download of the entry goes, not only the first. One whose result is being handed over right
    // now is left to that hand-over, which removes it.
    std::vector<KxDownloaderQueueItem*> items;
    const auto range = m_itemsByEntry.equal_range(entry->GetId());
    for (auto it = range.first; it != range.second; ++it)
        if (!it->second->IsFinishing()) items.push_back(it->second);
    for (KxDownloaderQueueItem* item : items) {
        std::unique_ptr<KxDownloaderQueueItem> taken = TakeItem(item);
        taken->Cleanup();
        taken->RemoveOutput();
    }
    return true;
}

void KxDownloaderQueueManager::AbortAll() {
    std::vector<KxDownloaderQueueItem*> items;
    for (const auto& [key, item] : m_items)
        if (!item->IsFinishing()) items.push_back(item.get());
    for (KxDownloaderQueueItem* item : items) {
        std::unique_ptr<KxDownloaderQueueItem> taken = TakeItem(item);
        taken->Cleanup();
        taken->RemoveOutput();
    }
}

std::unique_ptr<KxDownloaderQueueItem> KxDownloaderQueueManager::TakeItem(KxDownloaderQueueItem* item) {
    const auto it = m_items.find(item);
    if (it == m_items.end()) return nullptr;
    Unlist(item);
    std::unique_ptr<KxDownloaderQueueItem> taken = std::move(it->second);
    m_items.erase(it);
    return taken;
}

bool KxDownloaderQueueManager::RemoveItem(KxDownloaderQueueItem* item) { return TakeItem(item) != nullptr; }

int KxDownloaderQueueManager::GetRunningCountOf(const KxUpdateEntry& entry) const {
    int running = 0;
    const auto range = m_itemsByEntry.equal_range(entry.GetId());
    for (auto it = range.first; it != range.second; ++it)
        running += it->second->m_place == KxDownloaderQueueItem::QueuePlace::Running;
    return running;
}

std::string KxDownloaderQueueManager::UpdateTransferOf(const KxUpdateEntry& entry) const {
    const auto range = m_itemsByEntry.equal_range(entry.GetId());
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->GetKind() != kDownloadVersionFile) return it->second->GetUrl();
    return "";
}

bool KxDownloaderQueueManager::IsEntryAlive(KxUpdateEntry* entry) const {
    // Compared as a pointer first: an entry no longer listed may be gone.
    return entry && m_owner && m_owner->IndexOfEntry(entry) != -1 && !entry->IsAborted();
}
