// The manager's side of the download queue: choosing the target file of a download, the two timer steps the
// window drives, the proxy settings and the download-name options.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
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

// The path the user chose in the save dialog: written beside it under a partial name, and named there once checked,
// over the file the user agreed to replace only while it is still that file.
KxTransferTarget GivenTarget(const std::string& given, const KxFileStamp& agreed) {
    std::string folder = KX_GetFolderPart(given);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = given.empty() || given[0] != '/' ? "." : "/";
    return {KxTransferTarget::Partial, folder, KX_GetFileNamePart(given), given, agreed};
}

// Folder kinds 0 and 1 without a name: the download folder for methods 1 and 2, else the address's name in the private
// temporary folder.
KxTransferTarget FallbackTarget(const KxUpdateManager& manager, int methodCode, const std::string& url,
                                const KxUpdateEntry* entry) {
    std::string folder = manager.GetDownloadFolder();
    const bool toFolder = (methodCode == kMethodFolderAndRun || methodCode == kMethodFolderOnly) && !folder.empty();
    if (!toFolder || !entry) return {KxTransferTarget::TempNamed, "", KX_SafeFileNameFromUrl(url), ""};
    if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    std::string name =
        entry->MakeDownloadFileName(manager.GetAddVersionToFileName(), manager.GetAddDateToFileName(), true);
    // An address ending in '/' gives no name; the address's own safe name then stands in.
    if (name.empty()) name = KX_SafeFileNameFromUrl(url);
    // Its name is made once it is checked, never over an existing file of the user's: a taken name gets a number.
    return {KxTransferTarget::Partial, folder, name, ""};
}

// Makes the file `name` in folder, exclusively and open for writing; "" (errno) when it cannot, and the folder goes.
std::string MakeFileIn(const std::string& folder, const std::string& name, KxFd& fd) {
    if (folder.empty()) return "";
    const std::string path = folder + "/" + name;
    fd.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.ok()) return path;
    const int error = errno;
    ::rmdir(folder.c_str());
    errno = error;
    return "";
}

// A file of the private temporary folder, made exclusively and open for writing: the address's name in a folder of its
// own, or a fresh name. The installer or the unpacker sees the update's own name ("<folder>/setup.sh"), and no number
// of downloads of one name waiting there at once runs out of names. `folder` gives the folder (TakeDownloadFolder).
std::string MakeTempFile(const KxTransferTarget& target, KxFd& fd, const std::function<std::string()>& folder) {
    if (target.kind == KxTransferTarget::FreshTemp) {
        const std::string path = KX_CreateTempFile();
        if (!path.empty()) fd.Reset(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        return fd.ok() ? path : "";
    }
    const std::string name = KX_SafeFileName(target.name);
    const std::string path = MakeFileIn(folder(), name, fd);
    // A folder made ahead that went meanwhile (the temporary folder was removed and made again): one made now.
    return !path.empty() || errno != ENOENT ? path : MakeFileIn(KX_MakeDownloadFolder(), name, fd);
}

}  // namespace

void KxUpdateManager::AskForDownloadFolders() {
    if (!m_installStarter) return;
    // As many as the transfers waiting may take (within bounds): an "Update all" starts dozens in a step.
    constexpr size_t kFewest = 16;
    constexpr size_t kMost = 1024;
    const size_t wanted = std::clamp<size_t>(static_cast<size_t>(GetActiveDownloadCount()), kFewest, kMost);
    const size_t coming = m_installStarter->FoldersComing();
    if (coming >= wanted / 2) return;
    const std::string temp = KX_GetTempFolderPath();
    if (temp.empty()) return;
    m_installStarter->AskForFolders(temp, wanted - coming);
    // The window's tick takes the job back.
    BridgeWorkBegan();
}

std::string KxUpdateManager::TakeDownloadFolder() {
    std::string folder = m_installStarter ? m_installStarter->TakeFolder() : std::string();
    AskForDownloadFolders();
    return folder.empty() ? KX_MakeDownloadFolder() : folder;
}

bool KxUpdateManager::MakeTransferFile(KxDownloaderQueueItem& item) {
    const KxTransferTarget& target = item.Target();
    const KxUpdateEntry* entry = FindEntryById(item.GetEntryId());
    const std::string label = entry ? entry->GetLocalLabel() : "";
    if (target.kind != KxTransferTarget::Partial) {
        KxFd fd;
        const std::string path = MakeTempFile(target, fd, [this] { return TakeDownloadFolder(); });
        if (path.empty()) {
            const int error = errno;
            const std::string folder = KX_GetTempFolderPath();
            item.Fail(KxFailure::DiskError(error, folder),
                      std::string(std::strerror(error)) + " creating a file in the temporary folder " + folder);
            return false;
        }
        item.SetTempFile(path, std::move(fd));
        return true;
    }
    // A folder at the path chosen in the save dialog is no file to replace: nothing is fetched for it.
    if (struct stat st{}; !target.given.empty() && ::stat(target.given.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        item.Fail(KxFailure::Disk("The name is a folder, not a file.", target.given), target.given + " is a folder");
        return false;
    }
    // What downloads or keeps cut short left in the folder goes at this run's first download into it (its own partial
    // file is locked, and stays). Later ones only a download of this run could have left, which removes its own: one
    // look at a folder of thousands of files per run, not one per download of a batch.
    if (m_sweptFolders.insert(target.folder).second) {
        if (const int removed = KX_RemoveAbandonedPartials(target.folder); removed > 0)
            LogMessage(label + ": Removed " + std::to_string(removed) +
                           (removed == 1 ? " partial file" : " partial files") + " left in " + target.folder +
                           " by downloads or keeps cut short.",
                       0);
    }
    // An update stored into a folder is written there under a hidden partial name, whose lock says that it is still
    // being written, and has its name only once it is whole and checked: a kill, a crash or a power cut leaves nothing
    // under a name that looks like a finished download, and what it leaves is swept at the next run's first download
    // here.
    auto partial = std::make_unique<KxPartialDownload>();
    partial->file = KxPartialFile(target.folder, target.name);
    if (!partial->file.ok()) {
        const int error = errno;
        item.Fail(KxFailure::DiskError(error, target.folder),
                  std::string(std::strerror(error)) + " creating a file in " + target.folder);
        return false;
    }
    partial->name = target.name;
    partial->given = target.given;
    partial->agreed = target.agreed;
    item.SetPartial(std::move(partial));
    return true;
}

bool KxUpdateManager::DownloadFile(int methodCode, int kind, const std::string& url, const std::string& localFile,
                                   int folderKind, KxUpdateEntry* entry, int64_t maxSize, const std::string& action,
                                   const KxFileStamp& agreed) {
    if (!m_queue) return false;
    EnsureLibcurl();
    // Only where the file goes is settled here: the file itself is made when the transfer starts.
    KxTransferTarget target;
    switch (folderKind) {
        case kFolderFreshTempFile: target.kind = KxTransferTarget::FreshTemp; break;
        case kFolderUniqueTempFromUrl:
            target = {KxTransferTarget::TempNamed, "", KX_SafeFileNameFromUrl(url), ""};
            break;
        case kFolderMemory: break;
        case kFolderGivenFile:
            // The user chose this path: what is there stays until the download, checked, replaces what the user
            // agreed to replace, or takes the next number.
            if (!localFile.empty()) target = GivenTarget(localFile, agreed);
            break;
        default: break;
    }
    if (folderKind == kFolderDownloadOrTemp || (target.kind == KxTransferTarget::Memory && folderKind != kFolderMemory))
        target = FallbackTarget(*this, methodCode, url, entry);
    auto* item =
        new KxDownloaderQueueItem(methodCode, kind, m_queue.get(), url, std::move(target), entry, action, maxSize);
    const bool ownFolder = item->Target().kind == KxTransferTarget::TempNamed;
    if (!m_queue->AddDownload(item, true)) return false;
    // Its folder is made ahead, while the transfers of a batch wait for their turn.
    if (ownFolder) AskForDownloadFolders();
    // The window's pump drives the transfer and its tick collects it.
    BridgeWorkBegan();
    return true;
}

bool KxUpdateManager::ProcessDownloadQueue() { return m_queue && m_queue->IterateAndProcessABit(); }

bool KxUpdateManager::UpdateDownloadStatus() {
    // A finished update's digest and a kept update's copy to another file system end here too, as their transfer did
    // (a digest or copy begun by a transfer that ends in this step is taken at a later one), as many as one step takes:
    // the answers first, since an answer may hand its update on to be kept.
    const KxPassStep step;
    const bool checked = FinishCheckedDigests(&step) > 0;
    const bool kept = FinishKeptUpdates(&step) > 0;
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
