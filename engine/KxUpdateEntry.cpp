// The entry as a data structure: identity, key map, accessors, predicates, the status setters and the
// enabled flag. Loading, the status machine and the install actions live in their own files.
#include "engine/KxUpdateEntry.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "engine/Globalbridge.h"
#include "engine/KxUpdateManager.h"
#include "util/Kxutils.h"
#include "util/Kxutils_mini.h"
#include "util/Simplelinefilemanager.h"

KxRareText& KxRareText::operator=(const std::string& text) {
    if (text.empty())
        m_text.reset();
    else if (m_text)
        *m_text = text;
    else
        m_text = std::make_unique<std::string>(text);
    return *this;
}

const std::string& KxRareText::str() const {
    static const std::string none;
    return m_text ? *m_text : none;
}

namespace {
// Starts at 1: the id 0 means "no entry" to those who remember one.
std::atomic<uint64_t> g_nextEntryId{1};
}  // namespace

KxUpdateEntry::KxUpdateEntry(KxUpdateManager* manager) : m_id(g_nextEntryId++), m_manager(manager) {
    Reset();
    m_statusCode = StatusInitial;
    m_resultCode = ResultNoRemoteVersion;
    m_lastDownloadType = 2;
    m_visible = true;
    m_notInstalled = false;
    m_markedForDeletion = false;
    m_enabled = true;
}

// A zipped package's unpacked copy lives only as long as its entry; every rescan unpacks afresh.
KxUpdateEntry::~KxUpdateEntry() { RemoveUnpackFolder(); }

void KxUpdateEntry::RemoveUnpackFolder() {
    if (m_unpackFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_unpackFolder.str(), ec);
    m_unpackFolder.clear();
}

// ---- key map ----

std::string KxUpdateEntry::GetValue(const std::string& key, const std::string& def) const {
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? def : it->second;
}

void KxUpdateEntry::SetValue(const std::string& key, const std::string& value) {
    // The description file's keys are all "Local."; one set from elsewhere (a redirect, an override) must be
    // put back by reading the file at the next check.
    if (!m_readingDescription && key.compare(0, 6, "Local.") == 0) m_localKeysEdited = true;
    m_keys[key] = value;
}

int KxUpdateEntry::GetIntValue(const std::string& key, int def) const {
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? def : static_cast<int>(KX_StringToIntSafe(it->second.c_str()));
}

void KxUpdateEntry::SetIntValue(const std::string& key, int value) { SetValue(key, KX_IntToPaddedString(value, 0)); }

std::string KxUpdateEntry::ResolvePath(const std::string& path) const {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) return path;
    return KX_GetFolderPart(m_filePath.c_str()) + "/" + path;
}

std::string KxUpdateEntry::GetWebPageOrVisit() const {
    const std::string page = GetLocalWebPage();
    return page.empty() ? GetLocalUpdateVisit() : page;
}

// ---- members ----

std::string KxUpdateEntry::GetFileDirectory() const { return KX_GetFolderPart(m_filePath.c_str()); }

std::string KxUpdateEntry::GetPackageDirectory() const {
    return m_unpackedPackage && !m_localInstallFile.empty() ? KX_GetFolderPart(m_localInstallFile.str())
                                                            : GetFileDirectory();
}

void KxUpdateEntry::SetFilePath(const std::string& path) {
    m_descriptionStamp = {};
    m_filePath = path;
    std::string canonical = KX_GetCanonicalPath(path);
    // Most paths are canonical already: then the one copy serves both.
    m_canonicalIsFilePath = canonical == m_filePath;
    if (m_canonicalIsFilePath)
        m_canonicalPath.clear();
    else
        m_canonicalPath = canonical;
}

std::string KxUpdateEntry::GetDisabledListPath() const {
    return m_unpackedPackage && !m_localInstallFile.empty() ? m_localInstallFile.str() : m_filePath;
}

int KxUpdateEntry::GetUpdateMethod() const { return m_manager->GetUpdateMethod(); }

// ---- predicates ----

bool KxUpdateEntry::IsIdle() const {
    return m_statusCode != 4 && m_statusCode != StatusRetrievingVersion && m_statusCode != StatusRetrievingUpdate &&
           m_statusCode != StatusInstallingUpdate;
}

bool KxUpdateEntry::IsFailed() const {
    return m_resultCode == ResultVersionError || m_statusCode == StatusGetVersionFailed || m_statusCode == 3 ||
           m_statusCode == StatusGetUpdateFailed || m_statusCode == StatusUpdateFailed || m_statusCode == StatusAborted;
}

bool KxUpdateEntry::MayNeedUpdate() const {
    return !IsFailed() && m_resultCode != ResultNewerInstalled && m_resultCode != ResultUpToDate;
}

bool KxUpdateEntry::NeedsUpdate() const {
    return m_resultCode == ResultNeedsUpdate && m_statusCode != StatusExecutedUpdate && IsInstalled();
}

// ---- enabled flag and the disabled list ----

void KxUpdateEntry::SetEnabled(bool enabled) {
    m_enabled = enabled;
    Recount();
    LineFileManager& list = m_manager->GetDisabledList();
    if (enabled)
        list.RemoveLine(GetDisabledListPath());
    else
        list.AddLine(GetDisabledListPath(), true);
    m_manager->MarkDerivedFlagsDirty();
}

// ---- status setters ----

void KxUpdateEntry::StatusLog(const std::string& text, int level) {
    if (m_descriptionParsed) BridgeLogMessage(GetLocalLabel() + ": " + text, level);
}

void KxUpdateEntry::SetChanged(bool changed) {
    if (changed && !m_changed && m_manager) m_manager->NoteEntryChanged(*this);
    m_changed = changed;
}

void KxUpdateEntry::SetStatusText(const std::string& text, int level) {
    if (text.empty()) return;
    m_statusText = text;
    SetChanged(true);
    StatusLog(text, level);
}

// ---- failures ----

namespace {

// The words before a failure's detail ("Not run: it came over plain http, …", "SHA-256 did not match; the file …"),
// else all of it but its full stop. A colon or semicolon is a separator only with a blank after it: "[::1]" and
// "http://" are not.
std::string KeyWords(const std::string& why) {
    size_t detail = std::string::npos;
    for (size_t at = why.find_first_of(":;"); at != std::string::npos; at = why.find_first_of(":;", at + 1))
        if (at + 1 < why.size() && why[at + 1] == ' ') {
            detail = at;
            break;
        }
    if (detail != std::string::npos) return why.substr(0, detail);
    return !why.empty() && why.back() == '.' ? why.substr(0, why.size() - 1) : why;
}

KxFailure Made(FailureKind kind, std::string why, std::string place) {
    KxFailure failure;
    failure.kind = kind;
    failure.key = KeyWords(why);
    failure.why = std::move(why);
    failure.place = std::move(place);
    return failure;
}

FileNews NewsOf(const char* title, const std::string& label, const KxFailure& failure, bool notice) {
    FileNews news{title, label, failure.place, failure.why, true, notice};
    news.kind = failure.kind;
    news.key = failure.key;
    return news;
}

}  // namespace

KxFailure KxFailure::Network(std::string why, std::string address) {
    return Made(FailureKind::Network, std::move(why), std::move(address));
}

KxFailure KxFailure::Disk(std::string why, std::string folder) {
    return Made(FailureKind::Disk, std::move(why), std::move(folder));
}

KxFailure KxFailure::DiskError(int error, std::string folder) {
    return Disk(KX_DiskFailureReason(error), std::move(folder));
}

KxFailure KxFailure::Trust(std::string why, std::string address) {
    return Made(FailureKind::Trust, std::move(why), std::move(address));
}

KxFailure KxFailure::Digest(std::string why, std::string place) {
    return Made(FailureKind::Digest, std::move(why), std::move(place));
}

KxFailure KxFailure::AtStart(std::string why, std::string place) {
    return Made(FailureKind::Start, std::move(why), std::move(place));
}

void KxUpdateEntry::TellCheckFailed(const KxFailure& failure) {
    FileNews news = NewsOf("Version check FAILED:", GetLocalLabel(), failure, false);
    BridgeTellCheckFailed(news);
    m_failureNews = std::make_unique<FileNews>(std::move(news));
}

void KxUpdateEntry::TellFailure(const KxFailure& failure, bool keep) {
    FileNews news = NewsOf("Download FAILED:", GetLocalLabel(), failure, true);
    BridgeTellFile(news);
    if (keep) m_failureNews = std::make_unique<FileNews>(std::move(news));
}

void KxUpdateEntry::TellFailureOfGone(const std::string& label, const KxFailure& failure) {
    BridgeTellFile(NewsOf("Download FAILED:", label, failure, true));
}

void KxUpdateEntry::SetResultCode(int code) {
    m_resultCode = code;
    // A verdict on the version replaces the word that there was nothing to ask.
    m_noVersionFile = false;
    Recount();
    m_manager->SetVersionsPendingDirty(true);
    if (code == ResultNewerInstalled || code == ResultNeedsUpdate || code == ResultUpToDate)
        m_manager->SetUpdatesPendingDirty(true);
    if (code == ResultNeedsUpdate) m_manager->SetUpdateFoundFlag(true);
}

void KxUpdateEntry::SetProgressPercent(int percent) {
    m_progressPercent = percent;
    SetChanged(true);
}

void KxUpdateEntry::SetVersionState(bool retrieving, bool ok) {
    if (retrieving) {
        SetStatusText("retrieving version", 0);
        SetStatusCode(StatusRetrievingVersion);
    } else if (ok) {
        SetStatusText("got version", 0);
        SetStatusCode(StatusGotVersion);
    } else {
        SetStatusText("get version failed", 1);
        SetStatusCode(StatusGetVersionFailed);
        SetResultCode(ResultVersionError);
    }
    SetProgressPercent(0);
}

void KxUpdateEntry::SetUpdateDownloadState(bool retrieving, bool ok) {
    if (retrieving) {
        SetStatusText("retrieving update", 0);
        SetStatusCode(StatusRetrievingUpdate);
        SetProgressPercent(0);
    } else if (ok) {
        SetStatusText("got update file", 0);
        SetStatusCode(StatusGotUpdateFile);
        SetProgressPercent(100);
    } else {
        SetStatusText("get update failed", 1);
        SetStatusCode(StatusGetUpdateFailed);
    }
}

void KxUpdateEntry::SetInstallState(bool installing, bool ok) {
    if (installing) {
        SetStatusText("installing update", 0);
        SetStatusCode(StatusInstallingUpdate);
    } else if (ok) {
        SetStatusText("executed update", 0);
        SetStatusCode(StatusExecutedUpdate);
        SetProgressPercent(100);
    } else {
        SetStatusText("update failed", 1);
        SetStatusCode(StatusUpdateFailed);
    }
}

void KxUpdateEntry::InitResultAfterLoad() {
    SetResultCode(GetLocalVersionFileRemote() == "n/a" ? ResultNeedsUpdate : ResultNoRemoteVersion);
}

void KxUpdateEntry::ClearOverrides() {
    SetValue("VersionFile.Overide_UpdateFile", "");
    SetValue("VersionFile.Overide_WebPage", "");
    SetValue("VersionFile.Overide_VersionFileRemote", "");
}

void KxUpdateEntry::ReleaseDeferredSelfUpdate() { m_manager->ForgetDeferredEntry(this); }

void KxUpdateEntry::Reset() {
    ReleaseDeferredSelfUpdate();
    m_parsedOk = false;
    m_remoteVersionKnown = false;
    ClearRemoteVersion();
    ResetProgress();
}
