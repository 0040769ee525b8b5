// The folder a zipped update is unpacked into: the package's own folder, or the folder of the package its
// "Local.BaseDirectory" names, plus its "Local.InstallDirectory"; the starts of install programs, and the ends of
// the unpackers the engine awaits; where an update that no install action takes is kept; and the digests of finished
// updates.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/Globalbridge.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxUpdateManager.h"
#include "engine/KxUpdateManagerInternal.h"
#include "engine/sha256.h"
#include "util/Kxutils.h"
#include "util/Kxutils_utf8.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

std::string KxUpdateManager::ResolveInstallTargetDirectory(KxUpdateEntry* entry, bool create, std::string* whyNot) {
    const std::string label = entry->GetLocalLabel();
    const std::string prefix = "Installation target directory for " + label;
    // For an unpack, the update's failure tells the status bar in a few words (the first reason found); the log
    // keeps the line.
    const auto fail = [&](const std::string& line, const std::string& brief) {
        if (!whyNot) {
            LogErrorMessage(line);
            return;
        }
        LogFailure(line);
        if (whyNot->empty()) *whyNot = "Not unpacked: its install folder " + brief;
    };
    std::string base = entry->GetLocalBaseDirectory();
    if (!base.empty()) {
        const KxUpdateEntry* basePackage = FindEntryByLabel(base);
        if (basePackage && basePackage->IsInstalled()) {
            base = basePackage->GetPackageDirectory();
        } else {
            const std::string named = basePackage ? basePackage->GetLocalLabel() : base;
            const std::string what = basePackage ? ") that is not yet installed." : ") that could not be found.";
            fail(prefix + " is based on a package (" + named + what, "is that of a package (" + named + what);
            base.clear();
        }
    } else {
        // A zipped package installs beside its archive: the folder it was unpacked into goes at the next rescan.
        base = entry->GetPackageDirectory();
    }

    std::string install = entry->GetLocalInstallDirectory();
    if (install == "x" || base.empty()) {
        fail(prefix + " could not be determined.", "could not be determined.");
        return "";
    }
    // Description files written on Windows say "..\Tools".
    KX_ForwardToBackslashes(install);
    // A description file on disk was put there by whoever installed the package, and may name a folder beside
    // it ("../tools"). One from inside a zipped package came with the archive: it does not choose where else
    // to write, so its install folder stays below the archive's folder.
    const bool fromArchive = entry->IsUnpackedPackage();
    if (fromArchive && install.find("..") != std::string::npos &&
        KX_ResolveRelativePath(base, install, false).empty()) {
        fail(prefix + " was not allowed: \"" + install + "\" climbs above the package's folder.",
             "climbs above the package's folder.");
        return "";
    }
    std::string folder = KX_ResolveRelativeFolder(base, install, !fromArchive, create);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) {
        fail(prefix + " was not allowed.", "was not allowed.");
        return "";
    }
    return folder;
}

// ---- install programs ----

KxUpdateManager::InstallStarter::InstallStarter()
    : KxJobThread([this](Start& start) {
          if (start.foldersWanted > 0) {
              for (size_t i = 0; i < start.foldersWanted; ++i) {
                  KxReadyDownloadFolders made;
                  made.Make(start.tempFolder, 1);
                  std::lock_guard<std::mutex> hold(m_foldersLock);
                  --m_foldersAsked;
                  m_folders.Add(std::move(made));
              }
              return;
          }
          if (start.dropFolders) {
              KxReadyDownloadFolders spare;
              {
                  std::lock_guard<std::mutex> hold(m_foldersLock);
                  spare = std::move(m_folders);
                  m_dropAsked = false;
              }
              return;  // removed here, out of the lock
          }
          // Resolving the two folders goes to the disk, which a batch of unpackers keeps busy.
          if (!start.unpackFolder.empty())
              start.watch = !KxUnpackMayReplaceProgram(start.programFolder, start.unpackFolder);
          start.started = start.watch ? KX_StartWatchedProcess(start.argv, start.workdir, start.process)
                                      : KX_StartProcess(start.argv, start.workdir);
          start.error = start.started ? 0 : errno;
      }) {}

void KxUpdateManager::InstallStarter::AskForFolders(const std::string& tempFolder, size_t count) {
    {
        std::lock_guard<std::mutex> hold(m_foldersLock);
        m_foldersAsked += count;
    }
    Start job;
    job.foldersWanted = count;
    job.tempFolder = tempFolder;
    // A batch's transfers begin while hundreds of its unpackers wait to start.
    AddFirst(std::move(job));
}

std::string KxUpdateManager::InstallStarter::TakeFolder() {
    std::lock_guard<std::mutex> hold(m_foldersLock);
    return m_folders.Take();
}

size_t KxUpdateManager::InstallStarter::FoldersComing() const {
    std::lock_guard<std::mutex> hold(m_foldersLock);
    return m_folders.Count() + m_foldersAsked;
}

void KxUpdateManager::InstallStarter::DropFolders() {
    {
        std::lock_guard<std::mutex> hold(m_foldersLock);
        if (m_dropAsked || m_folders.Count() + m_foldersAsked == 0) return;
        m_dropAsked = true;
    }
    Start job;
    job.dropFolders = true;
    // After those asked for: they are made first.
    Add(std::move(job));
}

void KxUpdateManager::SetStartInstallsInBackground(bool background) {
    if (!background) {
        if (!m_installStarter) return;
        // What was handed over starts first, and its outcomes reach their entries now.
        m_installStarter->Stop();
        FinishStartedInstalls(nullptr);
        m_installStarter.reset();
        return;
    }
    if (m_installStarter) return;
    try {
        m_installStarter = std::make_unique<InstallStarter>();
    } catch (const std::system_error&) {
        // No thread to be had: programs start at once, as they would without the option.
    }
}

KxInstallStart KxUpdateManager::StartInstallProgram(KxUpdateEntry& entry, const std::vector<std::string>& argv,
                                                    const std::string& workdir, const std::string& failure,
                                                    bool handOver, bool watch, const std::string& unpackFolder) {
    const std::string programFolder = unpackFolder.empty() ? std::string() : KX_GetExeFolderPath();
    if (handOver && m_installStarter) {
        InstallStarter::Start start;
        start.entryId = entry.GetId();
        start.label = entry.GetLocalLabel();
        start.argv = argv;
        start.workdir = workdir;
        start.failure = failure;
        start.watch = watch;
        start.unpackFolder = unpackFolder;
        start.programFolder = programFolder;
        m_installStarter->Add(std::move(start));
        // The window's tick hands the outcome back.
        BridgeWorkBegan();
        return KxInstallStart::Pending;
    }
    if (!unpackFolder.empty()) watch = !KxUnpackMayReplaceProgram(programFolder, unpackFolder);
    std::unique_ptr<KxWatchedProcess> process;
    if (watch ? KX_StartWatchedProcess(argv, workdir, process) : KX_StartProcess(argv, workdir)) {
        WatchInstall(entry.GetId(), entry.GetLocalLabel(), std::move(process));
        return KxInstallStart::Started;
    }
    entry.NoteStartFailure(failure, argv.empty() ? std::string() : argv.front(), errno);
    return KxInstallStart::Failed;
}

int KxUpdateManager::FinishStartedInstalls() {
    const KxPassStep step;
    return FinishStartedInstalls(&step);
}

int KxUpdateManager::FinishStartedInstalls(const KxPassStep* step) {
    // Once no transfer waits, what was made ahead for them goes: nothing empty is left in the private folder.
    if (m_installStarter && GetActiveDownloadCount() == 0) m_installStarter->DropFolders();
    const int ended = KxTakeBackJobs(
        m_installStarter,
        [this](InstallStarter::Start& start) {
            if (start.foldersWanted > 0 || start.dropFolders) return;  // made ahead, and taken from the starter
            const std::string program = start.argv.empty() ? std::string() : start.argv.front();
            KxUpdateEntry* entry = FindEntryById(start.entryId);
            // An entry deleted since (a rescan) has no install to end: the log alone tells; what its unpacker says is
            // still told. Otherwise the row ends, and tells why a start failed.
            if (!entry) {
                if (!start.started) LogFailure(start.failure + ": " + KX_StartFailureText(program, start.error) + ".");
            } else {
                if (!start.started) entry->NoteStartFailure(start.failure, program, start.error);
                entry->EndInstallStart(start.started);
            }
            WatchInstall(start.entryId, start.label, std::move(start.process));
        },
        step);
    return ended + EndWatchedInstalls(step);
}

bool KxUnpackMayReplaceProgram(const std::string& programFolder, const std::string& targetFolder) {
    // As the system finds them: a link or a ".." step may name the program's folder in another way.
    const auto resolved = [](const std::string& folder) {
        std::string path = KX_GetCanonicalPath(folder);
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    };
    const std::string program = resolved(programFolder);
    const std::string target = resolved(targetFolder);
    return !target.empty() && (program == target || target == "/" || program.rfind(target + "/", 0) == 0);
}

void KxUpdateManager::WatchInstall(uint64_t entryId, const std::string& label,
                                   std::unique_ptr<KxWatchedProcess> process) {
    if (!process) return;
    m_watchedInstalls.push_back({entryId, label, std::move(process)});
    // The window's tick takes its end.
    BridgeWorkBegan();
}

namespace {

// How a program that failed ended, for the user: "ended with exit status 1", "was stopped by signal 9 (Killed)".
std::string HowItEnded(int status) {
    if (WIFSIGNALED(status))
        return "was stopped by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "ended with exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
}

// What a program wrote to its standard error, on one line: its lines joined by "; ", a line cut at the front
// dropped, and escaped as the unpacker escapes names in its own messages, so that a log saved and read in a
// terminal runs nothing ("\x1b[2J", "caf\xe9"); a tab stays a tab.
std::string OneLine(std::string text, bool cut) {
    if (cut) text.erase(0, text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1);
    std::string line;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(at, end - at);
        while (!part.empty() && (part.back() == '\r' || part.back() == ' ')) part.pop_back();
        if (!part.empty()) line += (line.empty() ? "" : "; ") + KxEscapedText(part, true);
        at = end + 1;
    }
    return (cut ? "... " : "") + line;
}

}  // namespace

int KxUpdateManager::EndWatchedInstalls(const KxPassStep* step) {
    int ended = 0;
    // Each is polled once at most, in turn from where the last call stopped: thousands of unpackers under way are
    // polled over several ticks, a chunk at least at each.
    const size_t count = m_watchedInstalls.size();
    for (size_t polled = 0; polled < count; ++polled) {
        if (step && polled > 0 && polled % kTakeBackChunk == 0 && step->Over()) break;
        WatchedInstall watched = std::move(m_watchedInstalls.front());
        m_watchedInstalls.pop_front();
        if (!watched.process->Poll()) {
            m_watchedInstalls.push_back(std::move(watched));
            continue;
        }
        const int status = watched.process->WaitStatus();
        // Nobody knows how one that someone else collected ended: it stays as it was.
        if (status != -1 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            const std::string said = OneLine(watched.process->ErrorTail(), watched.process->ErrorCut());
            LogFailure(watched.label + ": The unpacker " + HowItEnded(status) +
                       (said.empty() ? " and said nothing." : ": " + said));
            // Unless the entry has moved on since (checked again, or updated anew): then the log alone tells.
            KxUpdateEntry* entry = FindEntryById(watched.entryId);
            if (entry && entry->GetStatusCode() == KxUpdateEntry::StatusExecutedUpdate) {
                entry->SetInstallState(false, false);
                entry->TellFailure(KxFailure::AtStart(
                    "Not unpacked: the unpacker " + HowItEnded(status) + (said.empty() ? "." : ": " + said), ""));
            }
        }
        ++ended;
    }
    return ended;
}

int KxUpdateManager::GetUnfinishedInstallStarts() const {
    return m_installStarter ? m_installStarter->Unfinished() : 0;
}

// ---- updates that no install action takes ----

namespace {

// Whether nothing is at path any more, not even its folder (another program removed it): no file changed or replaced,
// and no folder that cannot be written.
bool NothingAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The name a stored update was to have before any number: the path the user chose, else the one in its folder.
std::string FirstName(const KxPartialDownload& partial) {
    return partial.given.empty() ? KX_SafeFileName(partial.name) : KX_GetFileNamePart(partial.given);
}

// Gives a checked update that was written under a partial name its name, the mode any program's new file gets (the
// partial file was the owner's alone while it was unchecked), whole on the disk before it has the name: in its folder
// as downloads are named there, or at the path the user chose. There it replaces only the file the user agreed to
// replace, and only while that is still there as it was (its device, inode, size and times, looked at right before
// the rename); anything else there, also what took a free name meanwhile, stays, and the update takes the next number.
// The file it replaces gives it its read, write and run bits, as an editor's save does: a tool.AppImage of 0755
// replaced stays a program that starts. They are read in that same look, so they are the bits of the very file
// replaced; set-id and sticky bits are never kept, and a link replaced (whose own bits are 0777) gives none. Removed
// when that fails. On the keeper's thread.
KxMoveOutcome NamePartial(KxPartialDownload& partial) {
    const mode_t mode = 0666 & ~KX_CurrentUmask();
    KxNamed named;
    if (partial.given.empty()) {
        named = partial.file.Commit(mode, KX_NamesIn(partial.file.Folder(), partial.name), false);
    } else {
        const std::string& given = partial.given;
        const KxFileStamp& agreed = partial.agreed;
        const int fd = partial.file.fd();
        mode_t modeNow = mode;  // the partial file's, as the commit gives it first
        named = partial.file.Commit(mode, KX_NamesFor(given), [&](const std::string& path) {
            const KxFileStamp there = path == given ? KxStampOfName(given) : KxFileStamp{};
            const bool replaces = agreed.size >= 0 && there == agreed;
            // Each name is asked for right before it is given: one that replaces nothing (the next number, also after
            // a folder took the agreed name in the instant since) has the usual mode again.
            const mode_t wanted = replaces && S_ISREG(there.mode) ? there.mode & 0777 : mode;
            if (wanted != modeNow && ::fchmod(fd, wanted) == 0) modeNow = wanted;
            return replaces;
        });
    }
    KxMoveOutcome outcome;
    outcome.path = named.path;
    outcome.error = named.error;
    return outcome;
}

// The whole keep, on the keeper's thread: each step may wait on a slow or hung file system (a network mount).
void Keep(KxKeepJob& job) {
    if (job.partial) {
        job.folder = job.partial->file.Folder();
        job.outcome = NamePartial(*job.partial);
        // The partial file shares its folder with every name it may take: a name that is missing is its own, or the
        // folder's.
        job.gone = job.outcome.path.empty() && job.outcome.error == ENOENT;
        return;
    }
    const bool chosen = !job.chosenFolder.empty();
    job.folder = chosen ? job.chosenFolder : KX_GetUserDownloadFolder();
    while (job.folder.size() > 1 && job.folder.back() == '/') job.folder.pop_back();
    if (job.folder.empty()) {
        job.outcome.error = ENOENT;
        return;
    }
    // The folder the user chose is used as it stands (it may be a drive not mounted now); the desktop's own
    // download folder is made, as a browser would make it.
    if (!chosen && !KX_CreateFolderTree(job.folder)) {
        job.outcome.error = errno;
        return;
    }
    job.removedPartials = KX_RemoveAbandonedPartials(job.folder);
    job.outcome = KX_MoveFileInto(job.source, job.folder, job.name, KX_NamesIn(job.folder, job.name), true);
    // The folder of its own that it had in the private temporary folder goes once the file has left it, or once
    // another program has removed the file.
    job.gone = job.outcome.path.empty() && NothingAt(job.source);
    if (!job.outcome.path.empty() || job.gone) KX_RemoveDownload(job.source);
}

// The keeps waiting when the keeper comes to them: their names share each folder's flush, which is over before any of
// them is handed back.
void KeepTogether(std::vector<KxKeepJob>& jobs) {
    KxFolderFlushes flushes;
    for (KxKeepJob& job : jobs) Keep(job);
    flushes.FlushFolders();
}

// Why a name could not be given, for the log ("No space left on device") and in a few words for the status bar and a
// notice: every numbered name taken is said as such, not as the errno of the last one tried.
std::string WhyNotNamed(int error, const std::string& firstName) {
    return error == EEXIST ? KX_AllNamesTaken(firstName) : std::strerror(error);
}
std::string BriefWhyNotNamed(int error, const std::string& firstName) {
    return error == EEXIST ? KX_AllNamesTaken(firstName) + "." : KX_DiskFailureReason(error);
}

// An update that another program removed (or its folder) before it was kept or stored in folder: the log says so
// whole ("kept", "stored"), the failure in a few words beside the folder.
KxFailure Gone(const std::string& label, const std::string& folder, const std::string& done) {
    LogFailure(label + ": The downloaded file was removed by another program before it could be " + done + " in " +
               folder + ".");
    return KxFailure::Disk(kRemovedBeforeChecked, folder);
}

// Why the job's checked update, written under a partial name in its folder, could not be named there (it is gone):
// the log has it whole, the failure in a few words beside the folder.
KxFailure NotStored(const KxKeepJob& job) {
    if (job.gone) return Gone(job.label, job.folder, "stored");
    const int error = job.outcome.error;
    const std::string firstName = FirstName(*job.partial);
    LogFailure(job.label + ": Could not store the update file in " + job.folder + ": " + WhyNotNamed(error, firstName) +
               "; the download was removed.");
    return KxFailure::Disk(BriefWhyNotNamed(error, firstName), job.folder);
}

// A failure of a keep or a naming, told through its entry, which keeps it when its row still waited for the job
// (`awaited`), and only by the package's label when the entry is gone.
void TellKeepFailed(KxUpdateEntry* entry, bool awaited, const std::string& label, const KxFailure& failure) {
    if (entry)
        entry->TellFailure(failure, awaited);
    else
        KxUpdateEntry::TellFailureOfGone(label, failure);
}

// Tells where an update that was to run went, and why it did not run: "Tool: latest is not a program; it was kept in
// /home/ann/Downloads/latest; ...", and beside the path "latest is not a program; it was kept in /home/ann/Downloads.".
void TellKeptNotRun(const KxKeepJob& job) {
    const std::string& kept = job.outcome.path;
    const std::string kind = job.notRun + "; it was kept in ";
    LogMessage(job.label + ": " + kind + kept + "; " + job.verified + ".", 0);
    BridgeTellFile({"Download Complete:", job.label, kept,
                    kind + KX_GetFolderPart(kept) + "." + (job.brief.empty() ? "" : " " + job.brief), false,
                    job.stored});
}

// Tells where a stored update went; at the path the user chose, also that it was taken meanwhile and where the update
// went instead ("x.bin was taken meanwhile; stored as x_1.bin.").
void TellStored(const KxKeepJob& job) {
    const std::string& kept = job.outcome.path;
    const std::string& given = job.partial->given;
    if (!job.notRun.empty()) {
        TellKeptNotRun(job);
        return;
    }
    if (given.empty() || kept == given) {
        KxUpdateEntry::TellStored(job.label, kept, job.verified, job.brief, job.stored);
        return;
    }
    const std::string taken = KX_GetFileNamePart(given) + " was taken meanwhile";
    LogMessage(job.label + ": " + taken + "; stored the update file as " + kept + "; " + job.verified + ".", 0);
    BridgeTellFile(
        {"Download Complete:", job.label, kept,
         taken + "; stored as " + KX_GetFileNamePart(kept) + "." + (job.brief.empty() ? "" : " " + job.brief), false,
         job.stored});
}

// Tells where a kept or stored update went, or why it could not be kept or named (from the GUI thread), the failure
// through its entry as TellKeepFailed does.
void TellKept(const KxKeepJob& job, KxUpdateEntry* entry, bool awaited) {
    const std::string& kept = job.outcome.path;
    if (job.partial) {
        if (kept.empty())
            TellKeepFailed(entry, awaited, job.label, NotStored(job));
        else
            TellStored(job);
        return;
    }
    if (job.removedPartials > 0)
        LogMessage(job.label + ": Removed " + std::to_string(job.removedPartials) +
                       (job.removedPartials == 1 ? " partial copy" : " partial copies") + " left in " + job.folder +
                       " by keeps cut short.",
                   0);
    if (!kept.empty() && !job.notRun.empty()) {
        TellKeptNotRun(job);
        return;
    }
    if (!kept.empty()) {
        LogMessage(job.label + ": Kept the update file as " + kept + "; " + job.verified + ".", 0);
        // A stored download has its notice, as one stored at a chosen path has.
        BridgeTellFile({"Download Complete:", job.label, kept, job.brief, false, job.stored});
        return;
    }
    if (job.gone) {
        TellKeepFailed(entry, awaited, job.label, Gone(job.label, job.folder, "kept"));
        return;
    }
    const std::string notKept = job.label + ": Could not keep the update file in " +
                                (job.folder.empty() ? "a download folder" : job.folder) + ": ";
    // Failed as the row says, though its file is still in the cache: said where the user looks, whether it was
    // stored or kept. The cache's own name for it is no name of the user's, and means nothing once Trovix has started
    // again: the folder that keeps it is told, which the user can find.
    const std::string stays = ". It stays in Trovix's private download folder until Trovix starts again.";
    if (job.folder.empty()) {
        LogFailure(notKept + "there is no home folder to hold a download folder" + stays);
        TellKeepFailed(entry, awaited, job.label,
                       KxFailure::Disk("There is no home folder to hold a download folder.", ""));
    } else {
        const std::string firstName = KX_SafeFileName(job.name);
        LogFailure(notKept + WhyNotNamed(job.outcome.error, firstName) + stays);
        TellKeepFailed(entry, awaited, job.label,
                       KxFailure::Disk(BriefWhyNotNamed(job.outcome.error, firstName), job.folder));
    }
}

}  // namespace

KxUpdateManager::UpdateKeeper::UpdateKeeper() : KxJobThread(Together(KeepTogether)) {}

void KxUpdateManager::KeepUpdateFile(KxUpdateEntry& entry, const std::string& name, const std::string& localFile,
                                     bool stored, const std::string& verified, const std::string& brief,
                                     std::unique_ptr<KxPartialDownload> partial, const std::string& notRun) {
    KxKeepJob job;
    job.source = partial ? "" : localFile;
    job.partial = std::move(partial);
    job.chosenFolder = m_downloadFolder;
    job.name = KX_SafeFileName(name);
    job.verified = verified;
    job.brief = brief;
    job.stored = stored;
    job.notRun = notRun;
    HandOverKeep(entry, std::move(job));
}

void KxUpdateManager::NameForInstall(KxUpdateEntry& entry, std::unique_ptr<KxPartialDownload> partial,
                                     const std::string& action, const std::string& kindName) {
    KxKeepJob job;
    job.partial = std::move(partial);
    job.install = action;
    job.kindName = kindName;
    HandOverKeep(entry, std::move(job));
}

void KxUpdateManager::HandOverKeep(KxUpdateEntry& entry, KxKeepJob job) {
    job.entryId = entry.GetId();
    job.ticket = ++m_tickets;
    job.label = entry.GetLocalLabel();
    entry.BeginKeep(job.ticket);
    if (KxHandOverJob(m_keeper, job)) return;
    Keep(job);
    EndKeep(job);
}

void KxUpdateManager::EndKeep(KxKeepJob& job) {
    KxUpdateEntry* entry = FindEntryById(job.entryId);
    // The row still waits for this job: a failure of it is the row's.
    const bool awaited = entry && entry->Awaits(job.ticket);
    if (!job.install.empty()) {
        // Named to be run or unpacked: the entry starts what was named, and a failure is told as a stored update's is
        // (once the row has its end, so that a batch counts it).
        if (entry) entry->EndNamingForInstall(job.ticket, job.outcome.path, job.install, job.kindName);
        if (job.outcome.path.empty()) {
            if (job.partial) TellKeepFailed(entry, awaited, job.label, NotStored(job));
        } else if (!entry && KX_DeleteFile(job.outcome.path)) {
            // Its entry is gone: a rescan replaced it, and stopped this download (NoteDroppedDownloads). Nothing is
            // left of it, as of one stopped before it was named.
            LogMessage(
                job.label + ": Removed " + job.outcome.path + ", which the rescan stopped before it was started.", 0);
        }
        return;
    }
    // Unless the entry has moved on since (aborted, checked again, updated anew); what became of the file is told
    // all the same.
    if (entry) entry->EndKeep(job.ticket, !job.outcome.path.empty());
    TellKept(job, entry, awaited);
}

int KxUpdateManager::FinishKeptUpdates(const KxPassStep* step) {
    return KxTakeBackJobs(
        m_keeper, [this](KxKeepJob& job) { EndKeep(job); }, step);
}

int KxUpdateManager::GetUnfinishedKeeps() const { return m_keeper ? m_keeper->Unfinished() : 0; }

// ---- digests of finished updates ----

namespace {

// On the digest thread: the file's digest, unless the manager's end stops it first.
void Digest(KxDigestJob& job, const std::atomic<bool>& stop) {
    if (!stop) job.update.digest = Sha256OfFile(job.update.Path(), &stop);
}

}  // namespace

KxUpdateManager::DigestChecker::DigestChecker() : KxJobThread([this](KxDigestJob& job) { Digest(job, m_stop); }) {}

KxUpdateManager::DigestChecker::~DigestChecker() { Cancel(); }

std::vector<KxDigestJob> KxUpdateManager::DigestChecker::Cancel() {
    m_stop = true;
    // Before the flag goes: the thread reads it until it has ended.
    Stop();
    return TakeFinished();
}

void KxUpdateManager::CheckDigest(KxUpdateEntry& entry, KxFinishedUpdate update) {
    KxDigestJob job;
    job.entryId = entry.GetId();
    job.ticket = ++m_tickets;
    // As the transfer left it; the window's thread has just written it.
    job.stamp = KxStampOfFile(update.Path());
    job.update = std::move(update);
    entry.BeginDigest(job.ticket);
    if (KxHandOverJob(m_digests, job)) return;
    const std::atomic<bool> never{false};
    Digest(job, never);
    EndDigest(job);
}

void KxUpdateManager::EndDigest(KxDigestJob& job) {
    // The answer is for the bytes as they were handed over: a file written to (or replaced) since has no digest
    // that anything vouched for; one that is gone (another program removed it, or its folder) has none either, and
    // is told as such, not as a changed file.
    const bool unchanged = job.stamp.size >= 0 && KxStampOfFile(job.update.Path()) == job.stamp;
    KxUpdateEntry* entry = FindEntryById(job.entryId);
    if (entry && entry->Awaits(job.ticket)) {
        if (!unchanged) job.update.digest.clear();
        job.update.gone = !unchanged && NothingAt(job.update.Path());
        job.update.changed = !unchanged && !job.update.gone;
        entry->DigestChecked(std::move(job.update));
        return;
    }
    // The entry moved on before the update was taken on: it goes, as the file of an aborted transfer does (a partial
    // file with its holder), unless a new download has been written in its place since (the same path chosen again).
    if (unchanged && !job.update.partial) KX_RemoveDownload(job.update.file);
}

int KxUpdateManager::FinishCheckedDigests(const KxPassStep* step) {
    return KxTakeBackJobs(
        m_digests, [this](KxDigestJob& job) { EndDigest(job); }, step);
}

int KxUpdateManager::GetUnfinishedDigests() const { return m_digests ? m_digests->Unfinished() : 0; }
