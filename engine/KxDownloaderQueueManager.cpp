// The queue: sets up transfers, pumps libcurl's multi handle and collects finished transfers.
#include "engine/KxDownloaderQueueManager.h"

#include <algorithm>

#include "engine/Globalbridge.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"

namespace {

// The pump runs every 10 ms on the GUI thread; waiting longer than one timer step would freeze the window
// while a server stalls.
constexpr int kPumpWaitMs = 10;
// Transfers beyond this wait inside libcurl without a socket (their output file opens on the first data), so a
// check of a thousand packages does not need three thousand descriptors and fail half its connections at the
// usual limit of 1024 open files.
constexpr long kMaxParallelConnections = 100;
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible;MSIE 5.01; Windows NT 5.0)";
constexpr long kMaxRedirects = 10;
// Only web addresses are fetched, redirects included: a redirect to file:// or another scheme is refused.
constexpr const char* kAllowedProtocols = "http,https";

}  // namespace

KxDownloaderQueueManager::KxDownloaderQueueManager(KxUpdateManager* owner) : m_owner(owner) {}

KxDownloaderQueueManager::~KxDownloaderQueueManager() {
    DeleteAllItems();
    if (m_multi) curl_multi_cleanup(m_multi);
}

void KxDownloaderQueueManager::DeleteAllItems() {
    // Each item detaches its transfer from the multi handle as it goes.
    while (!m_items.empty()) m_items.pop_back();
}

void KxDownloaderQueueManager::CreateMultiHandleIfAppropriate() {
    if (m_multi) return;
    m_multi = curl_multi_init();
    if (m_multi) curl_multi_setopt(m_multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMaxParallelConnections);
}

bool KxDownloaderQueueManager::SetupTransfer(KxDownloaderQueueItem* item) {
    CURL* handle = curl_easy_init();
    if (!handle) return false;
    item->SetHandle(handle);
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
    curl_easy_setopt(handle, CURLOPT_URL, item->GetUrl().c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE, static_cast<long>(item->GetMaxSize()));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, StaticCurlProgressBarCallback);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, item);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &item->GetSaver());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, curl_filesaver_fwrite);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
    return true;
}

bool KxDownloaderQueueManager::AddDownload(KxDownloaderQueueItem* item, bool start) {
    if (!item) return false;
    m_items.emplace_back(item);
    if (!start) return true;
    bool added = SetupTransfer(item);
    if (added) {
        CreateMultiHandleIfAppropriate();
        added = m_multi && curl_multi_add_handle(m_multi, item->GetHandle()) == CURLM_OK;
    }
    if (!added) {
        LogErrorMessage("libcurl could not be initialized.");
        item->RemoveOutput();
        RemoveItem(item);
        return false;
    }
    LogMessage("Queued download of '" + KX_UrlForDisplay(item->GetUrl()) + "' as '" + item->GetLocalFile() + "'.", 0);
    return true;
}

bool KxDownloaderQueueManager::IterateAndProcessABit() {
    if (!m_multi || m_items.empty()) {
        if (m_owner) m_owner->StartDeferredSelfUpdate();
        return false;
    }
    int running = 0;
    if (curl_multi_perform(m_multi, &running) == CURLM_CALL_MULTI_PERFORM) return true;
    if (running == 0) return true;
    // Bounded wait for socket activity; the next timer step performs again.
    int ready = 0;
    curl_multi_poll(m_multi, nullptr, 0, kPumpWaitMs, &ready);
    return true;
}

bool KxDownloaderQueueManager::UpdateChangedStatus() {
    if (m_items.empty() || !m_multi) return false;
    int waiting = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &waiting)) {
        // Copy out first: the message does not survive the handle's removal.
        const CURLMSG what = msg->msg;
        CURL* handle = msg->easy_handle;
        const CURLcode result = msg->data.result;
        if (what != CURLMSG_DONE || !handle) continue;
        KxDownloaderQueueItem* item = FindItemByHandle(handle);
        if (!item) continue;
        item->GetSaver().Close();
        const bool ok = item->CheckDownloadedFile(result);
        // A failed update or stored file is not left half-written; a version file is the entry's to remove.
        if (!ok && item->GetKind() != kDownloadVersionFile) item->RemoveOutput();
        FinishItem(item, handle, ok);
    }
    return true;
}

bool KxDownloaderQueueManager::FinishItem(KxDownloaderQueueItem* item, CURL* handle, bool ok) {
    if (!item || item->GetHandle() != handle) return false;
    item->SetFinishing();
    item->Cleanup();
    // The entry may queue new downloads (a redirect) or abort others; the item stays listed until it returns.
    const bool result = item->NotifyEntry(ok);
    RemoveItem(item);
    return result;
}

KxDownloaderQueueItem* KxDownloaderQueueManager::FindItemByHandle(CURL* handle) const {
    for (const auto& item : m_items)
        if (item->GetHandle() == handle) return item.get();
    return nullptr;
}

bool KxDownloaderQueueManager::RemoveItemOfEntry(KxUpdateEntry* entry) {
    if (!entry) return true;
    const uint64_t id = entry->GetId();
    // Every queued download of the entry goes, not only the first.
    AbortItems([id](const KxDownloaderQueueItem& item) { return item.GetEntryId() == id; });
    return true;
}

void KxDownloaderQueueManager::AbortAll() {
    AbortItems([](const KxDownloaderQueueItem&) { return true; });
}

void KxDownloaderQueueManager::AbortItems(const std::function<bool(const KxDownloaderQueueItem&)>& which) {
    // One whose result is being handed over right now is left to that hand-over, which removes it.
    for (size_t i = 0; i < m_items.size();) {
        KxDownloaderQueueItem* item = m_items[i].get();
        if (!item->IsFinishing() && which(*item)) {
            std::unique_ptr<KxDownloaderQueueItem> taken = TakeItem(item);
            taken->Cleanup();
            taken->RemoveOutput();
        } else {
            ++i;
        }
    }
}

std::unique_ptr<KxDownloaderQueueItem> KxDownloaderQueueManager::TakeItem(KxDownloaderQueueItem* item) {
    const auto it = std::find_if(m_items.begin(), m_items.end(), [item](const auto& p) { return p.get() == item; });
    if (it == m_items.end()) return nullptr;
    std::unique_ptr<KxDownloaderQueueItem> taken = std::move(*it);
    m_items.erase(it);
    return taken;
}

bool KxDownloaderQueueManager::RemoveItem(KxDownloaderQueueItem* item) { return TakeItem(item) != nullptr; }

bool KxDownloaderQueueManager::IsEntryAlive(KxUpdateEntry* entry) const {
    return entry && m_owner && m_owner->IndexOfEntry(entry) != -1 && !entry->IsAborted();
}
