// What the entry and manager tests share: a fresh folder per test that also holds the engine's private
// temporary folder, a recording bridge, a real manager, and helpers that write description files, version
// files, zip archives and small recording scripts.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "tests/engine/bridge_support.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_win.h"

namespace entrytest {

namespace fs = std::filesystem;

// The body of a description file: root > Local > one element per field.
inline std::string Description(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string xml = "<?xml version=\"1.0\"?>\n<root>\n  <Local>\n";
    for (const auto& [name, value] : fields) xml += "    <" + name + ">" + value + "</" + name + ">\n";
    return xml + "  </Local>\n</root>\n";
}

// The body of a remote version-information file: root > one element per field.
inline std::string VersionFile(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string xml = "<?xml version=\"1.0\"?>\n<root>\n";
    for (const auto& [name, value] : fields) xml += "  <" + name + ">" + value + "</" + name + ">\n";
    return xml + "</root>\n";
}

// Lines of a file, without their line ends.
inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string UnzipInstallProgram() { return std::string(TROVIX_BUILD_DIR) + "/unzipinstall"; }

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's temporary files and unpack folders land inside the test folder, and so does the home
        // folder, where an update that nothing takes is kept.
        KX_SetEnvHook([tmp = root.string()](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_CACHE_HOME" || name == "TMPDIR") return tmp;
            if (name == "HOME") return tmp + "/home";
            if (name == "XDG_CONFIG_HOME") return tmp + "/home/.config";
            const char* value = std::getenv(name.c_str());
            return value ? std::optional<std::string>(value) : std::nullopt;
        });
        bridge = std::make_unique<RecordingBridge>();
        manager = std::make_unique<KxUpdateManager>();
    }

    void TearDown() override {
        manager.reset();
        bridge.reset();
        KX_SetEnvHook({});
    }

    std::string Path(const std::string& relative) const { return (root / relative).string(); }

    std::string Write(const std::string& relative, const std::string& bytes) {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::string WritePackage(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& f) {
        return Write(relative, Description(f));
    }

    // A shell script that records each call's arguments, one per line, in a file of its own
    // (<script>.args.<pid>), then runs the rest of its body.
    std::string WriteRecorder(const std::string& relative, const std::string& then = "") {
        const std::string path = Write(
            relative,
            "#!/bin/sh\nf=\"$0.args.$$\"\nprintf '%s\\n' \"$@\" > \"$f.tmp\" && mv \"$f.tmp\" \"$f\"\n" + then + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // The argument lists the recorder was called with so far, waiting until there are at least n, at most `limit`.
    static std::vector<std::vector<std::string>> Calls(const std::string& recorder, size_t n = 1,
                                                       std::chrono::milliseconds limit = kProgramBound) {
        const fs::path script(recorder);
        const std::string prefix = script.filename().string() + ".args.";
        std::vector<std::vector<std::string>> calls;
        Eventually(
            [&] {
                calls.clear();
                std::error_code ec;
                for (const auto& item : fs::directory_iterator(script.parent_path(), ec)) {
                    const std::string name = item.path().filename().string();
                    if (name.rfind(prefix, 0) == 0 && name.find(".tmp") == std::string::npos)
                        calls.push_back(ReadLines(item.path().string()));
                }
                return calls.size() >= n;
            },
            limit);
        return calls;
    }

    // Scans the folders ('|'-separated) and loads every description file found, as a rescan does.
    void Rescan(const std::string& folders) {
        manager->ResetSearchFolders();
        manager->AddSearchFolders(folders);
        manager->Rescan();
    }

    // One package in its own folder, loaded through the manager.
    KxUpdateEntry* LoadPackage(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& f) {
        const std::string file = WritePackage(relative, f);
        Rescan(file);
        return manager->GetEntryCount() == 1 ? manager->GetEntry(0) : nullptr;
    }

    KxUpdateEntry* EntryWithPath(const std::string& path) const {
        for (int i = 0; i < manager->GetEntryCount(); ++i)
            if (manager->GetEntry(i)->GetFilePath() == path) return manager->GetEntry(i);
        return nullptr;
    }

    // Hands the entry a downloaded version file as the queue would.
    bool FeedVersionFile(KxUpdateEntry* entry, const std::string& xml, bool ok = true) {
        const std::string file = Write("download-" + std::to_string(++downloads) + ".xml", xml);
        entry->SetTransferTrust(false, ok);  // straight from this machine, as the queue would say
        return entry->DownloadFinished(0, kDownloadVersionFile, ok, "http://127.0.0.1:1/v.xml", file, "");
    }

    // Runs a tool to completion (bounded); true when it exited with 0.
    static bool Run(const std::vector<std::string>& argv) {
        int code = -1;
        return KX_RunProcessAndWait(argv, "", 30000, &code) && code == 0;
    }

    // zip -j: the files land at the archive's top level.
    bool Zip(const std::string& archive, const std::vector<std::string>& files) {
        fs::create_directories(fs::path(archive).parent_path());
        std::vector<std::string> argv{"zip", "-q", "-j", archive};
        argv.insert(argv.end(), files.begin(), files.end());
        return Run(argv);
    }

    TempDir temp;
    const fs::path root{temp.path()};
    std::unique_ptr<RecordingBridge> bridge;
    std::unique_ptr<KxUpdateManager> manager;
    int downloads = 0;
};

}  // namespace entrytest
