// One package the updater knows: its update-description file flattened into a key map, its status machine
// (check, version request, version comparison, redirects, finished downloads, abort) and its install actions.
// Entries are created, owned and deleted by KxUpdateManager; everything runs on the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Globalbridge.h"
#include "engine/Tstrstrmap.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_win_mini.h"

class KxUpdateManager;
class TiXmlNode;
class TiXmlElement;
struct XmlReadProblem;

// What a queued download is for; travels with the download and comes back to DownloadFinished.
enum KxDownloadKind : int {
    kDownloadVersionFile = 0,  // the remote version-information file
    kDownloadUpdateFile = 1,   // an update file to act on (run / unzip)
    kDownloadStoreOnly = 2,    // a file to store only
};

// Where KxUpdateManager::DownloadFile puts the downloaded file.
enum KxDownloadFolderKind : int {
    kFolderDownloadOrTemp = 0,  // the download folder (methods 1 and 2) or a temporary name from the URL
    kFolderGivenFile = 1,       // the local file the caller gives, replaced once the download is whole and checked
    kFolderUniqueTempFromUrl = 2,
    kFolderFreshTempFile = 3,
    kFolderMemory = 4,  // no file: the bytes are kept in memory and handed to the entry
};

// Install-handling choices of the options (KxUpdateManager::GetUpdateMethod).
enum KxUpdateMethod : int {
    kMethodTempAndRun = 0,
    kMethodFolderAndRun = 1,
    kMethodFolderOnly = 2,
    kMethodOpenAddress = 3,
    kMethodOpenWebPage = 4,
    kMethodManual = 5,
};

// Where DoUpdate takes the update from.
enum KxUpdateSource : int {
    kSourceNormal = 0,
    kSourceWeb = 1,          // never the package's own archive
    kSourceLocalPackage = 2  // the package's own archive when there is one
};

// What became of starting an install program: it runs, it could not be started, or it was handed to the
// manager's background starter, which tells the entry later (KxUpdateManager::FinishStartedInstalls).
enum class KxInstallStart { Started, Failed, Pending };

// A file as stat saw it: device, inode, size, both times in nanoseconds since 1970, and its type and permission bits
// (st_mode). A size of -1 stands for none.
struct KxFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    uint32_t mode = 0;
    bool operator==(const KxFileStamp&) const = default;
};
// The regular file at `path` now; none when there is no regular file there.
KxFileStamp KxStampOfFile(const std::string& path);
// Whatever is at `path` now, a link as itself (never followed); none when nothing is there.
KxFileStamp KxStampOfName(const std::string& path);

// Where a transfer's file is to be made when the transfer starts.
struct KxTransferTarget {
    enum Kind {
        Memory,     // no file
        FreshTemp,  // a fresh name in the private temporary folder
        TempNamed,  // the address's name in the private temporary folder, a number added when it is taken
        Partial,    // a hidden partial file in `folder`, to be named `name` there or `given`, the path the user
                    // chose (KxPartialDownload)
    };
    Kind kind = Memory;
    std::string folder;
    std::string name;
    std::string given;
    // What the user agreed to replace at `given`; none when nothing was there (KxPartialDownload).
    KxFileStamp agreed{};
};

// An update downloaded into the folder it is stored in: it is written under a hidden partial name there
// (KxPartialFile) and gets its name only once it is whole and its check allowed it; a refused one goes under its
// partial name. The partial file (its path, descriptor and lock) is moved from holder to holder: the transfer, the
// finished update, the digest's job, the keep's job, until the name is given (KxPartialFile::Commit) or the file
// removed.
struct KxPartialDownload {
    KxPartialFile file;
    std::string name;   // the name it is to have in its folder, a number added when that is taken; or
    std::string given;  // the path the user chose, which it takes in one step that replaces nothing; or
    // the file the user agreed to replace at `given`, as it was when the dialog answered, which it replaces only while
    // it is still that file. None when nothing was there. Anything else at `given` stays: the next number then.
    KxFileStamp agreed;
};

// Why a package's check or update failed, in a few words ("The server answered 404 Not Found.", "The folder is
// full."), what refused it (its kind), and where: the address it came from (without credentials), or the folder it was
// to go to; never a file of the private temporary folder or a partial file, which are gone or never were the user's.
// Made by the makers named after their kind; "" for `why` means nothing failed. `key`: the words of `why` that say
// what happened, those before its first colon or semicolon ("Not run", "SHA-256 did not match"), else all of it.
struct KxFailure {
    FailureKind kind = FailureKind::None;
    std::string why;
    std::string place;
    std::string key;

    static KxFailure Network(std::string why, std::string address);
    static KxFailure Disk(std::string why, std::string folder);
    // A write that failed with `error`: "The folder is full.", "The folder could not be written: Permission denied."
    static KxFailure DiskError(int error, std::string folder);
    static KxFailure Trust(std::string why, std::string address);
    static KxFailure Digest(std::string why, std::string place);
    static KxFailure AtStart(std::string why, std::string place);
};

// A write to the disk that failed with `error`, in a few words: "The folder is full.", "The folder could not be
// written: Permission denied."
std::string KX_DiskFailureReason(int error);

// What arrived for a download, as its last answer tells (KxDownloaderQueueItem::Arrived): the update's kind, the name
// it is stored under and the name shown come from it (KindOfArrivedUpdate).
struct KxArrivedFile {
    bool answered = false;    // false when nothing is known of it: the package's own archive, a transfer that failed
    std::string name;         // KX_ArrivedFileName: "" when neither the server nor the address names a file
    std::string contentType;  // as the server gave it; "" for none
    std::string head;         // the first bytes (kProgramHeadBytes at most)
};

// A finished download of an update file, as the entry takes it on: stored only, or acted on as `action` says. Moved
// along with its partial file.
struct KxFinishedUpdate {
    bool stored = false;
    std::string url;
    std::string file;  // the update, when it is no partial file (the private temporary folder, the package's own)
    std::string action;
    std::unique_ptr<KxPartialDownload> partial{};  // none when the file is in the private temporary folder
    KxFailure failure{};                           // of a transfer that failed
    KxArrivedFile arrived{};                       // of a transfer that brought it
    // The digest thread's answer: the SHA-256 (lower-case hex, "" when the file could not be read), and whether the
    // file changed while it was computed, so that the answer says nothing of it; or whether it was gone by the time
    // the answer was taken (another program removed it, or its folder), which is no change of its bytes.
    std::string digest{};
    bool changed = false;
    bool gone = false;
    // Where the update is now.
    const std::string& Path() const { return partial ? partial->file.Path() : file; }
};

// Why a version check failed when the answer could not be read as a version file.
inline constexpr const char* kNotAVersionFile = "The answer is not a version file.";
// Why a download failed whose file was gone before its SHA-256 was taken, or before it was kept or named (another
// program removed it, or its folder).
inline constexpr const char* kRemovedBeforeChecked =
    "The downloaded file was removed by another program before it could be checked.";

inline constexpr int kMaxVersionFileBytes = 1600;
inline constexpr int64_t kMaxUpdateFileBytes = 64000000;
// Redirects of the version-information file followed per check.
inline constexpr int kMaxVersionFileRedirects = 11;
// The updater's own package: always updated last.
inline constexpr const char* kSelfUpdateLabel = "Trovix Program";

// A text most entries never set: one pointer while empty instead of a whole string.
class KxRareText {
public:
    KxRareText& operator=(const std::string& text);
    bool empty() const { return !m_text; }
    void clear() { m_text.reset(); }
    const std::string& str() const;
    operator const std::string&() const { return str(); }

private:
    std::unique_ptr<std::string> m_text;
};

class KxUpdateEntry {
public:
    enum StatusCode : int {
        StatusInitial = 0,
        StatusNeedsCheck = 1,
        StatusGetVersionFailed = 2,
        StatusGetUpdateFailed = 6,
        StatusUpdateFailed = 7,
        StatusRetrievingVersion = 8,
        StatusRetrievingUpdate = 9,
        StatusInstallingUpdate = 10,
        StatusGotVersion = 11,
        StatusGotUpdateFile = 12,
        StatusExecutedUpdate = 13,
        StatusAborted = 14,
    };
    enum ResultCode : int {
        ResultNewerInstalled = 0,
        ResultNeedsUpdate = 1,
        ResultUpToDate = 2,
        ResultNoRemoteVersion = 3,
        ResultVersionError = 4,
    };

    explicit KxUpdateEntry(KxUpdateManager* manager);
    ~KxUpdateEntry();
    KxUpdateEntry(const KxUpdateEntry&) = delete;
    KxUpdateEntry& operator=(const KxUpdateEntry&) = delete;

    // Process-wide, never reused: what queued downloads and the deferred self-update remember instead of a pointer.
    uint64_t GetId() const { return m_id; }
    // The entry's place in the manager's list, kept by the manager.
    int GetListIndex() const { return m_listIndex; }
    void SetListIndex(int index) { m_listIndex = index; }
    KxUpdateManager* GetManager() const { return m_manager; }

    // ---- key map (exact, case-sensitive keys) ----
    std::string GetValue(const std::string& key, const std::string& def = "") const;
    void SetValue(const std::string& key, const std::string& value);
    int GetIntValue(const std::string& key, int def) const;
    void SetIntValue(const std::string& key, int value);
    const Tstrstrmap& GetKeyMap() const { return m_keys; }
    // A relative path is taken relative to the description file's folder.
    std::string ResolvePath(const std::string& path) const;

    std::string GetLocalVersion() const { return GetValue("Local.Version"); }
    std::string GetLocalVersionFileRemote() const { return GetValue("Local.VersionFileRemote"); }
    std::string GetLocalLabel() const { return GetValue("Local.Label"); }
    std::string GetLocalUpdateFile() const { return GetValue("Local.UpdateFile"); }
    std::string GetLocalWebPage() const { return GetValue("Local.WebPage"); }
    std::string GetLocalUpdateMethod() const { return GetValue("Local.UpdateMethod"); }
    std::string GetLocalUpdateVisit() const { return GetValue("Local.UpdateVisit"); }
    std::string GetLocalBaseDirectory() const { return GetValue("Local.BaseDirectory"); }
    std::string GetLocalInstallDirectory() const { return GetValue("Local.InstallDirectory"); }
    std::string GetLocalSignalForUpdate() const { return GetValue("Local.SignalForUpdate"); }
    std::string GetLocalCloseForUpdate() const { return GetValue("Local.CloseForUpdate"); }
    std::string GetWebPageOrVisit() const;
    std::string GetLocalIconFile() const { return ResolvePath(GetValue("Local.IconFile")); }
    std::string GetVersionFileProgramVersion() const { return GetValue("VersionFile.Program_Version"); }
    std::string GetReleaseYearText() const { return GetValue("VersionFile.Program_Release_Year"); }
    std::string GetReleaseMonthText() const { return GetValue("VersionFile.Program_Release_Month"); }
    std::string GetReleaseDayText() const { return GetValue("VersionFile.Program_Release_Day"); }
    int GetReleaseYear() const { return GetIntValue("VersionFile.Program_Release_Year", 1970); }
    int GetReleaseMonth() const { return GetIntValue("VersionFile.Program_Release_Month", 1); }
    int GetReleaseDay() const { return GetIntValue("VersionFile.Program_Release_Day", 1); }
    std::string GetOverrideUpdateFile() const { return GetValue("VersionFile.Overide_UpdateFile"); }
    std::string GetOverrideWebPage() const { return GetValue("VersionFile.Overide_WebPage"); }
    std::string GetOverrideVersionFileRemote() const { return GetValue("VersionFile.Overide_VersionFileRemote"); }
    bool HasUpdateFile() const { return !GetLocalUpdateFile().empty(); }

    void SetLocalUpdateFile(const std::string& v) { SetValue("Local.UpdateFile", v); }
    void SetLocalWebPage(const std::string& v) { SetValue("Local.WebPage", v); }
    void SetLocalVersionFileRemote(const std::string& v) { SetValue("Local.VersionFileRemote", v); }

    // ---- members ----
    const std::string& GetFilePath() const { return m_filePath; }
    std::string GetFileDirectory() const;
    const std::string& GetCanonicalPath() const { return m_canonicalIsFilePath ? m_filePath : m_canonicalPath; }
    const std::string& GetFileKey() const { return m_fileKey; }
    void SetFilePath(const std::string& path);  // also sets the canonical path
    void SetFileKey(const std::string& key) { m_fileKey = key; }
    // The zipped package's own path: this, not the unpacked copy, names the package in the disabled list.
    std::string GetDisabledListPath() const;

    int GetStatusCode() const { return m_statusCode; }
    const std::string& GetStatusText() const { return m_statusText; }
    int GetResultCode() const { return m_resultCode; }
    int GetProgressPercent() const { return m_progressPercent; }
    int GetLastDownloadType() const { return m_lastDownloadType; }
    void SetLastDownloadType(int type) {
        m_lastDownloadType = type;
        Recount();
    }
    // Raising the flag also tells the manager, which lists the entries that changed since the window last asked.
    void SetChanged(bool changed);
    bool IsChanged() const { return m_changed; }
    bool TakeChanged() {
        const bool was = m_changed;
        m_changed = false;
        return was;
    }
    void SetVisible(bool visible) {
        m_visible = visible;
        Recount();
    }
    void SetMarkedForDeletion(bool marked) { m_markedForDeletion = marked; }
    bool IsMarkedForDeletion() const { return m_markedForDeletion; }
    bool IsUnpackedPackage() const { return m_unpackedPackage; }
    void SetUnpackedPackage(bool v) { m_unpackedPackage = v; }
    void SetNotInstalled(bool v) {
        m_notInstalled = v;
        Recount();
    }
    void SetLocalInstallFile(const std::string& path) { m_localInstallFile = path; }
    bool HasLocalInstallFile() const { return !m_localInstallFile.empty(); }
    const std::string& GetLocalInstallFile() const { return m_localInstallFile; }
    bool IsDescriptionParsed() const { return m_descriptionParsed; }
    bool IsRemoteVersionKnown() const { return m_remoteVersionKnown; }
    int GetUpdateMethod() const;  // the manager's install-handling choice

    // ---- predicates ----
    bool IsIdle() const;
    bool IsBusy() const { return !IsIdle(); }
    bool IsAborted() const { return m_statusCode == StatusAborted; }
    bool IsFailed() const;
    bool MayNeedUpdate() const;
    bool NeedsUpdate() const;
    bool IsInstalled() const { return !m_notInstalled; }
    bool IsNotInstalled() const { return m_notInstalled; }
    bool IsVersionUndetermined() const {
        return m_resultCode == ResultNoRemoteVersion || m_resultCode == ResultVersionError;
    }
    bool IsVersionKnown() const { return m_resultCode >= ResultNewerInstalled && m_resultCode <= ResultUpToDate; }
    bool IsVisible() const { return m_visible; }
    bool IsEnabled() const { return m_enabled; }
    bool IsVisibleAndEnabled() const { return m_visible && m_enabled; }
    bool IsBusyWithVersionFile() const { return IsBusy() && m_lastDownloadType == 1; }
    bool IsBusyWithUpdate() const { return IsBusy() && m_lastDownloadType == 0; }
    // The entry's part in the manager's counts (KxEntryCounts::Bit): none unless it is shown and enabled.
    unsigned CountState() const;
    // While the entry is in the manager's list, the manager counts it: each change of its part is told.
    void StartCounting();
    void StopCounting();

    // ---- loading the description file ----
    void Reset();
    bool LoadLocalFileInfo();
    // `problem`, when given, gets why the file could not be read, for the user.
    bool LoadXmlFile(const std::string& path, const std::string& section, const std::string& prefix,
                     XmlReadProblem* problem = nullptr);
    // The same for a version file's text in memory, whole (no section); name stands for the file in the log's line
    // when it is no version file.
    bool LoadXmlText(std::string text, const std::string& name, const std::string& prefix);
    bool FlattenXmlNode(const TiXmlNode* node, const std::string& currentPath, const std::string& section,
                        const std::string& prefix, bool inSection);
    bool UnpackZippedPackage(const std::string& archivePath);

    // Stores the flag and adds the package to / removes it from the manager's disabled list.
    void SetEnabled(bool enabled);

    // ---- status machine ----
    void SetStatusText(const std::string& text, int level);
    void SetStatusCode(int code) {
        m_statusCode = code;
        // The row no longer shows the failure its news told of.
        if (code != StatusGetVersionFailed && code != StatusGetUpdateFailed && code != StatusUpdateFailed)
            m_failureNews.reset();
        // The entry has moved on: a digest or a keep still under way leaves its row alone when it ends.
        m_awaitedTicket = 0;
        Recount();
    }
    void SetResultCode(int code);
    void SetProgressPercent(int percent);
    void ResetProgress() { SetProgressPercent(0); }
    void SetVersionState(bool retrieving, bool ok);
    void SetUpdateDownloadState(bool retrieving, bool ok);
    void SetInstallState(bool installing, bool ok);
    // The update handed to the manager's keeper (`ticket` names that keep): the row says "retrieving update" until
    // the keep ends, then "got update file", or "get update failed" when it could not be kept; unless the entry
    // has moved on meanwhile (any change of its status).
    void BeginKeep(uint64_t ticket) {
        m_awaitedTicket = ticket;
        m_stoppableUpdate.clear();
    }
    void EndKeep(uint64_t ticket, bool kept) {
        if (Awaits(ticket)) SetUpdateDownloadState(false, kept);
    }
    // The finished update handed to the manager's digest thread (`ticket` names that check): the row says
    // "retrieving update" until the answer comes, which DigestChecked takes on as the finished download would have
    // been taken on at once; unless the entry has moved on meanwhile (any change of its status).
    void BeginDigest(uint64_t ticket) { m_awaitedTicket = ticket; }
    // Whether the row still waits for the digest or keep of that ticket.
    bool Awaits(uint64_t ticket) const { return ticket != 0 && ticket == m_awaitedTicket; }
    // The address of the update whose digest, or naming to be run or unpacked, the row waits for: what a rescan that
    // replaces the entry stops. "" for none (a keep of an update that no install action takes goes on: it is the
    // user's).
    std::string UpdateAwaited() const { return m_awaitedTicket != 0 ? m_stoppableUpdate.str() : std::string(); }
    // The update with its digest's answer (`digest`, `changed`): it is run, unpacked, kept or refused now; one that
    // changed while its digest was computed is refused as one whose digest does not match.
    void DigestChecked(KxFinishedUpdate update);
    // The update to be run or unpacked that the keeper named in the download folder (`named`, "" when it could not
    // be: it is gone, and that was told): it starts now, unless the entry has moved on since.
    void EndNamingForInstall(uint64_t ticket, const std::string& named, const std::string& action,
                             const std::string& kindName);
    // The news of the entry's last failure (its version check, its download or its install) while its row shows that
    // failure; nullptr otherwise. The window shows it in the status bar when the row is selected.
    const FileNews* GetFailureNews() const { return m_failureNews.get(); }
    // Tells that the version check failed, by the package, with the address asked (the failure's place, without
    // credentials) and why in a few words, through BridgeTellCheckFailed; and keeps it for the row. Called once the
    // row shows the failure. Every failure of a package reaches the window through its entry, as one of these.
    void TellCheckFailed(const KxFailure& failure);
    // Tells a failure of the package's download or install through BridgeTellFile, by the package, and keeps it for
    // the row (`keep`: the row shows this failure; a keep that ended after the entry moved on is told all the same,
    // but the row says something else by then). Called once the row shows the failure, so that a batch counts it.
    void TellFailure(const KxFailure& failure, bool keep = true);
    // The same for an update whose entry is gone (a rescan replaced it): told by the package's label, kept by no row.
    static void TellFailureOfGone(const std::string& label, const KxFailure& failure);
    // An install program of the update that could not be started (`failure` says what it was for, "Tool: Could not
    // start the installer"; `program` and the errno of its start say why): the log has it at once, and the install's
    // end tells it by the package (EndInstallStart).
    void NoteStartFailure(const std::string& failure, const std::string& program, int error);
    // The start of the update's install program is over: the row says "executed update", or "update failed" and
    // its failure is told ("Could not start the installer: Permission denied.").
    void EndInstallStart(bool started);
    void InitResultAfterLoad();
    void ClearRemoteVersion() { SetValue("VersionFile.Program_Version", ""); }
    void ClearOverrides();
    void ReleaseDeferredSelfUpdate();
    int GetRedirectCount() const { return m_redirectCount; }
    void IncrementRedirectCount() { ++m_redirectCount; }

    bool Check();
    bool RequestVersion();
    bool RecheckVersion();
    bool UpdateNow(KxUpdateSource source);
    bool VisitWebPage();
    void Abort();
    int CompareVersions();
    bool ParseVersionFile(const std::string& file);
    // A version file received into memory; url names it in an error line.
    bool ParseVersionText(std::string text, const std::string& url);
    // `partial`: the update was written under a hidden name in the folder it is stored in (see KxPartialDownload);
    // `failure`: why the transfer failed, and where.
    bool DownloadFinished(int methodCode, int kind, bool ok, const std::string& url, const std::string& localFile,
                          const std::string& action, std::unique_ptr<KxPartialDownload> partial = nullptr,
                          KxFailure failure = {}, KxArrivedFile arrived = {});
    // The same for a download received into memory: the log names the address, as there is no file.
    bool DownloadFinishedInMemory(int kind, bool ok, const std::string& url, std::string bytes, KxFailure failure = {});
    std::string GetReleaseDateString(bool formatted, bool compact) const;

    // ---- install actions ----
    bool DoUpdate(KxUpdateSource source);
    // Stores the update at targetPath, the path chosen in the save dialog; `agreed`: the file there that the user
    // agreed to replace, as it was when the dialog answered (KxStampOfName), none when nothing was there. Nothing else
    // there is replaced: a name taken meanwhile gives the next number.
    bool DownloadAndStore(const std::string& address, const std::string& targetPath, bool useDownloader,
                          const KxFileStamp& agreed = {});
    std::string MakeDownloadFileName(bool addVersion, bool addDate, bool addPackageName) const;
    // The name a file that came as `fileName` is stored under in the download folder: with the package's name, the
    // version and the release date as asked, its extension kept whole ("x.tar.gz" as "tool_x_v20_d20260101.tar.gz");
    // "" for no name.
    std::string MakeDownloadFileName(const std::string& fileName, bool addVersion, bool addDate,
                                     bool addPackageName) const;
    std::string GetInstallTargetDirectory();
    bool RunUnzipInstall(const std::string& archivePath, const std::string& targetFolder);
    // The queue says, before handing a result over, whether every request of that transfer (every redirect
    // included) went over https, and whether each went straight to this machine, with no proxy in between.
    void SetTransferTrust(bool secure, bool fromThisMachine) {
        m_transferSecure = secure;
        m_transferFromThisMachine = fromThisMachine;
    }
    // The folder the package lives in: a zipped package's archive folder, not the folder it was unpacked into.
    std::string GetPackageDirectory() const;
    // An update of the package `label` stored in a folder: the log says where and how far it was checked
    // (`verified`), the status bar (and a notice, with `notice`) where, and in a few words when nothing verified it
    // (`brief`). Told by the keep that named it too, when the entry may be gone.
    static void TellStored(const std::string& label, const std::string& localFile, const std::string& verified,
                           const std::string& brief, bool notice);

private:
    bool HandleVersionFile(bool ok, const std::string& localFile, const std::string& url, const KxFailure& failure);
    bool HandleVersionText(bool ok, std::string text, const std::string& url, const KxFailure& failure);
    // The row says "get version failed" for the version file asked at url, and the news tells why (`failure.why`) by
    // the package and that address.
    void FailVersionCheck(const std::string& url, const KxFailure& failure);
    // Before and after the version file's keys are read: the digest and trust of the chain, then the status,
    // the comparison, the overrides and the redirect.
    void BeginVersionFile();
    bool SettleVersionFile(bool parsed);
    void FollowRedirect(const std::string& next);
    void FailRedirectLoop(const std::string& next);
    // A finished update file: handed to the digest thread when its version file names a SHA-256 (HandleUpdateFile
    // or HandleStoredFile follow at DigestChecked), else taken on at once.
    void HandleFinishedUpdate(KxFinishedUpdate update, bool ok);
    void TakeOnFinishedUpdate(KxFinishedUpdate update, bool ok);
    void HandleStoredFile(bool ok, KxFinishedUpdate update);
    void HandleUpdateFile(bool ok, KxFinishedUpdate update);
    // An update that no install action takes, or that is not what its action takes (`notRun`: why it did not run,
    // "latest is not a program"; "" for none): kept for the user, checked as CheckUpdateFileForUser checks it.
    void KeepForUser(KxFinishedUpdate update, const std::string& notRun);
    // A web page that came where an update to be run or unpacked was awaited: removed, nothing run, and told.
    void RefuseWebPage(const KxFinishedUpdate& update);
    // The line that says where a kept or stored update went says so when it is a web page.
    void NoteWebPage(const KxFinishedUpdate& update, std::string& verified, std::string& brief) const;
    // Runs or unpacks a checked update (`action`); one written under a partial name in the download folder is handed
    // to the keeper to be named there first, and starts from the keeper's answer (EndNamingForInstall).
    void InstallCheckedUpdate(KxFinishedUpdate update, const std::string& kindName, bool disposable);
    // Starts the update at localFile as `action` says; the row says how that went, or that the start was handed on.
    // `kindName`: the name its kind is read from (UpdateFileRules.h); `url`: the address it came from, by which a
    // `disposable` one (in the private temporary folder) is shown.
    void StartInstall(const std::string& action, const std::string& localFile, const std::string& kindName,
                      bool disposable, const std::string& url);
    // Where a failure of this update points the user: the folder it was to be stored in, else the address it came
    // from (without credentials).
    std::string FailedUpdatePlace(const KxFinishedUpdate& update) const;
    // Tells that the transfer of the update failed, by the package, with its reason and where.
    void TellTransferFailed(const KxFinishedUpdate& update);
    // A start of the update that failed before any program ran: `logLine` to the log now, and where (`place`) and
    // why in a few words for the install's end to tell.
    void FailStart(const std::string& logLine, const std::string& place, const std::string& why);
    // A path as a failure of the install under way names it: a file of the private temporary folder by the address
    // the update came from, any other as it is.
    std::string ShownPath(const std::string& file) const;
    // Removes a downloaded update that may not be installed (`install`) or kept for the user, and logs why (`why`)
    // and that it was removed.
    void RefuseUpdateFile(const std::string& url, const std::string& localFile, const std::string& why,
                          bool install = true);
    // The file against the version file's SHA-256: None when it names none. One that differs, or that changed while
    // its digest was computed, is refused, and `brief` says so in a few words ("SHA-256 did not match; the file was
    // removed."); one that was gone before its digest was taken counts as differing, and `brief` says that it was
    // removed (kRemovedBeforeChecked).
    enum class DigestMatch { None, Matches, Differs };
    DigestMatch MatchDigest(const KxFinishedUpdate& update, bool install, std::string& brief);
    // An update that no install action takes stays for the user, who may start it by hand: one that fails the
    // version file's digest goes at once (false, the log says why and `verified` says it in a few words for the
    // notice: "SHA-256 did not match; the file was removed."); any other stays, and `verified` says how far it was
    // checked and, unchecked, how it came, for the line that says where it is ("it was not verified (...); it came
    // over plain http").
    // `brief` says it in a few words for the status bar and the notice when nothing verified it ("Not verified; it
    // came over plain http."), and is "" for a verified one.
    bool CheckUpdateFileForUser(const KxFinishedUpdate& update, std::string& verified, std::string& brief);
    KxInstallStart RunUpdateFile(const std::string& localFile, const std::string& kindName, bool removeAfterwards);
    KxInstallStart UnzipUpdateFile(const std::string& localFile, const std::string& kindName, bool removeAfterwards);
    // `handOver`: the start may go to the manager's background starter.
    KxInstallStart StartUnzipInstall(const std::string& archivePath, const std::string& targetFolder,
                                     bool removeArchive, bool handOver);
    // Whether the update may run or be unpacked; a refused one is gone, the log says why, and `refused` says it in a
    // few words, by the trust rule or the digest.
    bool VerifyUpdateFile(const KxFinishedUpdate& update, KxFailure& refused);
    // Opens an address with the browser or downloader command (`role` names it); false, with the program and the
    // reason in the log, when it could not be started, and a few words in the status bar (the page the user asked
    // for). With `whyNot`, the status bar is left to the update's failure, which tells what is put there: "No program
    // to open web pages was found (getit)." for a program that is not there, else the program's own words ("Could not
    // start the downloader: /usr/bin/getit: Permission denied.").
    bool OpenAddressWith(const std::string& address, const std::string& command, const std::string& role,
                         std::string* whyNot = nullptr);
    // Makes argv remove `file` once its program has ended; false, logged after `failure`, when the program could
    // not be started.
    bool RemoveFileAfterwards(std::vector<std::string>& argv, const std::string& file, const std::string& failure);
    void StatusLog(const std::string& text, int level);
    // Tells the manager of a change of the entry's part in the counts, while it counts the entry. Every setter of
    // a field that CountState reads calls it.
    void Recount();
    void RemoveUnpackFolder();
    // Reads the description file into the "Local." keys, or leaves them as they are when the file is the one they
    // were read from and no key of them was changed since.
    bool LoadDescription(XmlReadProblem* problem);

    uint64_t m_id;
    KxUpdateManager* m_manager;
    Tstrstrmap m_keys;
    bool m_unpackedPackage = false;
    std::string m_filePath;
    KxRareText m_canonicalPath;  // empty while m_canonicalIsFilePath
    bool m_canonicalIsFilePath = false;
    std::string m_fileKey;
    bool m_descriptionParsed = false;
    KxRareText m_localInstallFile;
    KxRareText m_unpackFolder;     // temporary folder a zipped package was unpacked into; removed with the entry
    KxRareText m_stoppableUpdate;  // the address of the update awaited, while it is not the user's (UpdateAwaited)
    KxRareText m_installFrom;      // the address of an update started from the private temporary folder, to its end
    bool m_parsedOk = false;
    bool m_remoteVersionKnown = false;
    // The last check found no version file named, and nothing has given the version a result since: nothing to ask.
    bool m_noVersionFile = false;
    bool m_notInstalled = false;
    int m_statusCode = StatusInitial;
    uint64_t m_awaitedTicket = 0;               // the digest or keep the row waits for; 0: none
    std::unique_ptr<FileNews> m_failureNews;    // while the row shows a failure that was told
    std::unique_ptr<KxFailure> m_startFailure;  // why the install's start failed, until its end tells it
    int m_resultCode = ResultNoRemoteVersion;
    int m_progressPercent = 0;
    std::string m_statusText;
    bool m_changed = false;
    int m_listIndex = -1;
    bool m_visible = true;
    bool m_markedForDeletion = false;
    bool m_enabled = true;
    int m_lastDownloadType = 2;
    bool m_counted = false;                  // the manager counts the entry
    unsigned m_countState = 0;               // its part in the counts, as last told
    int m_redirectCount = 0;                 // redirects followed since the last Check; never read from a remote file
    bool m_transferSecure = false;           // of the transfer being handed over
    bool m_transferFromThisMachine = false;  // of the transfer being handed over
    bool m_versionFileSecure = false;        // every version file since the first of the chain was
    // Every version file of the chain came straight from this machine; true while none has come at all, as
    // then only the description file on disk named the update.
    bool m_versionFileFromThisMachine = true;
    bool m_followingRedirect = false;   // RequestVersion is asked by FollowRedirect
    bool m_redirectedRequest = false;   // the version file on its way continues a chain
    bool m_readingDescription = false;  // SetValue is storing what the description file says
    bool m_localKeysEdited = false;     // a "Local." key was set by anything else since that read
    // The description file as stat saw it before the "Local." keys were last read from it; none when it had not
    // settled then (see LoadDescription).
    KxFileStamp m_descriptionStamp;
};

// Text of the element's first text child (CDATA counts), "" when there is none.
std::string GetXmlElementText(const TiXmlElement* element);
// Full path of the first file matching the pattern below the folder (recursive), "" when none.
std::string FindFirstMatchingFile(const std::string& folder, const std::string& pattern);
// Some servers send version files whose first byte is NUL instead of '<'; put the '<' back.
void RepairXmlFileHeader(const std::string& path);
// The same for a file's text in memory.
void RepairXmlTextHeader(std::string& text);
