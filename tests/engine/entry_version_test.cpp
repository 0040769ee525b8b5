// Version comparison and the release-date texts.
#include <gtest/gtest.h>

#include "engine/VersionCompare.h"
#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

using EntryVersion = EngineTest;

struct CompareCase {
    const char* remote;
    const char* local;
    int result;
    const char* statusText;  // "" when the comparison sets none
};

TEST_F(EntryVersion, ComparesPartByPart) {
    const CompareCase cases[] = {
        {"1.10", "1.9", KxUpdateEntry::ResultNeedsUpdate, "needs update"},
        {"1.10", "1.2", KxUpdateEntry::ResultNeedsUpdate, "needs update"},
        {"1.0", "1", KxUpdateEntry::ResultUpToDate, "up to date"},
        {"1.2", "1.2.0", KxUpdateEntry::ResultUpToDate, "up to date"},
        {"1", "1.0.1", KxUpdateEntry::ResultNewerInstalled, "newer installed"},
        {"2.0b", "2.0", KxUpdateEntry::ResultUpToDate, "up to date"},
        {" 2 . 1 ", "2.1", KxUpdateEntry::ResultUpToDate, "up to date"},
        // An empty part counts as 0 and does not end the comparison.
        {"1..3", "1..2", KxUpdateEntry::ResultNeedsUpdate, "needs update"},
        {"1..2", "1..2", KxUpdateEntry::ResultUpToDate, "up to date"},
        {"1..2", "1.0.3", KxUpdateEntry::ResultNewerInstalled, "newer installed"},
        {"-1.0", "1.0", KxUpdateEntry::ResultVersionError, "version error"},
        {"1.0", "1.-1", KxUpdateEntry::ResultVersionError, "version error"},
        {"1.0", "not installed", KxUpdateEntry::ResultNeedsUpdate, "needs update"},
        {"", "1.0", KxUpdateEntry::ResultNoRemoteVersion, ""},
        {"1.0", "", KxUpdateEntry::ResultNeedsUpdate, ""},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + " against " + c.local);
        KxUpdateEntry entry(manager.get());
        entry.SetValue("VersionFile.Program_Version", c.remote);
        entry.SetValue("Local.Version", c.local);
        EXPECT_EQ(entry.CompareVersions(), c.result);
        EXPECT_EQ(entry.GetResultCode(), c.result);
        EXPECT_EQ(entry.GetStatusText(), c.statusText);
    }
}

TEST_F(EntryVersion, ResultChangesRaiseTheManagerFlags) {
    KxUpdateEntry entry(manager.get());
    manager->SetUpdateFoundFlag(false);
    entry.SetValue("Local.Version", "1.0");
    entry.SetValue("VersionFile.Program_Version", "1.0");
    entry.CompareVersions();
    EXPECT_FALSE(manager->GetUpdateFoundFlag());
    entry.SetValue("VersionFile.Program_Version", "1.1");
    entry.CompareVersions();
    EXPECT_TRUE(manager->GetUpdateFoundFlag());
}

TEST_F(EntryVersion, ReleaseDateTexts) {
    struct DateCase {
        const char *year, *month, *day, *plain, *formatted, *compact;
    };
    const DateCase cases[] = {
        {"2008", "3", "5", "3/5/2008", "mar 05,2008", "20080305"},
        {"2008", "13", "5", "13/5/2008", "jan 05,2008", "20081305"},
        {"2008", "0", "15", "0/15/2008", "jan 15,2008", "20080015"},
        {"2008", "", "5", "", "", ""},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "-" + c.month + "-" + c.day);
        KxUpdateEntry entry(manager.get());
        entry.SetValue("VersionFile.Program_Release_Year", c.year);
        entry.SetValue("VersionFile.Program_Release_Month", c.month);
        entry.SetValue("VersionFile.Program_Release_Day", c.day);
        EXPECT_EQ(entry.GetReleaseDateString(false, false), c.plain);
        EXPECT_EQ(entry.GetReleaseDateString(true, false), c.formatted);
        EXPECT_EQ(entry.GetReleaseDateString(true, true), c.compact);
    }
}

}  // namespace
}  // namespace entrytest
