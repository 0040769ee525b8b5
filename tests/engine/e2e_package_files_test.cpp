// Package files from end to end against a web server on this machine: a package that names no version file, and
// the example package that docs/package-files.md shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/engine/e2e_fixture_support.h"

namespace {

namespace fs = std::filesystem;

// A package that names no version file is told so on its row after a check, and from then on it is not one of those
// that need checking; one whose version file is still to be asked is.
TEST_F(EndToEndFixture, APackageWithoutAVersionFileSaysSoAndNeedsNoCheck) {
    WritePackage("alone.trovu", {{"Label", "Alone"}, {"Version", "1.0"}});
    WritePackage("asked.trovu",
                 {{"Label", "Asked"}, {"Version", "1.0"}, {"VersionFileRemote", "@SERVER@/files/v.xml"}});
    Rescan();
    ASSERT_EQ(manager->GetEntryCount(), 2);
    EXPECT_EQ(manager->GetEntryCounts().undetermined, 2) << "neither has been checked";

    ASSERT_TRUE(CheckNow());
    const KxUpdateEntry* alone = EntryByLabel("Alone");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetStatusText(), "no version file");
    EXPECT_FALSE(alone->IsFailed());
    EXPECT_EQ(alone->GetVersionFileProgramVersion(), "");
    // The other's version file is not on the server: its check failed, and it still needs one.
    EXPECT_EQ(EntryByLabel("Asked")->GetStatusText(), "get version failed");
    EXPECT_EQ(manager->GetEntryCounts().undetermined, 1);
    EXPECT_FALSE(manager->GetVersionsPending());

    // Every check says it again.
    ASSERT_TRUE(CheckNow());
    EXPECT_EQ(alone->GetStatusText(), "no version file");
    EXPECT_EQ(manager->GetEntryCounts().undetermined, 1);
}

// The example package of docs/package-files.md, as data/examples/ holds it: the page shows both files whole, and the
// engine reads and checks them as the page says, then downloads the installer, checks its SHA-256 and runs it.
TEST_F(EndToEndFixture, TheDocumentedExamplePackageWorksAsThePageSays) {
    const std::string source = std::string(TROVIX_FIXTURES) + "/../../../";
    const std::string package = ReadAll(source + "data/examples/hello.trovu");
    const std::string version = ReadAll(source + "data/examples/hello.xml");
    const std::string installer = ReadAll(source + "data/examples/hello-setup.sh");
    const std::string page = ReadAll(source + "docs/package-files.md");
    ASSERT_FALSE(package.empty());
    EXPECT_NE(page.find("```xml\n" + package + "```\n"), std::string::npos) << "the page shows another package file";
    EXPECT_NE(page.find("```xml\n" + version + "```\n"), std::string::npos) << "the page shows another version file";

    // The example's server, on this machine.
    const std::string example = "https://downloads.example.org/hello/";
    LoopbackServer served([&](httplib::Server& s, LoopbackServer&) {
        s.Get("/hello/hello.xml",
              [&](const httplib::Request&, httplib::Response& res) { res.set_content(version, "application/xml"); });
        s.Get("/hello/hello-setup.sh",
              [&](const httplib::Request&, httplib::Response& res) { res.set_content(installer, "application/x-sh"); });
    });
    ASSERT_TRUE(served.ok());
    std::string local = package;
    for (size_t at = local.find(example); at != std::string::npos; at = local.find(example))
        local.replace(at, example.size(), served.Url("/hello/"));
    ASSERT_NE(local, package) << "the example names its server elsewhere";
    WriteAll(scratch / "packages/hello.trovu", local);

    Rescan();
    ASSERT_TRUE(CheckNow());
    KxUpdateEntry* hello = EntryByLabel("Hello");
    ASSERT_NE(hello, nullptr) << ::testing::PrintToString(ErrorLines());
    EXPECT_EQ(hello->GetLocalVersion(), "2.0");
    EXPECT_EQ(hello->GetVersionFileProgramVersion(), "2.1");
    EXPECT_EQ(hello->GetReleaseDateString(false, false), "11/20/2026");
    EXPECT_EQ(hello->GetStatusText(), "needs update");
    EXPECT_EQ(hello->GetLocalUpdateMethod(), "run");
    EXPECT_EQ(hello->GetWebPageOrVisit(), "https://example.org/hello/");

    manager->SetCustomBrowser(scratch / "no-browser");
    ASSERT_TRUE(manager->UpdateAll(true, kSourceNormal));
    ASSERT_TRUE(PumpUntil([&] { return hello->IsIdle() && manager->GetActiveDownloadCount() == 0; }));
    EXPECT_EQ(hello->GetStatusText(), "executed update") << ::testing::PrintToString(ErrorLines());
    const std::string file = QueuedAs(served.Url("/hello/hello-setup.sh"));
    EXPECT_EQ(fs::path(file).filename(), "hello-setup.sh");
    EXPECT_TRUE(bridge.Logged("Hello: SHA-256 of " + file + " verified.", 0));
    EXPECT_TRUE(bridge.Logged("Hello: Executing " + file + ".", 0));
}

}  // namespace
