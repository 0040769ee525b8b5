// The manager's life, its entry list, discovery, the batch operations, the polled flags and the deferred
// self-update.
#include "engine/KxUpdateManager.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/Globalbridge.h"
#include "engine/KxConfigManager.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxDownloaderQueueManager.h"
#include "engine/KxUpdateManagerInternal.h"
#include "engine/sha1.h"
#include "util/Kxutils_mini.h"
#include "util/Simplelinefilemanager.h"

KxUpdateManager::KxUpdateManager()
    : m_disabledList(std::make_unique<LineFileManager>()),
      m_sha(std::make_unique<ShaHelperT>()),
      m_scanner(std::make_unique<KxConfigManager<ConfigEntry>>()) {
    m_scanner->SetSearchPattern(kDescriptionFilePattern, false, true);
    m_queue = std::make_unique<KxDownloaderQueueManager>(this);
    // libcurl itself is set up with the first transfer (EnsureLibcurl). Composing the version text starts libcurl's
    // LDAP library, which loads its SASL plugins: only worth it when a window takes the line (the program installs its
    // window as the sink after making the manager).
    if (GetBridgeSink()) LogMessage(std::string("Initialized Libcurl version ") + curl_version(), 0);
    m_hashMode = 1;
    m_deferredEntryId = 0;
}

KxUpdateManager::~KxUpdateManager() {
    // A folder walk under way stops and its thread ends.
    m_pass.reset();
    // A digest under way stops within a block: the updates not yet taken on go, as nothing has vouched for them (a
    // partial file with the job that holds it).
    if (m_digests)
        for (const KxDigestJob& job : m_digests->Cancel()) KX_RemoveDownload(job.update.file);
    m_digests.reset();
    // Programs handed to the starter still start: the installs they belong to were begun.
    m_installStarter.reset();
    // A kept update's copy still under way ends whole: the update is the user's.
    m_keeper.reset();
    ClearEntries();
    // Deleting the queue ends every transfer still running; libcurl goes last.
    m_queue.reset();
    if (m_libcurlReady) curl_global_cleanup();
}

std::string KxUpdateManager::GetLibcurlVersion() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && info->version != nullptr ? info->version : "";
}

void KxUpdateManager::EnsureLibcurl() {
    if (m_libcurlReady) return;
    m_libcurlReady = true;
    curl_global_init(CURL_GLOBAL_ALL);
}

// ---- entry list ----

int KxUpdateManager::IndexOfEntry(const KxUpdateEntry* entry) const {
    const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

KxUpdateEntry* KxUpdateManager::FindEntryById(uint64_t id) const {
    // Every progress report of every transfer asks: a look-up, not a walk through the list.
    const auto it = m_entriesById.find(id);
    return it == m_entriesById.end() ? nullptr : it->second;
}

KxUpdateEntry* KxUpdateManager::FindEntryByLabel(const std::string& label) const {
    for (KxUpdateEntry* entry : m_entries)
        if (entry->GetLocalLabel() == label) return entry;
    return nullptr;
}

void KxUpdateManager::DeleteEntry(KxUpdateEntry* entry) {
    // Its queued transfers go with it: nothing could abort them later, and a quit waits for the queue.
    if (m_queue) m_queue->RemoveItemOfEntry(entry);
    entry->StopCounting();
    m_entriesById.erase(entry->GetId());
    delete entry;
}

void KxUpdateManager::ClearEntries() {
    const bool any = !m_entries.empty();
    for (KxUpdateEntry* entry : m_entries) DeleteEntry(entry);
    m_entries.clear();
    m_changedIds.clear();
    if (any) NoteEntriesRemoved();
}

void KxUpdateManager::NoteDroppedDownloads() {
    for (const KxUpdateEntry* entry : m_entries) {
        if (entry->IsIdle()) continue;
        std::string address = entry->UpdateAwaited();
        if (address.empty() && m_queue) address = m_queue->UpdateTransferOf(*entry);
        if (address.empty()) continue;
        // Its file goes with it: the transfer's with the transfer, the digest's when its answer finds no entry, the
        // one named to be run when the keeper's answer does.
        LogMessage(entry->GetLocalLabel() + ": The rescan stopped the download of " + KX_UrlForDisplay(address) + ".",
                   0);
        m_droppedDownloads.push_back(entry->GetLocalLabel());
    }
}

void KxUpdateManager::NoteEntriesRemoved() {
    m_entriesRemoved = true;
    // Which wakes the window, whose tick fills its rows in again.
    MarkDerivedFlagsDirty();
}

void KxUpdateManager::NoteEntryChanged(const KxUpdateEntry& entry) {
    m_changedIds.push_back(entry.GetId());
    // The window refreshes the entry's row at its next tick.
    BridgeWorkBegan();
}

std::vector<std::pair<int, KxUpdateEntry*>> KxUpdateManager::TakeChangedEntries() {
    std::vector<uint64_t> ids;
    ids.swap(m_changedIds);
    std::vector<std::pair<int, KxUpdateEntry*>> changed;
    changed.reserve(ids.size());
    // An id is listed again when the flag was cleared by someone else and went up again; only the first counts.
    for (const uint64_t id : ids)
        if (KxUpdateEntry* entry = FindEntryById(id); entry && entry->TakeChanged())
            changed.emplace_back(entry->GetListIndex(), entry);
    return changed;
}

void KxUpdateManager::AppendEntryFor(const ConfigEntry& record) {
    auto* entry = new KxUpdateEntry(this);
    entry->SetFilePath(record.GetFullPath());
    entry->SetFileKey(record.GetKey());
    entry->SetListIndex(static_cast<int>(m_entries.size()));
    m_entries.push_back(entry);
    m_entriesById.emplace(entry->GetId(), entry);
    entry->StartCounting();
}

void KxEntryCounts::Move(unsigned before, unsigned after) {
    const auto move = [before, after](int& count, unsigned bit) {
        count += static_cast<int>((after & bit) != 0) - static_cast<int>((before & bit) != 0);
    };
    move(shown, kShown);
    move(busy, kBusy);
    move(failed, kFailed);
    move(needUpdate, kNeedUpdate);
    move(versionFileBusy, kVersionFileBusy);
    move(updateBusy, kUpdateBusy);
    move(undetermined, kUndetermined);
    move(notInstalled, kNotInstalled);
}

// ---- discovery ----

void KxUpdateManager::ResetSearchFolders() {
    m_scanner->ClearSearchFolders();
    m_scanner->ClearFoundFiles();
}

void KxUpdateManager::AddSearchFolders(const std::string& folders) { m_scanner->AddSearchFolders(folders); }

std::string KxUpdateManager::GetSearchFolders() const { return m_scanner->GetSearchFolders(); }

// ---- batch operations ----

void KxUpdateManager::AbortAll(bool onlyVisible) {
    ForgetDeferredEntry(nullptr);
    // A check under way would go on asking the packages it has not reached: an abort ends its questions too.
    if (m_pass) m_pass->AskNoMore();
    for (KxUpdateEntry* entry : m_entries)
        if ((!onlyVisible || entry->IsVisible()) && entry->IsBusy()) entry->Abort();
    // Whatever else is queued (a transfer no listed entry reaches) ends too; hidden entries keep theirs when only
    // the visible are aborted.
    if (!onlyVisible && m_queue) m_queue->AbortAll();
}

bool KxUpdateManager::UpdateAll(bool onlyVisibleAndEnabled, KxUpdateSource source) {
    for (KxUpdateEntry* entry : m_entries) {
        if (onlyVisibleAndEnabled && !entry->IsVisibleAndEnabled()) continue;
        if (!(entry->NeedsUpdate() || entry->IsNotInstalled()) || !entry->IsIdle()) continue;
        // The updater replaces itself last, once nothing else is downloading.
        if (IsSelfUpdateEntry(entry))
            SetDeferredEntry(entry);
        else
            entry->DoUpdate(source);
    }
    StartDeferredSelfUpdate();
    return true;
}

bool KxUpdateManager::StartDeferredSelfUpdate() {
    if (m_deferredEntryId == 0) return false;
    // A download whose digest is still to come is not over: its install has not begun.
    if (GetActiveDownloadCount() > 0 || GetUnfinishedDigests() > 0) return false;
    KxUpdateEntry* entry = FindEntryById(m_deferredEntryId);
    m_deferredEntryId = 0;
    if (!entry) return false;
    if (entry->NeedsUpdate() && entry->IsIdle() && IsSelfUpdateEntry(entry)) {
        entry->DoUpdate(kSourceNormal);
        return true;
    }
    return false;
}

void KxUpdateManager::SetDeferredEntry(KxUpdateEntry* entry) {
    m_deferredEntryId = entry ? entry->GetId() : 0;
    // The pump starts it once the queue is empty.
    if (entry) BridgeWorkBegan();
}

void KxUpdateManager::MarkDerivedFlagsDirty() {
    m_updatesPendingDirty = true;
    m_versionsPendingDirty = true;
    // An entry enabled, disabled or filtered out can end the wait for the versions the window's tick settles on.
    BridgeWorkBegan();
}

bool KxUpdateManager::HasWorkUnderWay() const {
    return m_pass || GetActiveDownloadCount() > 0 || GetUnfinishedInstallStarts() > 0 || !m_watchedInstalls.empty() ||
           GetUnfinishedDigests() > 0 || GetUnfinishedKeeps() > 0 || m_deferredEntryId != 0 || !m_changedIds.empty() ||
           m_entriesRemoved;
}

void KxUpdateManager::ForgetDeferredEntry(const KxUpdateEntry* entry) {
    if (!entry || entry->GetId() == m_deferredEntryId) m_deferredEntryId = 0;
}

bool KxUpdateManager::IsSelfUpdateEntry(const KxUpdateEntry* entry) const {
    return entry && entry->GetLocalLabel() == kSelfUpdateLabel;
}

// ---- polled flags ----

bool KxUpdateManager::CalcUpdatesPending(bool onlyVisibleAndEnabled) {
    m_updatesPending = std::any_of(m_entries.begin(), m_entries.end(), [&](const KxUpdateEntry* entry) {
        return (!onlyVisibleAndEnabled || entry->IsVisibleAndEnabled()) && entry->MayNeedUpdate();
    });
    return m_updatesPending;
}

bool KxUpdateManager::CalcVersionsPending(bool onlyVisibleAndEnabled) {
    // An entry without a version-file address has nothing to wait for, and one whose version file came and named
    // no version has had its answer; counting either would hold back every new-update notice for as long as such
    // a package is shown.
    m_versionsPending = std::any_of(m_entries.begin(), m_entries.end(), [&](const KxUpdateEntry* entry) {
        return (!onlyVisibleAndEnabled || entry->IsVisibleAndEnabled()) &&
               entry->GetResultCode() == KxUpdateEntry::ResultNoRemoteVersion &&
               entry->GetStatusCode() != KxUpdateEntry::StatusGotVersion && !entry->GetLocalVersionFileRemote().empty();
    });
    return m_versionsPending;
}

bool KxUpdateManager::GetUpdatesPending() {
    if (m_updatesPendingDirty) {
        CalcUpdatesPending(true);
        m_updatesPendingDirty = false;
    }
    return m_updatesPending;
}

bool KxUpdateManager::GetVersionsPending() {
    if (m_versionsPendingDirty) {
        CalcVersionsPending(true);
        m_versionsPendingDirty = false;
    }
    return m_versionsPending;
}

std::vector<std::string> KxUpdateManager::GetUpdatesAvailable() const {
    std::vector<std::string> lines;
    for (const KxUpdateEntry* entry : m_entries)
        if (entry->IsVisibleAndEnabled() && entry->NeedsUpdate())
            lines.push_back(entry->GetLocalLabel() + " - version " + entry->GetVersionFileProgramVersion());
    return lines;
}

std::string KxUpdateManager::GetUpdatesAvailableText() const {
    std::string text;
    for (const std::string& line : GetUpdatesAvailable()) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

// ---- settings ----

std::vector<std::string> KxUpdateManager::GetUnzipHelperCommand() const {
    if (m_unzipHelperPath.empty()) return {};
    std::vector<std::string> command{m_unzipHelperPath};
    std::string args = m_unzipHelperArgs;
    std::string word;
    while (KX_PopFirstToken(args, word, ' '))
        if (!word.empty()) command.push_back(word);
    return command;
}

std::string KxUpdateManager::GetDownloaderCommand() const {
    return m_customDownloader.empty() ? m_customBrowser : m_customDownloader;
}

std::string KxUpdateManager::GetDownloaderRole() const {
    return m_customDownloader.empty() ? "browser used as downloader" : "downloader";
}

void KxUpdateManager::SetDownloadFolderOptions(const std::string& folder, bool addDate, bool addVersion,
                                               bool /*allFilesToFolder*/) {
    m_downloadFolder = folder;
    m_addDateToFileName = addDate;
    m_addVersionToFileName = addVersion;
}

// ---- fingerprint of available updates ----

std::string KxUpdateManager::CalcAvailableUpdatesHash() {
    std::string text = "trovixhash";
    for (const KxUpdateEntry* entry : m_entries)
        if (entry->GetResultCode() == KxUpdateEntry::ResultNeedsUpdate)
            text += "|" + entry->GetLocalLabel() + ":" + entry->GetVersionFileProgramVersion();
    return m_sha->HashString(text, m_hashMode);
}

bool KxUpdateManager::DidAvailableUpdatesChange() {
    const std::string hash = CalcAvailableUpdatesHash();
    const bool changed = hash != m_lastAvailableUpdatesHash;
    m_lastAvailableUpdatesHash = hash;
    return changed;
}
