// The engine as the window drives it, for download tests: a manager with a recording bridge, package
// description files written into a fresh folder, and the two timer steps run until the queue is empty.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "tests/engine/bridge_support.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

// A fresh folder per test, removed with everything in it. The engine's private temporary folder is made
// inside it (XDG_CACHE_HOME, and TMPDIR for anything else), so no test sees another's files; so is the home
// folder (HOME, and XDG_CONFIG_HOME with the user-dirs file), where an update that nothing takes is kept, never
// in the download folder of whoever runs the tests.
class EngineScratch {
public:
    EngineScratch();
    ~EngineScratch();
    EngineScratch(const EngineScratch&) = delete;
    EngineScratch& operator=(const EngineScratch&) = delete;
    const std::string& path() const { return m_dir.path(); }
    std::string operator/(const std::string& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
    // Each variable set, with its value before (none: it was not set).
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

bool PathExists(const std::string& path);
// The next three leave out the owner file of a process's temporary folder (kKxOwnerFileName directly in the folder
// listed), which is no download.
// Files directly in the folder, sorted by name.
std::vector<std::string> FilesIn(const std::string& folder);
// Files anywhere below the folder, by their paths below it, sorted.
std::vector<std::string> FilesUnder(const std::string& folder);
// Everything below the folder, files and folders (these with a '/' at the end), by their paths below it, sorted.
std::vector<std::string> EverythingUnder(const std::string& folder);

// A description file: <root><Local><Key>value</Key>...</Local></root>.
std::string DescriptionXml(const std::map<std::string, std::string>& local);
// A remote version-information file.
std::string VersionXml(const std::string& version, const std::string& extra = "");

class QueueFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes packages/<file> and rescans the packages folder; the loaded entry with that label, or nullptr.
    KxUpdateEntry* AddPackage(const std::string& file, const std::map<std::string, std::string>& local);
    // Rescans the packages folder as the window does (the manager's whole rescan).
    void Rescan();
    KxUpdateEntry* EntryByLabel(const std::string& label) const;
    // Runs the 10 ms and 50 ms timer steps until no download is queued, no finished update waits for its digest and
    // no kept update is being copied (false when that takes unusually long).
    bool PumpUntilIdle();
    // Runs the timer steps until the condition holds (false when that takes unusually long).
    bool PumpUntil(const std::function<bool()>& done);
    // The private temporary folder the engine downloads into.
    std::string TempFolder() const;
    // Log lines at level 1 (errors), in order.
    std::vector<std::string> ErrorLines() const;
    // The file the last download from url was written to, as the queue logged it when the transfer started (in the
    // private temporary folder, in a folder of its own there); "" when none was.
    std::string QueuedAs(const std::string& url) const;

    EngineScratch scratch;
    RecordingBridge bridge;
    std::unique_ptr<KxUpdateManager> manager;
};
