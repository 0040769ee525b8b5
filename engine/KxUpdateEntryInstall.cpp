// Install actions: what "update this package" means for one entry, download names, and what happens to a
// downloaded update file (verify, then run it or hand it to unzipinstall).
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/Globalbridge.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/UpdateFileRules.h"
#include "util/Kxutils.h"
#include "util/Kxutils_win.h"
#include "util/Kxutils_win_mini.h"

namespace {

// The address DoUpdate hands to DownloadFinished when it installs the package's own archive.
const char* const kLocalPackageAddress = "existing local file";
// Our own program name: unzipinstall waits for it to end before it replaces it.
const char* const kOwnProgramName = "trovix";

}  // namespace

bool KxUpdateEntry::DoUpdate(KxUpdateSource source) {
    ReleaseDeferredSelfUpdate();
    std::string address = GetLocalUpdateFile();
    const std::string action = GetLocalUpdateMethod();
    std::string visit = GetLocalUpdateVisit();
    int method = m_manager->GetUpdateMethod();

    if (address.empty()) {
        method = kMethodOpenWebPage;
    } else if (const std::string name = KX_AddressFileName(address);
               !IsRunnableUpdateFile(name) && !IsZipUpdateFile(name)) {
        // Not something we can run or unpack: open it instead of running it, or only store it.
        if (method == kMethodTempAndRun)
            method = kMethodOpenAddress;
        else if (method == kMethodFolderAndRun)
            method = kMethodFolderOnly;
    }

    if (method == kMethodOpenWebPage) {
        address.clear();
        if (visit.empty()) visit = GetWebPageOrVisit();
    } else if (method == kMethodManual) {
        SetUpdateDownloadState(false, true);
        SetStatusText("update manually", 0);
        return true;
    }

    const bool ownArchive = source != kSourceWeb && HasLocalInstallFile() &&
                            (source == kSourceLocalPackage || m_resultCode != ResultNeedsUpdate);
    // Where the page is all there is to do, a browser that cannot be started fails the update, told as a downloader
    // that cannot be started is.
    std::string whyNot;
    const bool pageOnly = address.empty() && !ownArchive;
    const bool visited =
        visit.empty() || OpenAddressWith(visit, m_manager->GetCustomBrowser(), "browser", pageOnly ? &whyNot : nullptr);

    if (ownArchive) {
        DownloadFinished(method, kDownloadUpdateFile, true, kLocalPackageAddress, m_localInstallFile, action);
        SetProgressPercent(100);
        return true;
    }

    bool outcome = address.empty() ? visited : true;
    if (!address.empty()) {
        if (method == kMethodOpenAddress) {
            outcome =
                OpenAddressWith(address, m_manager->GetDownloaderCommand(), m_manager->GetDownloaderRole(), &whyNot);
        } else if (method == kMethodTempAndRun || method == kMethodFolderAndRun || method == kMethodFolderOnly) {
            SetUpdateDownloadState(true, false);
            SetLastDownloadType(0);
            if (m_manager->DownloadFile(method, kDownloadUpdateFile, address, "", kFolderDownloadOrTemp, this,
                                        kMaxUpdateFileBytes, action))
                return true;
            outcome = false;
        }
    }
    SetUpdateDownloadState(false, outcome);
    // A downloader (or the browser, for a page) that could not be started fails the update as a failed transfer
    // would: told by its package.
    if (!whyNot.empty()) TellFailure(KxFailure::AtStart(whyNot, KX_UrlForDisplay(pageOnly ? visit : address)));
    return true;
}

bool KxUpdateEntry::DownloadAndStore(const std::string& address, const std::string& targetPath, bool useDownloader,
                                     const KxFileStamp& agreed) {
    const std::string url = address.empty() ? GetLocalUpdateFile() : address;
    if (url.empty()) return false;
    if (useDownloader) return OpenAddressWith(url, m_manager->GetDownloaderCommand(), m_manager->GetDownloaderRole());
    SetUpdateDownloadState(true, false);
    SetLastDownloadType(0);
    const bool queued = m_manager->DownloadFile(kMethodFolderOnly, kDownloadStoreOnly, url, targetPath,
                                                kFolderGivenFile, this, kMaxUpdateFileBytes, "", agreed);
    if (!queued) SetUpdateDownloadState(false, false);
    return queued;
}

std::string KxUpdateEntry::MakeDownloadFileName(bool addVersion, bool addDate, bool addPackageName) const {
    // Query and fragment are no part of the file's name ("setup.sh?x=1" names setup.sh).
    return MakeDownloadFileName(KX_AddressFileName(GetLocalUpdateFile()), addVersion, addDate, addPackageName);
}

namespace {

// Extensions of two parts that name one kind of file: "x.tar.gz" stored with a version is "x_v20.tar.gz", still a
// compressed tar, not "xtar_v20.gz".
const char* const kCompoundExtensions[] = {".tar.gz", ".tar.xz", ".tar.bz2", ".tar.zst"};

}  // namespace

std::string KxUpdateEntry::MakeDownloadFileName(const std::string& fileName, bool addVersion, bool addDate,
                                                bool addPackageName) const {
    if (fileName.empty()) return "";

    const std::string safe = KX_SafeFileName(fileName);
    std::string folder;
    std::string base;
    std::string extension;
    KX_SplitPath(safe, folder, base, extension);
    const std::string lower = KX_LowerCase(safe);
    for (const char* compound : kCompoundExtensions) {
        const size_t length = std::strlen(compound);
        if (lower.size() > length && lower.compare(lower.size() - length, length, compound) == 0) {
            base = safe.substr(0, safe.size() - length);
            extension = safe.substr(safe.size() - length + 1);
            break;
        }
    }

    std::string suffix;
    if (addVersion) suffix += "_v" + GetVersionFileProgramVersion();
    if (addDate) suffix += "_d" + GetReleaseDateString(true, true);
    KX_RemovePathPunctuation(suffix);

    if (addPackageName) {
        const std::string package = KX_GetFileBaseNamePart(m_filePath);
        const std::string lowerBase = KX_LowerCase(base);
        const std::string lowerPackage = KX_LowerCase(package);
        if (lowerBase.find(lowerPackage) == std::string::npos) {
            base = lowerPackage.find(lowerBase) != std::string::npos ? package : package + "_" + base;
            KX_RemovePathPunctuation(base);
        }
    }
    return base + suffix + "." + extension;
}

std::string KxUpdateEntry::GetInstallTargetDirectory() { return m_manager->ResolveInstallTargetDirectory(this, false); }

bool KxUpdateEntry::RunUnzipInstall(const std::string& archivePath, const std::string& targetFolder) {
    return StartUnzipInstall(archivePath, targetFolder, false, false) == KxInstallStart::Started;
}

KxInstallStart KxUpdateEntry::StartUnzipInstall(const std::string& archivePath, const std::string& targetFolder,
                                                bool removeArchive, bool handOver) {
    std::vector<std::string> argv = m_manager->GetUnzipHelperCommand();
    if (argv.empty() || archivePath.empty()) {
        if (argv.empty())
            FailStart(GetLocalLabel() + ": No unpacker is set; " + ShownPath(archivePath) + " was not unpacked.",
                      ShownPath(archivePath), "Not unpacked: no unpacker is set.");
        return KxInstallStart::Failed;
    }
    const std::string program = argv.front();
    argv.insert(argv.end(), {"-d", targetFolder});
    if (!GetLocalSignalForUpdate().empty()) argv.insert(argv.end(), {"-ws", GetLocalSignalForUpdate()});
    if (!GetLocalCloseForUpdate().empty()) argv.insert(argv.end(), {"-wc", GetLocalCloseForUpdate()});
    argv.insert(argv.end(), {"-wu", kOwnProgramName, archivePath});
    const std::string failure = GetLocalLabel() + ": Could not start the unpacker";
    if (removeArchive && !RemoveFileAfterwards(argv, archivePath, failure)) return KxInstallStart::Failed;
    // Not waited for: unzipinstall may itself wait for this program to end before replacing it. Its end is awaited
    // (an unpacker that fails fails the update), unless it may replace this program and so waits for our end.
    // Whether it may replace this program is looked at on the starter's thread, where the folders are resolved.
    if (m_manager->IsSelfUpdateEntry(this))
        return m_manager->StartInstallProgram(*this, argv, KX_GetFolderPart(program), failure, handOver, false);
    return m_manager->StartInstallProgram(*this, argv, KX_GetFolderPart(program), failure, handOver, true,
                                          targetFolder);
}

bool KxUpdateEntry::RemoveFileAfterwards(std::vector<std::string>& argv, const std::string& file,
                                         const std::string& failure) {
    // The shell that removes the file starts whatever became of the program: a program that is missing or may
    // not be run would only make the shell end with 127 or 126, unseen, and the update would count as executed.
    // A script's shell is the removing shell itself, whose failing start is told as any start is: no look for it on
    // the window's thread for each update of a batch.
    if (const int error = argv.front() == kUpdateShell ? 0 : KX_CheckStartable(argv.front()); error != 0) {
        NoteStartFailure(failure, argv.front(), error);
        return false;
    }
    argv = RemovingFileAfterwards(argv, file, KX_DownloadFolderOf(file));
    return true;
}

bool KxUpdateEntry::OpenAddressWith(const std::string& address, const std::string& command, const std::string& role,
                                    std::string* whyNot) {
    KxStartFailure failure;
    if (KX_LaunchFileByAction(address, "url", command, "", &failure)) return true;
    const std::string what = GetLocalLabel() + ": Could not start the " + role + " for " + address;
    // A downloader the user named that is not there is told by its name ("The downloader /opt/dl/fetch was not
    // found."): it is a program the options name, not an opener of web pages the desktop lacks.
    const std::string notFound =
        role == "downloader" && failure.error == ENOENT ? "The downloader " + failure.program + " was not found." : "";
    if (!whyNot && notFound.empty()) {
        LogOpenerFailure(what, failure, "web pages");
        return false;
    }
    LogFailure(what + ": " + failure.Text() + ".");
    if (!whyNot) {
        BridgeSetStatusText(notFound);
        return false;
    }
    // The update's failure tells the status bar, in the words the other openers use for a program that is not there
    // ("No program to open web pages was found (xdg-open)."); the log keeps the line.
    const std::string missing = notFound.empty() ? MissingOpenerText(failure, "web pages") : notFound;
    *whyNot = missing.empty() ? "Could not start the " + role + ": " + failure.Text() + "." : missing;
    return false;
}

// ---- a finished update file ----

namespace {

// A downloaded update in the private temporary folder is of no use once it has run or been unpacked; one the
// user had stored in the download folder, and the package's own archive, stay.
bool IsDisposableUpdateFile(const std::string& url, const std::string& localFile) {
    return url != kLocalPackageAddress && KX_IsInOwnTempFolder(localFile);
}

// The name an update's kind is read from, and that it is stored and shown under: the name it arrived under (the
// address it was sent on to, or the server's Content-Disposition), never the local name, which may carry a number.
// The package's own archive is known by its name on the disk, which has no query ("pkg?.zip" is an archive).
std::string KindName(const KxFinishedUpdate& update) {
    if (update.url == kLocalPackageAddress) return KX_GetFileNamePart(update.Path());
    return update.arrived.answered ? update.arrived.name : KX_AddressFileName(update.url);
}

// Why a page stands where the update was expected, for the user.
const char* const kWebPageInstead = "The server sent a web page, not the update file.";

}  // namespace

std::string KxUpdateEntry::FailedUpdatePlace(const KxFinishedUpdate& update) const {
    // A private cache file is gone with the failure, and its name tells the user nothing.
    return update.partial ? update.partial->file.Folder() : KX_UrlForDisplay(update.url);
}

void KxUpdateEntry::TellTransferFailed(const KxFinishedUpdate& update) {
    // Told as every other failure of a download is, whatever was to become of the file: by the package, where it
    // failed and why.
    KxFailure failure = update.failure;
    if (failure.place.empty()) failure.place = FailedUpdatePlace(update);
    TellFailure(failure);
}

std::string KxUpdateEntry::ShownPath(const std::string& file) const {
    // A file of the private temporary folder: its name means nothing to the user, and it goes at the next start.
    return KX_IsInOwnTempFolder(file) && !m_installFrom.empty() ? m_installFrom.str() : file;
}

void KxUpdateEntry::FailStart(const std::string& logLine, const std::string& place, const std::string& why) {
    LogFailure(logLine);
    m_startFailure = std::make_unique<KxFailure>(KxFailure::AtStart(why, place));
}

void KxUpdateEntry::NoteStartFailure(const std::string& failure, const std::string& program, int error) {
    // "Tool: Could not start the installer": the package is named by the news.
    const std::string label = GetLocalLabel() + ": ";
    const std::string what = failure.rfind(label, 0) == 0 ? failure.substr(label.size()) : failure;
    const std::string reason = error != 0 ? std::strerror(error) : "it could not be started";
    const std::string shown = ShownPath(program);
    FailStart(failure + ": " + KX_StartFailureText(shown, error) + ".", shown, what + ": " + reason + ".");
}

void KxUpdateEntry::EndInstallStart(bool started) {
    std::unique_ptr<KxFailure> failure = std::move(m_startFailure);
    m_installFrom = std::string();
    SetInstallState(false, started);
    if (started || !failure) return;
    TellFailure(*failure);
}

void KxUpdateEntry::StartInstall(const std::string& action, const std::string& localFile, const std::string& kindName,
                                 bool disposable, const std::string& url) {
    m_startFailure.reset();
    // Run from the private temporary folder, the update is known by the address it came from.
    m_installFrom = disposable ? KX_UrlForDisplay(url) : std::string();
    KxInstallStart start = KxInstallStart::Failed;
    if (action == "run") {
        LogMessage(GetLocalLabel() + ": Executing " + localFile + ".", 0);
        start = RunUpdateFile(localFile, kindName, disposable);
    } else {
        start = UnzipUpdateFile(localFile, kindName, disposable);
    }
    // A start handed to the background ends the install when the manager hands its outcome back.
    if (start != KxInstallStart::Pending) EndInstallStart(start == KxInstallStart::Started);
}

void KxUpdateEntry::InstallCheckedUpdate(KxFinishedUpdate update, const std::string& kindName, bool disposable) {
    KxFailure refused;
    if (!VerifyUpdateFile(update, refused)) {
        // Told once the row has ended, so that a batch counts it.
        SetInstallState(false, false);
        if (!refused.why.empty()) TellFailure(refused);
        return;
    }
    // Run or unpacked from the download folder, it has its name there first: on the keeper's thread, since the flush
    // of the whole file may wait on a slow disk. The row says what it says now until the keeper answers.
    if (update.partial) {
        const std::string url = update.url;
        m_manager->NameForInstall(*this, std::move(update.partial), update.action, kindName);
        // Still awaited (no keeper's thread named it at once): a rescan meanwhile stops it.
        if (m_awaitedTicket != 0) m_stoppableUpdate = url;
        return;
    }
    StartInstall(update.action, update.file, kindName, disposable, update.url);
}

void KxUpdateEntry::EndNamingForInstall(uint64_t ticket, const std::string& named, const std::string& action,
                                        const std::string& kindName) {
    if (!Awaits(ticket)) {
        // The entry moved on meanwhile: the checked update stays where it was named, and nothing starts it.
        if (!named.empty())
            LogMessage(GetLocalLabel() + ": Stored the update file as " + named +
                           "; it was not started, since the package moved on meanwhile.",
                       0);
        return;
    }
    if (named.empty()) {
        SetInstallState(false, false);
        return;
    }
    StartInstall(action, named, kindName, false, "");
}

void KxUpdateEntry::HandleUpdateFile(bool ok, KxFinishedUpdate update) {
    const std::string& url = update.url;
    const std::string& action = update.action;
    const std::string kindName = KindName(update);
    const bool disposable = IsDisposableUpdateFile(url, update.Path());
    // What arrived is judged by its name, its type and its first bytes: a page, a text or a file that names no kind
    // is never run, whatever the address asked for promised (an expired link answered with a login page, a "latest"
    // sent on to notes.txt). The package's own archive is the user's file, judged by its name when it is started.
    const bool judged = update.arrived.answered;
    const UpdateFileKind kind =
        judged ? KindOfArrivedUpdate(kindName, update.arrived.contentType, update.arrived.head) : UpdateFileKind::Other;
    if (!ok) {
        SetUpdateDownloadState(false, false);
        TellTransferFailed(update);
    } else if (judged && (action == "run" || action == "unzip") && kind == UpdateFileKind::WebPage) {
        RefuseWebPage(update);
    } else if (judged && action == "run" && (kind == UpdateFileKind::NotAProgram || kind == UpdateFileKind::Other)) {
        // Not refused: it is what the server meant to send, and the user may want it. It goes the way of an update
        // that no action takes, told why it did not run.
        KeepForUser(std::move(update), KX_SafeFileName(kindName) + " is not a program");
    } else if (action == "run") {
        SetInstallState(true, false);
        InstallCheckedUpdate(std::move(update), kindName, disposable);
    } else if (action == "unzip") {
        InstallCheckedUpdate(std::move(update), kindName, disposable);
    } else if (url == kLocalPackageAddress) {
        // The package's own archive stays where it is.
        SetUpdateDownloadState(false, true);
    } else {
        KeepForUser(std::move(update), "");
    }
}

void KxUpdateEntry::KeepForUser(KxFinishedUpdate update, const std::string& notRun) {
    const std::string localFile = update.Path();
    std::string verified;
    std::string brief;
    if (!CheckUpdateFileForUser(update, verified, brief)) {
        SetUpdateDownloadState(false, false);
        TellFailure(KxFailure::Digest(verified, FailedUpdatePlace(update)));
    } else if (IsDisposableUpdateFile(update.url, localFile) || update.partial) {
        // The row says "got update file" once it is kept, or named in the folder that stores it.
        m_manager->KeepUpdateFile(*this, KindName(update), localFile, false, verified, brief, std::move(update.partial),
                                  notRun);
    } else {
        SetUpdateDownloadState(false, true);
        TellStored(GetLocalLabel(), localFile, verified, brief, false);
    }
}

void KxUpdateEntry::RefuseWebPage(const KxFinishedUpdate& update) {
    // An error page, a login page or the page of a link that has expired, sent with a 200 as if it were the file: the
    // shell would read it as a script, and it is no archive. Nothing of it stays to be started by hand.
    RefuseUpdateFile(
        update.url, update.Path(),
        GetLocalLabel() + ": The server sent a web page for " + KX_UrlForDisplay(update.url) + ", not the update file");
    SetInstallState(false, false);
    TellFailure(KxFailure::Network(kWebPageInstead, FailedUpdatePlace(update)));
}

void KxUpdateEntry::HandleStoredFile(bool ok, KxFinishedUpdate update) {
    const std::string& url = update.url;
    const std::string localFile = update.Path();
    const bool ownArchive = url == kLocalPackageAddress;
    if (!ok) {
        SetUpdateDownloadState(false, false);
        TellTransferFailed(update);
        return;
    }
    std::string verified;
    std::string brief;
    // Stored, it may be started by hand as well: one that fails its digest is gone, and the download failed.
    if (!ownArchive && !CheckUpdateFileForUser(update, verified, brief)) {
        SetUpdateDownloadState(false, false);
        // A file that failed is gone: the notice names where it was to go rather than point at it.
        TellFailure(KxFailure::Digest(verified, FailedUpdatePlace(update)));
        return;
    }
    // Stored in the private temporary folder when no download folder was chosen, or under a partial name in the
    // folder that stores it: the keep names it there and tells where it went, or why it is gone.
    if (!ownArchive && (update.partial || IsDisposableUpdateFile(url, localFile))) {
        m_manager->KeepUpdateFile(*this, KindName(update), localFile, true, verified, brief, std::move(update.partial));
        return;
    }
    SetUpdateDownloadState(false, true);
    if (!ownArchive) {
        TellStored(GetLocalLabel(), localFile, verified, brief, true);
        return;
    }
    BridgeTellFile({"Download Complete:", GetLocalLabel(), localFile, "", false, true});
}

void KxUpdateEntry::TellStored(const std::string& label, const std::string& localFile, const std::string& verified,
                               const std::string& brief, bool notice) {
    LogMessage(label + ": Stored the update file as " + localFile + "; " + verified + ".", 0);
    BridgeTellFile({"Download Complete:", label, localFile, brief, false, notice});
}

void KxUpdateEntry::RefuseUpdateFile(const std::string& url, const std::string& localFile, const std::string& why,
                                     bool install) {
    // Kept anywhere, a refused update could be started by hand, and nothing would tell it from a good one: it goes
    // at once, wherever it was downloaded to. The package's own archive is never refused, and never removed here.
    const std::string notDone = install ? "; the update is not installed" : "";
    std::string outcome = install ? notDone + " and its file was removed." : "; the update file was removed.";
    if (url == kLocalPackageAddress) {
        outcome = notDone + ".";
    } else if (!KX_RemoveDownload(localFile)) {
        outcome = notDone + (install ? ", and its file" : "; the update file") +
                  " could not be removed: " + std::string(std::strerror(errno)) + ".";
    }
    // The package's failure tells the status bar (and a notice) in a few words.
    LogFailure(why + outcome);
}

KxUpdateEntry::DigestMatch KxUpdateEntry::MatchDigest(const KxFinishedUpdate& update, bool install,
                                                      std::string& brief) {
    const std::string& url = update.url;
    const std::string& localFile = update.Path();
    // Named by its address: its private or partial file goes now.
    const std::string shown = KX_UrlForDisplay(url);
    // Another program removed it (or its folder) before its digest was taken: nothing was checked, and nothing is
    // left to refuse but the folder of its own it had in the private temporary folder.
    if (update.gone) {
        KX_RemoveDownload(localFile);
        LogFailure(GetLocalLabel() + ": " + shown +
                   " was removed by another program before its SHA-256 could be checked" +
                   (install ? "; the update is not installed." : "."));
        brief = kRemovedBeforeChecked;
        return DigestMatch::Differs;
    }
    const std::string expected = KX_LowerCase(GetValue("VersionFile.Program_Sha256"));
    if (expected.empty()) return DigestMatch::None;
    const std::string& actual = update.digest;
    if (actual == expected && !update.changed) return DigestMatch::Matches;
    // Its bytes were written to after the digest began: the answer is for a file that is no longer there.
    if (update.changed)
        RefuseUpdateFile(url, localFile,
                         GetLocalLabel() + ": " + shown +
                             " changed while its SHA-256 was computed, so it is not the file the version file's " +
                             expected + " vouches for",
                         install);
    else
        RefuseUpdateFile(url, localFile,
                         GetLocalLabel() + ": SHA-256 of " + shown + " is " + (actual.empty() ? "unreadable" : actual) +
                             ", the version file expects " + expected,
                         install);
    brief = std::string("SHA-256 did not match") +
            (update.changed ? ": the file changed while it was checked; it " : "; the file ") +
            (KX_FileExists(localFile) ? "could not be removed." : "was removed.");
    return DigestMatch::Differs;
}

bool KxUpdateEntry::CheckUpdateFileForUser(const KxFinishedUpdate& update, std::string& verified, std::string& brief) {
    // Nothing runs it here, so a file that could not be checked stays; the status bar and the log say so.
    const DigestMatch digest = MatchDigest(update, false, brief);
    if (digest == DigestMatch::Differs) {
        verified = brief;
        return false;
    }
    brief.clear();
    if (digest == DigestMatch::Matches && (m_versionFileSecure || m_versionFileFromThisMachine)) {
        verified = "its SHA-256 was verified";
        NoteWebPage(update, verified, brief);
        return true;
    }
    // Whoever runs it by hand judges it by the way it came, as the run would have.
    const std::string how = m_transferSecure            ? "it came over https"
                            : m_transferFromThisMachine ? "it came over plain http from this machine"
                                                        : "it came over plain http";
    const bool named = digest == DigestMatch::None;
    verified = std::string(named ? "it was not verified (the version file names no SHA-256)"
                                 : "it was not verified (its SHA-256 came over plain http)") +
               "; " + how;
    brief =
        std::string(named ? "Not verified (no SHA-256 given); " : "Not verified (its SHA-256 came over plain http); ") +
        how + ".";
    NoteWebPage(update, verified, brief);
    return true;
}

void KxUpdateEntry::NoteWebPage(const KxFinishedUpdate& update, std::string& verified, std::string& brief) const {
    // Kept as it came, as a browser keeps what it was given: the line that says where says what it is.
    if (!update.arrived.answered || KindOfArrivedUpdate(KindName(update), update.arrived.contentType,
                                                        update.arrived.head) != UpdateFileKind::WebPage)
        return;
    verified = "it is a web page, not the update file; " + verified;
    brief = "It is a web page, not the update file." + (brief.empty() ? std::string() : " " + brief);
}

bool KxUpdateEntry::VerifyUpdateFile(const KxFinishedUpdate& update, KxFailure& refused) {
    const std::string& url = update.url;
    const std::string& localFile = update.Path();
    if (url == kLocalPackageAddress) {
        LogMessage(GetLocalLabel() + ": " + localFile + " is the package's own archive; not verified.", 0);
        return true;
    }
    // Whoever can change what arrives over plain http chooses what runs: an update runs only when it came over
    // https, or straight from this machine as did every version file that led to it, or matches a digest that
    // came either way. A remote version file over plain http must not be able to send us to a local port.
    const bool versionFileTrusted = m_versionFileSecure || m_versionFileFromThisMachine;
    std::string brief;
    const DigestMatch digest = MatchDigest(update, true, brief);
    if (digest == DigestMatch::Differs) {
        refused = KxFailure::Digest(brief, FailedUpdatePlace(update));
        return false;
    }
    if (digest == DigestMatch::Matches && versionFileTrusted) {
        LogMessage(GetLocalLabel() + ": SHA-256 of " + localFile + " verified.", 0);
        return true;
    }
    const bool local = m_transferFromThisMachine && m_versionFileFromThisMachine;
    if (m_transferSecure || local) {
        LogMessage(
            GetLocalLabel() + ": " + localFile +
                (digest == DigestMatch::None ? " was not verified (the version file names no SHA-256)"
                                             : " matches a SHA-256 that came over plain http") +
                (m_transferSecure ? "; it came over an authenticated connection." : "; it came from this machine."),
            0);
        return true;
    }
    RefuseUpdateFile(url, localFile,
                     GetLocalLabel() + ": " + KX_UrlForDisplay(url) +
                         " came over plain http, and no SHA-256 for it came over https");
    refused = KxFailure::Trust(std::string(update.action == "run" ? "Not run" : "Not unpacked") +
                                   ": it came over plain http, and no SHA-256 for it came over https; the file " +
                                   (KX_FileExists(localFile) ? "could not be removed." : "was removed."),
                               FailedUpdatePlace(update));
    return false;
}

KxInstallStart KxUpdateEntry::RunUpdateFile(const std::string& localFile, const std::string& kindName,
                                            bool removeAfterwards) {
    std::vector<std::string> argv = RunCommandForUpdateFile(localFile, kindName);
    if (argv.empty()) {
        FailStart(GetLocalLabel() + ": " + ShownPath(localFile) + " is not a runnable file.", ShownPath(localFile),
                  "Not run: it is not a runnable file.");
        // As a refused run's, a file of the private temporary folder goes at once, and its folder with it.
        if (removeAfterwards) KX_RemoveDownload(localFile);
        return KxInstallStart::Failed;
    }
    const std::string failure = GetLocalLabel() + ": Could not start the installer";
    const bool runnable = argv.front() == kUpdateShell || MakeOwnerExecutable(localFile);
    if (!runnable) {
        NoteStartFailure(failure, localFile, errno);
        return KxInstallStart::Failed;
    }
    if (removeAfterwards && !RemoveFileAfterwards(argv, localFile, failure)) return KxInstallStart::Failed;
    return m_manager->StartInstallProgram(*this, argv, KX_GetFolderPart(localFile), failure, true);
}

KxInstallStart KxUpdateEntry::UnzipUpdateFile(const std::string& localFile, const std::string& kindName,
                                              bool removeAfterwards) {
    if (!IsZipUpdateFile(kindName)) {
        FailStart(GetLocalLabel() + ": " + ShownPath(localFile) + " is not a zip archive and cannot be unzipped.",
                  ShownPath(localFile), "Not unpacked: it is not a zip archive.");
        // As a refused run's, a file of the private temporary folder goes at once, and its folder with it.
        if (removeAfterwards) KX_RemoveDownload(localFile);
        return KxInstallStart::Failed;
    }
    // Found by its name only: the unpacker makes the folder (`-d`) as it starts. The window's thread ends a whole wave
    // of named updates in one tick, and a look at each folder there, and a folder made, went to the disk a thousand
    // times in that tick while the unpackers before them were writing.
    std::string whyNot;
    const std::string folder = m_manager->ResolveInstallTargetDirectory(this, false, &whyNot);
    if (folder.empty()) {
        // Logged as it was found; the install's end tells it by the package.
        m_startFailure = std::make_unique<KxFailure>(KxFailure::AtStart(whyNot, ShownPath(localFile)));
        if (removeAfterwards) KX_RemoveDownload(localFile);
        return KxInstallStart::Failed;
    }
    return StartUnzipInstall(localFile, folder, removeAfterwards, true);
}

// ---- the digest of a finished update ----

void KxUpdateEntry::HandleFinishedUpdate(KxFinishedUpdate update, bool ok) {
    // Stored in the download folder under the name it arrived under ("…/latest?sig=1" sent on to x.zip is stored as
    // editor_x_v20.zip), not that of the address asked; a path the user chose stays as chosen.
    if (ok && update.partial && update.partial->given.empty() && update.arrived.answered) {
        const std::string name = MakeDownloadFileName(update.arrived.name, m_manager->GetAddVersionToFileName(),
                                                      m_manager->GetAddDateToFileName(), true);
        if (!name.empty()) update.partial->name = name;
    }
    // The digest reads the whole file, a large part of a second for a big installer: the window goes on while the
    // digest thread computes it, and the run, the unpack or the keep waits for its answer. The package's own archive
    // is never checked.
    if (ok && update.url != kLocalPackageAddress && !GetValue("VersionFile.Program_Sha256").empty()) {
        // A digest done at once, without a thread, may have begun a keep by the time it returns, which clears this.
        m_stoppableUpdate = update.url;
        m_manager->CheckDigest(*this, std::move(update));
        return;
    }
    TakeOnFinishedUpdate(std::move(update), ok);
}

void KxUpdateEntry::DigestChecked(KxFinishedUpdate update) { TakeOnFinishedUpdate(std::move(update), true); }

void KxUpdateEntry::TakeOnFinishedUpdate(KxFinishedUpdate update, bool ok) {
    if (update.stored)
        HandleStoredFile(ok, std::move(update));
    else
        HandleUpdateFile(ok, std::move(update));
}
