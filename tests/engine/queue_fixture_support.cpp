#include "tests/engine/queue_fixture_support.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/engine/http_server_support.h"
#include "util/Kxutils.h"

namespace fs = std::filesystem;

namespace {

// Far beyond what a loopback transfer needs; only a hang reaches it.
constexpr auto kPumpBound = std::chrono::seconds(20);

}  // namespace

EngineScratch::EngineScratch() {
    const std::pair<const char*, std::string> variables[] = {{"TMPDIR", m_dir.path()},
                                                             {"XDG_CACHE_HOME", m_dir.path()},
                                                             {"HOME", m_dir / "home"},
                                                             {"XDG_CONFIG_HOME", m_dir / "home/.config"}};
    for (const auto& [name, value] : variables) {
        const char* before = ::getenv(name);
        m_saved.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
}

EngineScratch::~EngineScratch() {
    for (const auto& [name, before] : m_saved) {
        if (before)
            ::setenv(name.c_str(), before->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

namespace {

// The owner file of a process's temporary folder, directly in the folder listed: no download, it lives as long as its
// process.
bool IsOwnerFile(const fs::path& path, int depth) { return depth == 0 && path.filename() == kKxOwnerFileName; }

}  // namespace

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (!e.is_directory(ec) && !IsOwnerFile(e.path(), 0)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory(ec) && !IsOwnerFile(it->path(), it.depth()))
            names.push_back(fs::relative(it->path(), folder, ec).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> EverythingUnder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (IsOwnerFile(it->path(), it.depth())) continue;
        names.push_back(fs::relative(it->path(), folder, ec).string() + (it->is_directory(ec) ? "/" : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string DescriptionXml(const std::map<std::string, std::string>& local) {
    std::string xml = "<?xml version=\"1.0\" ?>\n<root>\n<Local>\n";
    for (const auto& [key, value] : local) xml += "<" + key + ">" + value + "</" + key + ">\n";
    return xml + "</Local>\n</root>\n";
}

std::string VersionXml(const std::string& version, const std::string& extra) {
    return "<?xml version=\"1.0\" ?>\n<root>\n<Program_Version>" + version + "</Program_Version>\n" + extra +
           "</root>\n";
}

void QueueFixture::SetUp() {
    ASSERT_FALSE(scratch.path().empty());
    ClearProxyEnvironment();
    fs::create_directories(scratch / "packages");
    manager = std::make_unique<KxUpdateManager>();
    manager->SetUnzipHelperPath(std::string(TROVIX_BUILD_DIR) + "/unzipinstall");
    manager->SetUnzipHelperArgs("-qq -o");
}

void QueueFixture::TearDown() {
    // A test's hook may hold its own locals, which are gone by now.
    bridge.onFile = nullptr;
    // As at quit: abort what still runs, then the manager ends libcurl.
    if (manager) manager->AbortAll(false);
    manager.reset();
}

void QueueFixture::Rescan() {
    manager->ClearKillPreventionList();
    manager->ResetSearchFolders();
    manager->AddSearchFolders(scratch / "packages");
    manager->Rescan();
}

KxUpdateEntry* QueueFixture::AddPackage(const std::string& file, const std::map<std::string, std::string>& local) {
    WriteAll(scratch / ("packages/" + file), DescriptionXml(local));
    Rescan();
    const auto label = local.find("Label");
    return label == local.end() ? nullptr : EntryByLabel(label->second);
}

KxUpdateEntry* QueueFixture::EntryByLabel(const std::string& label) const { return manager->FindEntryByLabel(label); }

bool QueueFixture::PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPumpBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        manager->ProcessDownloadQueue();
        manager->UpdateDownloadStatus();
    }
    return true;
}

bool QueueFixture::PumpUntilIdle() {
    return PumpUntil([this] {
        return manager->GetActiveDownloadCount() == 0 && manager->GetUnfinishedDigests() == 0 &&
               manager->GetUnfinishedKeeps() == 0;
    });
}

std::string QueueFixture::TempFolder() const { return KX_GetTempFolderPath(); }

std::vector<std::string> QueueFixture::ErrorLines() const {
    std::vector<std::string> lines;
    for (const auto& line : bridge.log)
        if (line.level == 1) lines.push_back(line.text);
    return lines;
}

std::string QueueFixture::QueuedAs(const std::string& url) const {
    const std::string head = "Queued download of '" + url + "' as '";
    for (auto line = bridge.log.rbegin(); line != bridge.log.rend(); ++line)
        if (line->text.rfind(head, 0) == 0 && line->text.size() > head.size() + 2)
            return line->text.substr(head.size(), line->text.size() - head.size() - 2);
    return "";
}
