// Loading an entry's description file: XML flattened into dotted keys, zipped packages unpacked first.
#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/Globalbridge.h"
#include "engine/KxConfigManager.h"
#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/XmlFileGuard.h"
#include "util/Kxutils.h"
#include "util/Kxutils_win.h"
#include "util/Simplelinefilemanager.h"

namespace {

// Unpacking a package's description and icon is quick; a helper that hangs must not hold the window longer.
constexpr int kUnpackTimeoutMs = 30000;

// Some servers send "\0?xml " where "<?xml " belongs. Six bytes of header and at least one more: the damaged
// mark alone is not a file to mend.
constexpr size_t kDamagedHeadBytes = 7;
bool IsDamagedHead(const unsigned char* head) {
    return head[0] == 0 && std::equal(head + 1, head + 6, reinterpret_cast<const unsigned char*>("?xml "));
}

int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + static_cast<int64_t>(time.tv_nsec);
}

// The time (nanoseconds since 1970) lies at least `settle` before now.
bool SettledBefore(int64_t latestNs, std::chrono::nanoseconds settle) {
    struct timespec now {};
    return ::clock_gettime(CLOCK_REALTIME, &now) == 0 && latestNs + settle.count() <= Nanoseconds(now);
}

}  // namespace

KxFileStamp KxStampOfFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim), st.st_mode};
}

KxFileStamp KxStampOfName(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim), st.st_mode};
}

std::string GetXmlElementText(const TiXmlElement* element) {
    if (!element) return "";
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling())
        if (const TiXmlText* text = child->ToText()) return text->Value();
    return "";
}

std::string FindFirstMatchingFile(const std::string& folder, const std::string& pattern) {
    KxConfigManager<ConfigEntry> scanner;
    scanner.SetSearchPattern(pattern, false, true);
    scanner.SetSearchFolders(folder);
    scanner.Scan(true);
    const ConfigEntry* first = scanner.GetFoundCount() > 0 ? scanner.GetFoundFile(0) : nullptr;
    return first ? first->GetFullPath() : "";
}

void RepairXmlFileHeader(const std::string& path) {
    // Non-blocking and regular files only: a pipe of that name must not stall the check.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    unsigned char head[kDamagedHeadBytes] = {};
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, head, sizeof head, 0);
    if (got == static_cast<ssize_t>(sizeof head) && IsDamagedHead(head)) {
        const char lessThan = '<';
        (void)!::pwrite(fd, &lessThan, 1, 0);
    }
    ::close(fd);
}

void RepairXmlTextHeader(std::string& text) {
    if (text.size() >= kDamagedHeadBytes && IsDamagedHead(reinterpret_cast<const unsigned char*>(text.data())))
        text[0] = '<';
}

bool KxUpdateEntry::LoadXmlFile(const std::string& path, const std::string& section, const std::string& prefix,
                                XmlReadProblem* problem) {
    TiXmlDocument doc;
    const std::string reason = ParseXmlFileGuarded(path, doc, problem);
    if (!reason.empty()) {
        LogErrorMessage("Config File '" + path + "' could not be loaded by TinyXml lib - " + reason);
        return false;
    }
    return FlattenXmlNode(&doc, "", section, prefix, false);
}

bool KxUpdateEntry::LoadXmlText(std::string text, const std::string& name, const std::string& prefix) {
    TiXmlDocument doc;
    const std::string reason = ParseXmlTextGuarded(std::move(text), doc);
    if (!reason.empty()) {
        // A server's answer that is no version file fails the check, which its news tells in a few words; the log
        // keeps what the parser said.
        LogFailure((m_descriptionParsed ? GetLocalLabel() + ": " : std::string()) + "Could not read " + name + ": " +
                   kNotAVersionFile + " [TinyXml: " + reason + "]");
        return false;
    }
    return FlattenXmlNode(&doc, "", "", prefix, false);
}

bool KxUpdateEntry::FlattenXmlNode(const TiXmlNode* node, const std::string& currentPath, const std::string& section,
                                   const std::string& prefix, bool inSection) {
    if (currentPath == section) inSection = true;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        const TiXmlElement* element = child->ToElement();
        if (!element) continue;
        std::string name = element->ValueStr();
        if (name.empty()) continue;
        const std::string text = GetXmlElementText(element);
        if (!text.empty()) SetValue(prefix + name, text);
        if (element->NoChildren()) continue;
        // The top element "root" is transparent: its children start the key path.
        if (name == "root") name.clear();
        const std::string childPath = !currentPath.empty() && !name.empty() ? currentPath + "." + name : name;
        std::string childPrefix = prefix;
        if (inSection && !name.empty()) childPrefix = prefix.empty() ? name + "." : prefix + name + ".";
        FlattenXmlNode(element, childPath, section, childPrefix, inSection);
    }
    return true;
}

bool KxUpdateEntry::UnpackZippedPackage(const std::string& archivePath) {
    std::vector<std::string> argv = m_manager->GetUnzipHelperCommand();
    if (argv.empty() || archivePath.empty()) return false;
    const std::string program = argv.front();

    RemoveUnpackFolder();
    std::string folder = KX_CreateUniqueTempFolder(archivePath);
    if (folder.empty()) return false;
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    m_unpackFolder = folder;

    // Only the description and the icon are needed to show the package.
    argv.insert(argv.end(), {"-d", folder, archivePath, "*.trovu", "*.ico"});

    BridgeSetStatusText("Parsing local update file " + archivePath + "..");
    int exitCode = 0;
    if (!KX_RunProcessAndWait(argv, KX_GetFolderPart(program), kUnpackTimeoutMs, &exitCode)) return false;

    const std::string description = FindFirstMatchingFile(folder, "*.trovu");
    if (description.empty()) {
        BridgeSetStatusText("Error: Failed to parse local update file " + archivePath + ".");
        return false;
    }
    BridgeSetStatusText("Finished parsing local update file " + archivePath + ".");
    SetFilePath(description);
    return true;
}

bool KxUpdateEntry::LoadDescription(XmlReadProblem* problem) {
    // Stat first, read after: a change between the two leaves a stamp older than the file, which the next
    // check sees as a change.
    const KxFileStamp stamp = KxStampOfFile(m_filePath);
    // Reading again would store the very values the keys hold.
    if (stamp.size >= 0 && stamp == m_descriptionStamp && !m_localKeysEdited) return true;

    m_descriptionStamp = {};
    m_manager->NoteDescriptionRead();
    m_readingDescription = true;
    const bool loaded = LoadXmlFile(m_filePath, "Local", "Local.", problem);
    m_readingDescription = false;
    if (!loaded) return false;
    m_localKeysEdited = false;
    // A file changed within the settle time may change again in the same tick of the file system's clock with
    // the same size and times: it is read again next time.
    if (stamp.size >= 0 &&
        SettledBefore(std::max(stamp.modifiedNs, stamp.changedNs), m_manager->GetDescriptionSettleTime()))
        m_descriptionStamp = stamp;
    return true;
}

bool KxUpdateEntry::LoadLocalFileInfo() {
    if (m_unpackedPackage) return true;

    std::string archivePath;
    const std::string extension = KX_GetLowerCaseExtension(m_filePath);
    const bool zipped = extension == "zip" || extension == "trovuzip";
    if (zipped) {
        archivePath = m_filePath;
        if (!UnpackZippedPackage(archivePath)) return false;
    }

    XmlReadProblem problem;
    m_parsedOk = LoadDescription(&problem);
    if (!m_parsedOk) {
        // Its entry is dropped: the window tells the file by the name the user gave it, a zipped package's archive.
        // A file removed since the walk found it is no slip of its writer's.
        const std::string& shown = zipped ? archivePath : m_filePath;
        if (KxStampOfName(shown).size >= 0) m_manager->NoteUnreadableFile({shown, problem.why, problem.line});
        return false;
    }
    m_descriptionParsed = true;

    if (zipped) {
        m_localInstallFile = archivePath;
        if (m_manager->FindExplicitFile(archivePath) != -1) m_manager->AddExplicitFile(m_filePath);
        m_unpackedPackage = true;
        m_notInstalled = true;
    } else if (GetLocalVersion() == "not installed") {
        m_notInstalled = true;
    }

    InitResultAfterLoad();
    m_enabled = m_manager->GetDisabledList().FindLine(GetDisabledListPath()) == -1;
    Recount();
    return m_parsedOk;
}
