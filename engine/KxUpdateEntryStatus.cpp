// The entry's status machine: check, version request, version comparison, the remote version file with its
// overrides and redirects, finished downloads, abort.
#include <cstdio>

#include "engine/Globalbridge.h"
#include "engine/KxDownloadNames.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/VersionCompare.h"
#include "util/Kxutils.h"
#include "util/Kxutils_win.h"

namespace {

const char* const kMonthNames[13] = {"jan", "jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};

std::string Format(const char* format, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

bool KxUpdateEntry::Check() {
    ReleaseDeferredSelfUpdate();
    if (IsBusy()) Abort();
    // Loop protection holds per check: a long-running program keeps following a legitimate redirect.
    m_redirectCount = 0;
    m_noVersionFile = false;
    bool loaded = true;
    if (m_unpackedPackage) {
        ResetProgress();
    } else {
        Reset();
        SetStatusCode(StatusNeedsCheck);
        SetStatusText("needs check", 0);
        loaded = LoadLocalFileInfo();
    }
    SetVisible(m_manager->PassesViewFilter(this));
    return loaded;
}

// ---- the manager's counts ----

unsigned KxUpdateEntry::CountState() const {
    if (!IsVisibleAndEnabled()) return 0;
    using Bit = KxEntryCounts::Bit;
    unsigned state = Bit::kShown;
    if (IsBusy()) state |= Bit::kBusy;
    if (IsFailed()) state |= Bit::kFailed;
    if (NeedsUpdate()) state |= Bit::kNeedUpdate;
    if (IsBusyWithVersionFile()) state |= Bit::kVersionFileBusy;
    if (IsBusyWithUpdate()) state |= Bit::kUpdateBusy;
    // Checked, a package that names no version file has had all a check can learn: it needs no check again.
    if (IsVersionUndetermined() && !m_noVersionFile) state |= Bit::kUndetermined;
    if (IsNotInstalled()) state |= Bit::kNotInstalled;
    return state;
}

void KxUpdateEntry::StartCounting() {
    m_counted = true;
    m_countState = CountState();
    m_manager->RecountEntry(0, m_countState);
}

void KxUpdateEntry::StopCounting() {
    if (m_counted) m_manager->RecountEntry(m_countState, 0);
    m_counted = false;
}

void KxUpdateEntry::Recount() {
    if (!m_counted) return;
    const unsigned state = CountState();
    if (state == m_countState) return;
    m_manager->RecountEntry(m_countState, state);
    m_countState = state;
}

// ---- checks and versions ----

bool KxUpdateEntry::RequestVersion() {
    SetVersionState(true, false);
    m_redirectedRequest = m_followingRedirect;
    const std::string address = GetLocalVersionFileRemote();
    if (!address.empty() && address != "n/a") {
        SetLastDownloadType(1);
        // A version file is parsed and dropped: it never needs to be a file.
        if (m_manager->DownloadFile(kMethodTempAndRun, kDownloadVersionFile, address, "", kFolderMemory, this,
                                    kMaxVersionFileBytes, ""))
            return true;
        const std::string why = "The version check could not be started.";
        LogFailure(GetLocalLabel() + ": Could not download " + KX_UrlForDisplay(address) + ": " + why +
                   " [it could not be queued]");
        m_remoteVersionKnown = false;
        FailVersionCheck(address, KxFailure::AtStart(why, ""));
        return false;
    }
    // "n/a": only a remote version kept from an earlier file counts.
    const bool known = address.empty() || !GetVersionFileProgramVersion().empty();
    m_remoteVersionKnown = known;
    m_noVersionFile = address.empty();
    if (address.empty()) {
        // Nothing to ask: the row says so, and no later check would change that.
        SetStatusText("no version file", 0);
        SetStatusCode(StatusGotVersion);
        SetProgressPercent(0);
    } else {
        SetVersionState(false, known);
    }
    // The row turns red with nothing asked: the news says why.
    if (!known)
        TellCheckFailed(KxFailure::AtStart("No version file is named for it (\"n/a\"), and none was read before.", ""));
    return known;
}

bool KxUpdateEntry::RecheckVersion() {
    if (IsBusy()) return false;
    RequestVersion();
    return true;
}

bool KxUpdateEntry::UpdateNow(KxUpdateSource source) {
    if (IsBusy()) Abort();
    DoUpdate(source);
    return true;
}

bool KxUpdateEntry::VisitWebPage() {
    const std::string page = GetWebPageOrVisit();
    if (page.empty()) return false;
    return OpenAddressWith(page, m_manager->GetCustomBrowser(), "browser");
}

void KxUpdateEntry::Abort() {
    ReleaseDeferredSelfUpdate();
    m_manager->RemoveFromDownloadQueue(this);
    SetStatusCode(StatusAborted);
    SetStatusText("aborted", 0);
}

int KxUpdateEntry::CompareVersions() {
    const std::string remote = GetVersionFileProgramVersion();
    const std::string local = GetLocalVersion();
    if (remote.empty()) {
        SetResultCode(ResultNoRemoteVersion);
        return ResultNoRemoteVersion;
    }
    if (local.empty()) {
        SetResultCode(ResultNeedsUpdate);
        return ResultNeedsUpdate;
    }
    const int result = CompareVersionTexts(remote, local);
    SetResultCode(result);
    switch (result) {
        case ResultUpToDate: SetStatusText("up to date", 0); break;
        case ResultVersionError: SetStatusText("version error", 1); break;
        case ResultNewerInstalled: SetStatusText("newer installed", 0); break;
        default: SetStatusText("needs update", 0); break;
    }
    return result;
}

bool KxUpdateEntry::ParseVersionFile(const std::string& file) {
    RepairXmlFileHeader(file);
    return LoadXmlFile(file, "", "VersionFile.");
}

bool KxUpdateEntry::ParseVersionText(std::string text, const std::string& url) {
    RepairXmlTextHeader(text);
    return LoadXmlText(std::move(text), KX_UrlForDisplay(url), "VersionFile.");
}

std::string KxUpdateEntry::GetReleaseDateString(bool formatted, bool compact) const {
    const std::string y = GetReleaseYearText();
    const std::string m = GetReleaseMonthText();
    const std::string d = GetReleaseDayText();
    if (y.empty() || m.empty() || d.empty()) return "";
    if (!formatted) return m + "/" + d + "/" + y;
    const std::string dd = Format("%02d", KX_StringToIntSafe(d));
    const std::string mm = Format("%02d", KX_StringToIntSafe(m));
    if (compact) return Format("%04d", KX_StringToIntSafe(y)) + mm + dd;
    int month = KX_StringToIntSafe(m);
    if (month < 0 || month > 12) month = 0;
    return std::string(kMonthNames[month]) + " " + dd + "," + y;
}

bool KxUpdateEntry::DownloadFinished(int methodCode, int kind, bool ok, const std::string& url,
                                     const std::string& localFile, const std::string& action,
                                     std::unique_ptr<KxPartialDownload> partial, KxFailure failure,
                                     KxArrivedFile arrived) {
    // A failed transfer has its error line already; its file is empty, gone or a fragment, so no size, and is named by
    // the address it came from: its private or partial file is gone.
    if (ok)
        LogMessage(GetLocalLabel() + ": Completed download of " + localFile + " (" +
                       KX_LongToString(KX_GetFileSize(localFile) / 1000) + "k).",
                   0);
    else
        LogMessage(GetLocalLabel() + ": Failed download of " + KX_UrlForDisplay(url) + ".", 0);
    if (kind == kDownloadVersionFile) return HandleVersionFile(ok, localFile, url, failure);
    const bool stored = kind == kDownloadStoreOnly || methodCode == kMethodFolderOnly;
    if (stored || kind == kDownloadUpdateFile) {
        KxFinishedUpdate update;
        update.stored = stored;
        update.url = url;
        update.file = partial ? "" : localFile;
        update.action = action;
        update.partial = std::move(partial);
        update.failure = std::move(failure);
        update.arrived = std::move(arrived);
        HandleFinishedUpdate(std::move(update), ok);
    }
    return false;
}

bool KxUpdateEntry::DownloadFinishedInMemory(int kind, bool ok, const std::string& url, std::string bytes,
                                             KxFailure failure) {
    const std::string shown = KX_UrlForDisplay(url);
    if (ok)
        LogMessage(GetLocalLabel() + ": Completed download of " + shown + " (" +
                       KX_LongToString(static_cast<long>(bytes.size() / 1000)) + "k).",
                   0);
    else
        LogMessage(GetLocalLabel() + ": Failed download of " + shown + ".", 0);
    return kind == kDownloadVersionFile && HandleVersionText(ok, std::move(bytes), url, failure);
}

void KxUpdateEntry::FailVersionCheck(const std::string& url, const KxFailure& failure) {
    SetVersionState(false, false);
    // By the address the package asks, which the user knows it by; the log names where a redirect led.
    KxFailure told = failure;
    told.place = KX_UrlForDisplay(url);
    TellCheckFailed(told);
}

bool KxUpdateEntry::HandleVersionFile(bool ok, const std::string& localFile, const std::string& url,
                                      const KxFailure& failure) {
    if (!ok) {
        // The fresh temporary file is ours whether or not anything arrived in it.
        KX_RemoveFile(localFile);
        FailVersionCheck(url, failure);
        return false;
    }
    BeginVersionFile();
    const bool parsed = ParseVersionFile(localFile);
    KX_RemoveFile(localFile);
    const bool settled = SettleVersionFile(parsed);
    if (!parsed && m_statusCode == StatusGetVersionFailed)
        TellCheckFailed(KxFailure::Network(kNotAVersionFile, KX_UrlForDisplay(url)));
    return settled;
}

bool KxUpdateEntry::HandleVersionText(bool ok, std::string text, const std::string& url, const KxFailure& failure) {
    if (!ok) {
        FailVersionCheck(url, failure);
        return false;
    }
    BeginVersionFile();
    const bool parsed = ParseVersionText(std::move(text), url);
    const bool settled = SettleVersionFile(parsed);
    // The row says so once the file is settled (a chain's redirect is never followed from an answer that was none).
    if (!parsed && m_statusCode == StatusGetVersionFailed)
        TellCheckFailed(KxFailure::Network(kNotAVersionFile, KX_UrlForDisplay(url)));
    return settled;
}

void KxUpdateEntry::BeginVersionFile() {
    // The digest belongs to the file just read; one left from an earlier file would fail a good download.
    SetValue("VersionFile.Program_Sha256", "");
    // A chain of version files is as trustworthy as its weakest link: each may override the update's address.
    m_versionFileSecure = (!m_redirectedRequest || m_versionFileSecure) && m_transferSecure;
    m_versionFileFromThisMachine = (!m_redirectedRequest || m_versionFileFromThisMachine) && m_transferFromThisMachine;
    m_redirectedRequest = false;
}

bool KxUpdateEntry::SettleVersionFile(bool parsed) {
    const std::string next = GetOverrideVersionFileRemote();
    if (!next.empty() && next != GetLocalVersionFileRemote() && m_redirectCount >= kMaxVersionFileRedirects) {
        FailRedirectLoop(next);
        return false;
    }
    m_remoteVersionKnown = parsed;
    SetVersionState(false, parsed);
    CompareVersions();

    if (!GetOverrideUpdateFile().empty()) SetLocalUpdateFile(GetOverrideUpdateFile());
    if (!GetOverrideWebPage().empty()) SetLocalWebPage(GetOverrideWebPage());

    if (!next.empty() && next != GetLocalVersionFileRemote()) FollowRedirect(next);
    return parsed;
}

void KxUpdateEntry::FailRedirectLoop(const std::string& next) {
    // The chain never ended: no file of it is the version file, so none of it is taken (its version would
    // count as an update found, its overrides would choose the update).
    LogMessage(GetLocalLabel() + ": Too many redirects for versioninfofile '" + KX_UrlForDisplay(next) + "'.", 1);
    ClearRemoteVersion();
    ClearOverrides();
    SetValue("VersionFile.Program_Sha256", "");
    m_remoteVersionKnown = false;
    FailVersionCheck(next, KxFailure::Network("There were too many redirects.", ""));
}

void KxUpdateEntry::FollowRedirect(const std::string& next) {
    const std::string shown = KX_UrlForDisplay(next);
    ++m_redirectCount;
    LogMessage(GetLocalLabel() + ": Download versioninfo redirects versioninfo file to '" + shown + "'.", 0);
    m_remoteVersionKnown = false;
    SetVersionState(false, false);
    SetLocalVersionFileRemote(next);
    ClearOverrides();
    m_followingRedirect = true;
    RequestVersion();
    m_followingRedirect = false;
}
