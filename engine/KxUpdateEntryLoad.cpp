// Loading an entry's description file: XML flattened into dotted keys, zipped packages unpacked first.
#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

}  // namespace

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
    unsigned char head[7] = {};
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, head, sizeof head, 0);
    // Six bytes of header and at least one more: the damaged mark alone is not a file to mend.
    const bool damaged = got == static_cast<ssize_t>(sizeof head) && head[0] == 0 &&
                         std::equal(head + 1, head + 6, reinterpret_cast<const unsigned char*>("?xml "));
    if (damaged) {
        const char lessThan = '<';
        (void)!::pwrite(fd, &lessThan, 1, 0);
    }
    ::close(fd);
}

bool KxUpdateEntry::LoadXmlFile(const std::string& path, const std::string& section, const std::string& prefix) {
    TiXmlDocument doc;
    const std::string reason = ParseXmlFileGuarded(path, doc);
    if (!reason.empty()) {
        LogErrorMessage("Config File '" + path + "' could not be loaded by TinyXml lib - " + reason);
        return false;
    }
    return FlattenXmlNode(&doc, "", section, prefix, false);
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

bool KxUpdateEntry::LoadLocalFileInfo() {
    if (m_unpackedPackage) return true;

    std::string archivePath;
    const std::string extension = KX_GetLowerCaseExtension(m_filePath);
    const bool zipped = extension == "zip" || extension == "trovuzip";
    if (zipped) {
        archivePath = m_filePath;
        if (!UnpackZippedPackage(archivePath)) return false;
    }

    m_parsedOk = LoadXmlFile(m_filePath, "Local", "Local.");
    if (!m_parsedOk) return false;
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
    return m_parsedOk;
}
