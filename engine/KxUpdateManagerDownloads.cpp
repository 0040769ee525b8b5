// The manager's side of the download queue: choosing the target file of a download, the two timer steps the
// window drives, the proxy settings and the download-name options.
#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/Globalbridge.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxDownloaderQueueManager.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/KxUpdateManagerInternal.h"
#include "util/Kxutils.h"
#include "util/Kxutils_win_mini.h"

namespace {

struct DownloadTarget {
    std::string path;
    bool reserved = false;                         // created empty for this download: the download may remove it
    std::shared_ptr<KxPartialDownload> partial{};  // written under a hidden name in the folder it is stored in
    bool failed = false;                           // no file could be made for it (told already)
};

// A fresh name from the address in the private temporary folder; a taken name gets a number before its
// extension ("setup_1.sh"), so what the file is stays readable from its name.
DownloadTarget TempTargetFromUrl(const std::string& url) {
    std::string folder = KX_GetTempFolderPath();
    if (folder.empty()) return {};
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return {KX_CreateExclusiveFileIn(folder, KX_SafeFileNameFromUrl(url)), true};
}

// An update stored into a folder is written there under a hidden partial name, whose lock says that it is still
// being written, and has its name only once it is whole and checked: a kill, a crash or a power cut leaves nothing
// under a name that looks like a finished download, and what it leaves is swept at the next run's first download here.
DownloadTarget PartialTarget(const std::string& folder, const std::string& name, const std::string& given,
                             const std::string& url, const KxUpdateEntry* entry) {
    const std::string label = entry ? entry->GetLocalLabel() : "";
    auto partial = std::make_shared<KxPartialDownload>();
    partial->folder = folder;
    partial->name = name;
    partial->given = given;
    std::string path;
    partial->lock.Reset(KX_MakeLockedPartial(folder, name, path).Release());
    if (!partial->lock.ok()) {
        const int error = errno;
        KxTellUnwritableFolder(label, folder,
                               "Could not create a file for " + KX_UrlForDisplay(url) + " in " + folder + ": " +
                                   std::strerror(error) + ".",
                               error);
        DownloadTarget none;
        none.failed = true;
        return none;
    }
    return {path, true, std::move(partial)};
}

// The path the user chose in the save dialog: written beside it under a partial name, and renamed over it once
// checked.
DownloadTarget GivenTarget(const std::string& given, const std::string& url, const KxUpdateEntry* entry) {
    std::string folder = KX_GetFolderPart(given);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = ".";
    return PartialTarget(folder, KX_GetFileNamePart(given), given, url, entry);
}

// Folder kinds 0 and 1 without a name: the download folder for methods 1 and 2, else a temporary name.
DownloadTarget FallbackTarget(const KxUpdateManager& manager, int methodCode, const std::string& url,
                              const KxUpdateEntry* entry) {
    std::string folder = manager.GetDownloadFolder();
    const bool toFolder = (methodCode == kMethodFolderAndRun || methodCode == kMethodFolderOnly) && !folder.empty();
    if (!toFolder || !entry) return TempTargetFromUrl(url);
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    std::string name =
        entry->MakeDownloadFileName(manager.GetAddVersionToFileName(), manager.GetAddDateToFileName(), true);
    // An address ending in '/' gives no name; the address's own safe name then stands in.
    if (name.empty()) name = KX_SafeFileNameFromUrl(url);
    // Its name is made once it is checked, never over an existing file of the user's: a taken name gets a number.
    return PartialTarget(folder, name, "", url, entry);
}

}  // namespace

bool KxUpdateManager::DownloadFile(int methodCode, int kind, const std::string& url, const std::string& localFile,
                                   int folderKind, KxUpdateEntry* entry, int64_t maxSize, const std::string& action) {
    if (!m_queue) return false;
    EnsureLibcurl();
    DownloadTarget target;
    switch (folderKind) {
        case kFolderFreshTempFile: target = {KX_CreateTempFile(), true}; break;
        case kFolderUniqueTempFromUrl: target = TempTargetFromUrl(url); break;
        case kFolderMemory: break;
        case kFolderGivenFile:
            // The user chose this path (and agreed to replace it): what is there stays until the download replaces
            // it, checked.
            if (!localFile.empty()) target = GivenTarget(localFile, url, entry);
            break;
        default: break;
    }
    if (target.failed) return false;
    if (folderKind == kFolderDownloadOrTemp || (target.path.empty() && folderKind != kFolderMemory))
        target = FallbackTarget(*this, methodCode, url, entry);
    if (target.path.empty() && folderKind != kFolderMemory) return false;
    // What downloads or keeps cut short left in the folder goes at this run's first download into it (its own partial
    // file is locked, and stays). Later ones only a download of this run could have left, which removes its own: one
    // look at a folder of thousands of files per run, not one per download of a batch.
    if (target.partial && m_sweptFolders.insert(target.partial->folder).second) {
        if (const int removed = KX_RemoveAbandonedPartials(target.partial->folder); removed > 0)
            LogMessage((entry ? entry->GetLocalLabel() : std::string()) + ": Removed " + std::to_string(removed) +
                           (removed == 1 ? " partial file" : " partial files") + " left in " + target.partial->folder +
                           " by downloads or keeps cut short.",
                       0);
    }

    auto* item = new KxDownloaderQueueItem(methodCode, kind, m_queue.get(), url, target.path, entry, action, maxSize);
    if (target.reserved) item->MarkOutputReserved();
    if (target.partial) item->SetPartial(std::move(target.partial));
    if (!m_queue->AddDownload(item, true)) return false;
    // The window's pump drives the transfer and its tick collects it.
    BridgeWorkBegan();
    return true;
}

bool KxUpdateManager::ProcessDownloadQueue() { return m_queue && m_queue->IterateAndProcessABit(); }

bool KxUpdateManager::UpdateDownloadStatus() {
    // A finished update's digest and a kept update's copy to another file system end here too, as their transfer did
    // (a digest or copy begun by a transfer that ends in this step is taken at a later one).
    const bool checked = FinishCheckedDigests() > 0;
    const bool kept = FinishKeptUpdates() > 0;
    return (m_queue && m_queue->UpdateChangedStatus()) || checked || kept;
}

void KxUpdateManager::SetProxySettings(bool useProxy, const std::string& proxyAddress, const std::string& proxyUser,
                                       const std::string& proxyPassword) {
    m_useProxy = useProxy;
    m_proxyAddress = proxyAddress;
    m_proxyUser = proxyUser;
    m_proxyPassword = proxyPassword;
}

const std::string& KxUpdateManager::GetDownloadFolder() const { return m_downloadFolder; }

bool KxUpdateManager::GetAddVersionToFileName() const { return m_addVersionToFileName; }

bool KxUpdateManager::GetAddDateToFileName() const { return m_addDateToFileName; }

bool KxUpdateManager::RemoveFromDownloadQueue(KxUpdateEntry* entry) {
    return m_queue && m_queue->RemoveItemOfEntry(entry);
}

int KxUpdateManager::GetActiveDownloadCount() const { return m_queue ? m_queue->GetItemCount() : 0; }
