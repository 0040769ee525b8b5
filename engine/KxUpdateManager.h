// The engine's root object: owns the package entries, the folder scanner, the download queue, the disabled list
// and the fingerprint of available updates, keeps the settings the window pushes, and runs every batch
// operation over the entries. One per program, used on the GUI thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/KxUpdateEntry.h"

class KxDownloaderQueueManager;
class KxDownloaderQueueItem;
class KxPassStep;
class KxWatchedProcess;
struct KxKeepJob;
struct KxDigestJob;
class LineFileManager;
class ShaHelperT;
class ConfigEntry;
template <typename T>
class KxConfigManager;

// What the manager's pass under way is doing.
enum class KxPassKind { None, Rescan, Check };

// What one step of the passes did (KxUpdateManager::ContinuePass).
enum class KxPassStepResult {
    NoPass,        // no pass was under way
    Rescanning,    // the rescan goes on
    CheckWaiting,  // the rescan goes on, and a check begun during it waits for its end
    RescanEnded,   // the rescan ended with this step; a check that waited for it is the pass under way now
    Checking,      // the check goes on
    CheckEnded,    // the check ended with this step (the answers to its questions still come)
};

// A package file that could not be read, and why in a few plain words ("a tag is not closed"), on which line of it
// (0: none told).
struct KxUnreadableFile {
    std::string path;
    std::string why;
    int line = 0;
};

// How a rescan goes about it.
struct KxRescanOptions {
    // The walk reads the redirect files in the search folders first and searches the folders they name too.
    bool withRedirectFolders = false;
    // The entries in these folders are removed, unless a folder of the kill-prevention list protects them.
    std::vector<std::string> excludedFolders;
};

// What a check does.
struct KxCheckOptions {
    bool readDescriptions = true;        // each entry reads its description again (CheckAll)
    bool includeBusy = false;            // ...also those busy with a transfer, which is aborted first
    bool requestVersions = false;        // then each idle entry asks for its version (RequestAllVersions)
    bool onlyVisibleAndEnabled = false;  // ...of those only the ones shown and enabled
};

// How many of the shown and enabled entries are in each state the window's banner tells of, kept as the entries
// change (added, removed, state, visibility, enabled flag), so that reading them costs nothing at any number of
// entries.
struct KxEntryCounts {
    int shown = 0;  // visible and enabled; the others count nowhere
    int busy = 0;
    int failed = 0;
    int needUpdate = 0;
    int versionFileBusy = 0;
    int updateBusy = 0;
    int undetermined = 0;
    int notInstalled = 0;
    bool operator==(const KxEntryCounts&) const = default;

    // An entry's part in the counts, as a set of these.
    enum Bit : unsigned {
        kShown = 1u << 0,
        kBusy = 1u << 1,
        kFailed = 1u << 2,
        kNeedUpdate = 1u << 3,
        kVersionFileBusy = 1u << 4,
        kUpdateBusy = 1u << 5,
        kUndetermined = 1u << 6,
        kNotInstalled = 1u << 7,
    };
    // Takes an entry's part out (`before`) and puts its new part in (`after`).
    void Move(unsigned before, unsigned after);
};

class KxUpdateManager {
public:
    KxUpdateManager();
    ~KxUpdateManager();
    KxUpdateManager(const KxUpdateManager&) = delete;
    KxUpdateManager& operator=(const KxUpdateManager&) = delete;

    // ---- entry list ----
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    KxUpdateEntry* GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    int IndexOfEntry(const KxUpdateEntry* entry) const;
    bool HasEntry(const KxUpdateEntry* entry) const { return IndexOfEntry(entry) != -1; }
    // The entry with that id while it is in the list, else nullptr (ids are never reused).
    KxUpdateEntry* FindEntryById(uint64_t id) const;
    KxUpdateEntry* FindEntryByLabel(const std::string& label) const;
    void ClearEntries();
    // The window refreshes only the rows of entries that changed: each entry whose changed flag went up since
    // the last call, with its index in the list, in the order they changed; their flags are taken (cleared).
    std::vector<std::pair<int, KxUpdateEntry*>> TakeChangedEntries();
    void NoteEntryChanged(const KxUpdateEntry& entry);
    // Whether entries left the list since the last call (a rescan's new list, a check's drop of descriptions that
    // no longer load, exclusions, duplicates); taking it clears it. The window's rows name entries by their place
    // in the list, which every later entry loses: it fills its rows in again. As many entries may have come in
    // their place (a rescan that found one package for another), so the count alone does not tell.
    bool TakeEntriesRemoved() { return std::exchange(m_entriesRemoved, false); }
    // The packages whose downloads a rescan stopped (it replaced their entries while they downloaded), in the order
    // stopped, each told in the log as it was stopped; taking them clears the list. The window counts them once the
    // rescan has ended.
    std::vector<std::string> TakeDroppedDownloads() { return std::exchange(m_droppedDownloads, {}); }
    // The package files that could not be read since the last rescan began (by it, or by a check after it: their
    // entries are dropped), each once, in the order found. The log keeps what the parser said of each.
    const std::vector<KxUnreadableFile>& GetUnreadableFiles() const { return m_unreadable; }
    void NoteUnreadableFile(KxUnreadableFile file);
    // Aborts the entry's queued transfers, then deletes it.
    void DeleteEntry(KxUpdateEntry* entry);
    // The counts of the listed entries' states. A listed entry tells of each change of its part in them.
    const KxEntryCounts& GetEntryCounts() const { return m_counts; }
    void RecountEntry(unsigned before, unsigned after) { m_counts.Move(before, after); }

    // ---- discovery ----
    void ResetSearchFolders();
    void AddSearchFolders(const std::string& folders);
    // The folders searched, '|'-separated, in the order searched: after a rescan, also those its redirect files named.
    std::string GetSearchFolders() const;
    // The rescan pass run to its end at once: BeginRescanPass, then steps until the rescan has ended (a check that
    // waited for it is then the pass under way, not begun).
    void Rescan(KxRescanOptions options = {});

    // ---- passes over the entries (KxUpdateManagerPasses.cpp) ----
    // A rescan or a check of thousands of packages would hold the window for seconds, so they run as a pass
    // that the window moves on from its timers, one step of about kPassStepTime at a time, and answers its
    // user between steps. A pass goes through these phases:
    //   rescan: the folder walk (of the folders given to AddSearchFolders before, after the redirect files when
    //           asked), an entry per description file found in place of the old entries, CheckAll(true),
    //           MarkEntriesInFolderForDeletion of each excluded folder, MarkDuplicatesForDeletion,
    //           DeleteMarkedEntries;
    //   check:  CheckAll(includeBusy), then RequestAllVersions(onlyVisibleAndEnabled) when asked to.
    // Rescan, CheckAll and RequestAllVersions are such passes, run to the end at once. Beginning a rescan ends the pass
    // under way where it stands (the entries it walks are replaced); a check begun during a rescan waits and
    // begins when the rescan has ended, as a check after it would. AbortAll ends the questions of a check under
    // way (or waiting): it still reads the descriptions, and asks for no version. The folder walk runs on a
    // thread of its own, since one huge folder cannot be cut; that thread touches no entry and hands its finds
    // over in a step.
    void BeginRescanPass(KxRescanOptions options);
    // A check pass; `options.readDescriptions` is taken as set, whatever it says.
    void BeginCheckPass(KxCheckOptions options);
    // One step: works on the pass under way until the step's time is up, until the check has asked as far ahead
    // of the transfers as keeps them busy (the next steps ask on as they end), or until the pass has ended (a
    // check that waited for the rescan begins at the next step). Answers what the step did.
    KxPassStepResult ContinuePass();
    KxPassKind GetPassKind() const;
    // While a rescan reads the descriptions, the entries before this index have been read and no others: the
    // rest are not visible yet, and UpdateVisibility leaves them so. Otherwise every entry counts as read.
    int GetReadEntryCount() const;

    static constexpr std::chrono::milliseconds kPassStepTime{8};
    // The clock that times the steps, for the whole process (the steady clock unless set). With a clock that
    // stands still a step runs its pass to the end (unless it asks ahead as far as it may); tests set one that
    // moves as they say. Answers the clock set before (empty: the steady clock).
    using PassClock = std::function<std::chrono::nanoseconds()>;
    static PassClock SetPassClock(PassClock clock);
    static std::chrono::nanoseconds PassClockNow();

    // The version of the libcurl the transfers run on, as the library tells it while the program runs ("7.88.1"):
    // the library found at the start, which may be newer than the one the program was built with.
    static std::string GetLibcurlVersion();

    // ---- batch operations ----
    void CheckAll(bool includeBusy);
    void RequestAllVersions(bool onlyVisibleAndEnabled);
    void AbortAll(bool onlyVisible);
    bool UpdateAll(bool onlyVisibleAndEnabled, KxUpdateSource source);
    bool StartDeferredSelfUpdate();

    bool CalcUpdatesPending(bool onlyVisibleAndEnabled);
    bool CalcVersionsPending(bool onlyVisibleAndEnabled);
    bool GetUpdatesPending();
    bool GetVersionsPending();
    // Whether anything is under way that the window's timers move on or collect: a pass, a transfer (queued,
    // running or finished and not yet collected), an install start not yet handed back, an unpacker whose end is
    // awaited, a digest whose answer is not yet taken, a kept update's copy not yet told of, the deferred self-update,
    // or entries changed or removed since the window last took them. Each of these begins with word to the window
    // (BridgeWorkBegan); while none is left, the window's timers have nothing to do.
    bool HasWorkUnderWay() const;
    bool GetUpdateFoundFlag() const { return m_updateFound; }
    void SetUpdateFoundFlag(bool found) { m_updateFound = found; }
    void SetUpdatesPendingDirty(bool dirty) { m_updatesPendingDirty = dirty; }
    void SetVersionsPendingDirty(bool dirty) { m_versionsPendingDirty = dirty; }
    void MarkDerivedFlagsDirty();
    // A line for each shown, ticked package that needs an update: "Atlas - version 2.0"; the text joins them with
    // CR LF.
    std::vector<std::string> GetUpdatesAvailable() const;
    std::string GetUpdatesAvailableText() const;

    // ---- deferred self-update (remembered by entry id) ----
    void SetDeferredEntry(KxUpdateEntry* entry);
    // Forgets the deferred entry when it is this one, or in any case when given nullptr.
    void ForgetDeferredEntry(const KxUpdateEntry* entry);
    bool IsSelfUpdateEntry(const KxUpdateEntry* entry) const;
    bool HasDeferredEntry() const { return m_deferredEntryId != 0; }

    // ---- view filter and explicit files ----
    void SetInstalledFilter(bool filterOn, bool installed) {
        m_installedFilterOn = filterOn;
        m_installedFilterValue = installed;
    }
    void SetExplicitFileMode(bool onlyExplicit, const std::string& path);
    void AddExplicitFile(const std::string& path);
    int FindExplicitFile(const std::string& path) const;
    bool IsHiddenByExplicitFilter(const std::string& path) const;
    bool PassesViewFilter(const KxUpdateEntry* entry) const;
    void UpdateVisibility();

    // ---- description files ----
    // A description file changed less than this before it was read is read again at the next check, whatever
    // its stat says then: a second change within the same tick of the file system's clock (a second on some
    // file systems, two on FAT) keeps size and times, and would otherwise go unseen.
    void SetDescriptionSettleTime(std::chrono::nanoseconds settle) { m_descriptionSettle = settle; }
    std::chrono::nanoseconds GetDescriptionSettleTime() const { return m_descriptionSettle; }
    // How many times a description file was read and parsed.
    void NoteDescriptionRead() { ++m_descriptionReads; }
    uint64_t GetDescriptionReadCount() const { return m_descriptionReads; }

    // ---- removal of entries ----
    void MarkDuplicatesForDeletion();
    void MarkEntriesInFolderForDeletion(const std::string& folder);
    void DeleteMarkedEntries();
    void ClearKillPreventionList() { m_killPrevention.clear(); }
    void AddToKillPreventionList(const std::string& folder);
    bool IsStringInKillPreventionList(const std::string& path) const;

    // ---- disabled list ----
    void SetDisabledListFile(const std::string& path) { m_disabledListFile = path; }
    const std::string& GetDisabledListFile() const { return m_disabledListFile; }
    bool LoadDisabledList();
    bool SaveDisabledList();
    LineFileManager& GetDisabledList() { return *m_disabledList; }
    void SetAllEnabled(bool enabled, bool onlyVisible, bool includeDisabled);

    // ---- settings pushed by the window ----
    void SetUnzipHelperPath(const std::string& path) { m_unzipHelperPath = path; }
    void SetUnzipHelperArgs(const std::string& args) { m_unzipHelperArgs = args; }
    const std::string& GetUnzipHelperPath() const { return m_unzipHelperPath; }
    const std::string& GetUnzipHelperArgs() const { return m_unzipHelperArgs; }
    // The unzip-install program followed by its fixed arguments, one word each; empty without a program.
    std::vector<std::string> GetUnzipHelperCommand() const;
    void SetUpdateMethod(int method) { m_updateMethod = method; }
    int GetUpdateMethod() const { return m_updateMethod; }
    void SetCustomBrowser(const std::string& command) { m_customBrowser = command; }
    const std::string& GetCustomBrowser() const { return m_customBrowser; }
    void SetCustomDownloader(const std::string& command) { m_customDownloader = command; }
    // The custom downloader command, or the custom browser command when that is empty.
    std::string GetDownloaderCommand() const;
    // What that command is, for the user: "downloader", or "browser used as downloader" when none is set.
    std::string GetDownloaderRole() const;
    // The fourth flag is accepted for the options dialog's sake and not used.
    void SetDownloadFolderOptions(const std::string& folder, bool addDate, bool addVersion, bool allFilesToFolder);
    void SetLastAvailableUpdatesHash(const std::string& hash) { m_lastAvailableUpdatesHash = hash; }
    const std::string& GetLastAvailableUpdatesHash() const { return m_lastAvailableUpdatesHash; }

    // ---- install target and install programs (KxUpdateManagerInstall.cpp) ----
    // The folder the entry's archive is unpacked into; "" when there is none, said in the log and the status bar, or,
    // with `whyNot` (an unpack of the entry's update), in the log only and in a few words in *whyNot.
    std::string ResolveInstallTargetDirectory(KxUpdateEntry* entry, bool create, std::string* whyNot = nullptr);
    // A start waits until the program has been loaded, which takes milliseconds: a window that installs a
    // thousand updates has them started on a thread of its own, so that no tick of its timers waits for them.
    // Off (the default), each program starts at once.
    void SetStartInstallsInBackground(bool background);
    // Starts an install program for the entry (`failure` is logged, with the program and the reason, when it
    // cannot be started, and the entry keeps it for the install's end: KxUpdateEntry::NoteStartFailure). Handed over
    // (`handOver`, and background starts on), it is started on the starter's thread in the order given, and its
    // outcome reaches the entry at FinishStartedInstalls. A watched one (`watch`) is an unpacker whose end is
    // awaited: one that fails turns the entry's "executed update" to "update failed", with what it said.
    // `unpackFolder`: the folder an unpacker unpacks into, which decides `watch` instead: one that may replace this
    // program there (its folder or one above it) waits for this program to end, so its end is not awaited
    // (KxUnpackMayReplaceProgram, looked at on the starter's thread when handed over).
    KxInstallStart StartInstallProgram(KxUpdateEntry& entry, const std::vector<std::string>& argv,
                                       const std::string& workdir, const std::string& failure, bool handOver,
                                       bool watch = false, const std::string& unpackFolder = std::string());
    // Ends the install of each entry whose background start is over, in the order started, and of each entry
    // whose watched unpacker has ended, as many as a step of the window's thread takes (KxPassStep; a chunk at least):
    // the rest at the next call, still counted as under way. Returns how many.
    int FinishStartedInstalls();
    // Starts handed to the background whose outcome has not yet been handed back.
    int GetUnfinishedInstallStarts() const;
    // Unpackers started whose end has not been taken yet.
    int GetWatchedInstallCount() const { return static_cast<int>(m_watchedInstalls.size()); }

    // ---- updates that no install action takes (KxUpdateManagerInstall.cpp) ----
    // Moves a finished update out of the private temporary folder, which goes with the next start, to the download
    // folder of the options, else the desktop's (made when missing), under the name its address gives (a number
    // added when that is taken). The whole keep (the folder, the partial copies that keeps cut short left there, the
    // name, the rename or the copy to another file system) is one job of the keeper's thread, since any of it may
    // wait on a slow file system; it is told of when the pump collects it (UpdateDownloadStatus): the entry's row
    // says "got update file" then, or "get update failed" when it could not be kept, the log says where it went
    // and how far it was verified (`verified`: "it was not verified (...)") and the status bar "Download Complete: "
    // and the path, a stored download (`stored`) has a notice too; or the log says why it could not be kept, and
    // the status bar and a notice say it in a few words beside the folder ("The folder could not be written: ...").
    // `brief`: how it came in a few words when nothing verified it, for the status bar and the notice.
    // With `partial`, `localFile` is a checked update written under that partial name in the folder that stores it,
    // and the keep names it there (KxPartialFile::Commit: its mode set, flushed whole to the disk, which takes as long
    // as the file is large, then named in one step that replaces nothing, the next number when the name is taken, or
    // over the path the user chose), on the keeper's thread all the same; told as the row, the log ("Stored the
    // update file as ..."), the status bar and (with `stored`) a notice tell a stored update, or, when it cannot be
    // named, the partial file is gone and the log, the status bar and a notice say why beside the folder.
    // `name`: the name the update arrived under, which it is kept under (a number added when that is taken); `notRun`:
    // why an update that was to run did not ("latest is not a program"), told with where it was kept.
    void KeepUpdateFile(KxUpdateEntry& entry, const std::string& name, const std::string& localFile, bool stored,
                        const std::string& verified, const std::string& brief,
                        std::unique_ptr<KxPartialDownload> partial = nullptr, const std::string& notRun = "");
    // Names a checked update written under a partial name in the download folder that is to be run or unpacked
    // (`action`; `kindName`: the name its kind is read from) as KeepUpdateFile names a stored one, on the keeper's
    // thread; the row says what it said meanwhile, and the entry starts the update from the keeper's answer
    // (KxUpdateEntry::EndNamingForInstall). One that cannot be named is gone, and told as a stored one is.
    void NameForInstall(KxUpdateEntry& entry, std::unique_ptr<KxPartialDownload> partial, const std::string& action,
                        const std::string& kindName);
    // Tells of each keep that is over, in the order begun, until the step is over (a chunk at least; without a step,
    // every one): the rest at the next call, still counted as unfinished. Returns how many.
    int FinishKeptUpdates(const KxPassStep* step);
    // Keeps handed to the keeper's thread that have not yet been told of.
    int GetUnfinishedKeeps() const;

    // ---- digests of finished updates (KxUpdateManagerInstall.cpp) ----
    // Computes the SHA-256 of a finished update whose version file names one, on the digest thread: the whole file
    // is read, which takes a large part of a second for a big installer. The pump takes the answer
    // (UpdateDownloadStatus) and hands it to the entry (KxUpdateEntry::DigestChecked), which runs, unpacks, keeps or
    // refuses the update then; meanwhile its row says "retrieving update". An update whose file changed since it was
    // handed over (another size, inode or time) has no answer that counts: the entry refuses it as one whose digest
    // does not match. When the entry has moved on meanwhile
    // (aborted, checked again, updated anew, gone), the answer reaches no entry and the update is removed, as an
    // aborted transfer's file is, unless something else has been written in its place since. The manager's end
    // stops the digests under way within a block read and removes the updates not yet taken on.
    void CheckDigest(KxUpdateEntry& entry, KxFinishedUpdate update);
    // Hands each answer that is in to its entry, in the order handed over, until the step is over (a chunk at least;
    // without a step, every one): the rest at the next call, still counted as unfinished. Returns how many.
    int FinishCheckedDigests(const KxPassStep* step);
    // Updates handed to the digest thread whose answer has not yet been taken.
    int GetUnfinishedDigests() const;

    // ---- fingerprint of available updates ----
    std::string CalcAvailableUpdatesHash();
    bool DidAvailableUpdatesChange();

    // ---- downloads (defined in KxUpdateManagerDownloads.cpp) ----
    // An update stored into a folder (the download folder of methods 1 and 2, or the path chosen in the save dialog)
    // is written under a hidden partial name in that folder (KxPartialDownload), the abandoned partial files of
    // downloads and keeps killed part way swept first. The file is made when the transfer starts
    // (MakeTransferFile); one that cannot be made fails the transfer, told as any failed transfer is. False, and
    // nothing queued, when there is nowhere to put the file. `agreed`: for a path chosen in the save dialog, the file
    // there that the user agreed to replace (KxPartialDownload::agreed).
    bool DownloadFile(int methodCode, int kind, const std::string& url, const std::string& localFile, int folderKind,
                      KxUpdateEntry* entry, int64_t maxSize, const std::string& action, const KxFileStamp& agreed = {});
    bool ProcessDownloadQueue();
    bool UpdateDownloadStatus();
    void SetProxySettings(bool useProxy, const std::string& proxyAddress, const std::string& proxyUser,
                          const std::string& proxyPassword);
    const std::string& GetDownloadFolder() const;
    bool GetAddVersionToFileName() const;
    bool GetAddDateToFileName() const;
    bool RemoveFromDownloadQueue(KxUpdateEntry* entry);
    int GetActiveDownloadCount() const;
    KxDownloaderQueueManager* GetDownloadQueue() const { return m_queue.get(); }

private:
    friend class KxDownloaderQueueManager;
    class InstallStarter;
    class UpdateKeeper;
    class DigestChecker;
    // Hands the keep to the keeper's thread (or does it at once when there is none), the entry's row waiting for it.
    void HandOverKeep(KxUpdateEntry& entry, KxKeepJob job);
    // A keep that is over reaches its entry's row and the log.
    void EndKeep(KxKeepJob& job);
    // An answer of the digest thread reaches its entry, or the update goes when the entry has moved on.
    void EndDigest(KxDigestJob& job);
    // Makes the file of a transfer that starts now, as its target says (the partial file in a folder of the user's,
    // the folder swept first at this run's first download into it; a file of the private temporary folder). False,
    // the log saying why and the item's failure set, when it cannot be made.
    bool MakeTransferFile(KxDownloaderQueueItem& item);
    // A folder of its own for a download in the private temporary folder: one made ahead on the install starter's
    // thread when there is one, else one made now. Running low, the starter is asked for more.
    std::string TakeDownloadFolder();
    // Asks the starter for download folders made ahead, when the transfers waiting may take more than it has ready.
    void AskForDownloadFolders();
    // An unpacker whose end is awaited, and the entry it unpacks for.
    struct WatchedInstall {
        uint64_t entryId = 0;
        std::string label;
        std::unique_ptr<KxWatchedProcess> process;
    };
    class Pass;
    class FolderWalk;

    // A new entry for a record of the scanner's last scan, at the end of the list.
    void AppendEntryFor(const ConfigEntry& record);
    // Sets libcurl up, once, before the first transfer: its set-up starts the TLS library, which touches megabytes of
    // it, and a start that fetches nothing before its window shows need not wait for that.
    void EnsureLibcurl();
    // Entries have left the list: says so to the window (TakeEntriesRemoved) and raises the derived flags.
    void NoteEntriesRemoved();
    // Before a rescan replaces the entries: logs each entry's update under way (its transfer, its digest, its naming
    // to be run or unpacked), which goes with the entry, and lists the package for the window (TakeDroppedDownloads).
    void NoteDroppedDownloads();
    void RunPassToEnd(Pass& pass);
    void WatchInstall(uint64_t entryId, const std::string& label, std::unique_ptr<KxWatchedProcess> process);
    // FinishStartedInstalls until the step is over; without a step, every start handed back and every unpacker polled.
    int FinishStartedInstalls(const KxPassStep* step);
    // Ends the install of each entry whose watched unpacker has ended, polling them in turn until the step is over (a
    // chunk at least; without a step, each once); returns how many.
    int EndWatchedInstalls(const KxPassStep* step);
    // Works on the pass under way until the step is over (without a step, until the pass has ended).
    KxPassStepResult StepPass(const KxPassStep* step);

    std::unique_ptr<LineFileManager> m_disabledList;
    std::string m_disabledListFile;
    std::vector<std::string> m_explicitFiles;
    std::vector<std::string> m_killPrevention;  // lower-cased, each ending in one '/'
    bool m_updatesPending = true;
    bool m_updateFound = false;
    bool m_updatesPendingDirty = true;
    bool m_versionsPending = true;
    bool m_versionsPendingDirty = true;
    bool m_installedFilterValue = true;
    bool m_installedFilterOn = true;
    bool m_explicitFilesFilter = false;

    // Proxy settings, used by every transfer set up after they change.
    bool m_useProxy = false;
    std::string m_proxyAddress;
    std::string m_proxyUser;
    std::string m_proxyPassword;

    int m_hashMode = 1;
    std::unique_ptr<ShaHelperT> m_sha;
    std::string m_lastAvailableUpdatesHash;
    int m_updateMethod = 0;
    std::string m_customDownloader;
    std::string m_customBrowser;
    std::string m_unzipHelperPath;
    std::string m_unzipHelperArgs;
    std::unique_ptr<KxConfigManager<ConfigEntry>> m_scanner;
    std::chrono::nanoseconds m_descriptionSettle = std::chrono::seconds(3);
    uint64_t m_descriptionReads = 0;
    std::vector<KxUpdateEntry*> m_entries;  // owned
    std::unordered_map<uint64_t, KxUpdateEntry*> m_entriesById;
    std::vector<uint64_t> m_changedIds;           // entries whose changed flag went up, by id (they may be gone since)
    bool m_entriesRemoved = false;                // since the window last took it
    std::vector<std::string> m_droppedDownloads;  // since the window last took them
    std::vector<KxUnreadableFile> m_unreadable;   // since the last rescan began
    std::unordered_set<std::string> m_unreadablePaths;
    KxEntryCounts m_counts;  // of the listed entries
    std::unique_ptr<KxDownloaderQueueManager> m_queue;
    bool m_libcurlReady = false;                       // curl_global_init done (EnsureLibcurl)
    uint64_t m_deferredEntryId = 0;                    // 0: none
    std::unique_ptr<InstallStarter> m_installStarter;  // null: install programs start at once
    std::deque<WatchedInstall> m_watchedInstalls;      // polled in turn, the next one first
    std::unique_ptr<UpdateKeeper> m_keeper;            // made with the first keep
    std::unique_ptr<DigestChecker> m_digests;          // made with the first digest
    uint64_t m_tickets = 0;                            // the last digest or keep handed out
    std::unique_ptr<Pass> m_pass;                      // null: no pass under way

    // Names of downloaded files.
    std::string m_downloadFolder;
    std::unordered_set<std::string> m_sweptFolders;  // of partial files left by downloads cut short, this run
    bool m_addDateToFileName = false;
    bool m_addVersionToFileName = false;
};

// The end of one step on the pass clock. The window times its own work on the rows of a pass with it too.
class KxPassStep {
public:
    KxPassStep() : m_end(KxUpdateManager::PassClockNow() + KxUpdateManager::kPassStepTime) {}
    bool Over() const { return KxUpdateManager::PassClockNow() >= m_end; }

private:
    std::chrono::nanoseconds m_end;
};
