// The entry's key store against an ordered map fed the same writes, the key texts entries share, and the
// canonical path kept beside the file path.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/entry_support.h"

namespace entrytest {
namespace {

using EntryKeys = EngineTest;

TEST_F(EntryKeys, StoreReadsAndIteratesAsAnOrderedMapFedTheSameWrites) {
    // Out of order, overwrites, empty values, keys that are prefixes of others, letter case, long keys.
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"Local.Version", "1.0"},
        {"VersionFile.Program_Release_Year", "2024"},
        {"Local.Label", "Tool"},
        {"Local.Version", "2.0"},
        {"local.version", "lower"},
        {"Local", "prefix"},
        {"Local.VersionFileRemote", "http://127.0.0.1/v.xml"},
        {"VersionFile.Overide_VersionFileRemote", ""},
        {"A", "first"},
        {"Local.Label", ""},
        {"zz", "last"},
        {"Local.VersionFileRemote", "http://127.0.0.1/w.xml"},
    };
    KxUpdateEntry entry(manager.get());
    std::map<std::string, std::string> expected{{"VersionFile.Program_Version", ""}};  // present from construction
    for (const auto& [key, value] : writes) {
        entry.SetValue(key, value);
        expected[key] = value;
    }
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& [key, value] : entry.GetKeyMap()) seen.emplace_back(key, value);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>(expected.begin(), expected.end())));
    for (const auto& [key, value] : expected) EXPECT_EQ(entry.GetValue(key, "absent"), value) << key;
    EXPECT_EQ(entry.GetValue("Local.Versio", "absent"), "absent");
    EXPECT_EQ(entry.GetValue("Local.Version1", "absent"), "absent");
    EXPECT_EQ(entry.GetValue("", "absent"), "absent");
}

TEST_F(EntryKeys, EntriesShareTheirKeyTexts) {
    KxUpdateEntry a(manager.get());
    KxUpdateEntry b(manager.get());
    const std::string key = "VersionFile.Overide_VersionFileRemote";
    a.SetValue(key, "one");
    b.SetValue(key, "two");
    const auto inA = a.GetKeyMap().find(key);
    const auto inB = b.GetKeyMap().find(key);
    ASSERT_NE(inA, a.GetKeyMap().end());
    ASSERT_NE(inB, b.GetKeyMap().end());
    EXPECT_EQ(&inA->first.str(), &inB->first.str()) << "each entry keeps a copy of the key";
    EXPECT_EQ(inA->second, "one");
    EXPECT_EQ(inB->second, "two");
}

TEST_F(EntryKeys, SharedKeyTextsStopAtTheirBoundAndLaterKeysStillReadRight) {
    // A server that names new elements at every check: the shared texts stop growing, the keys past the bound keep
    // their own copies, and the store still reads, orders, copies and compares as before.
    const TstrKey early = TstrKey::Of("Local.Version");
    const std::size_t fresh = TstrKey::kMaxSharedKeys + 500;
    std::map<std::string, std::string> expected;
    Tstrstrmap keys;
    for (std::size_t i = 0; i < fresh; ++i) {
        const std::string key = "VersionFile.Invented_" + std::to_string(i * 7919 % fresh) + "_Element";
        keys[key] = "value " + std::to_string(i);
        expected[key] = "value " + std::to_string(i);
    }
    EXPECT_LE(TstrKey::SharedCount(), TstrKey::kMaxSharedKeys);
    std::size_t owned = 0;
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& [key, value] : keys) {
        owned += key.Owned();
        seen.emplace_back(key, value);
    }
    EXPECT_GE(owned, 500u);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>(expected.begin(), expected.end())));
    const Tstrstrmap copy = keys;
    EXPECT_EQ(copy, keys);
    EXPECT_EQ(copy, Tstrstrmap(expected.begin(), expected.end()));
    for (const auto& [key, value] : expected) {
        const auto found = copy.find(key);
        ASSERT_NE(found, copy.end()) << key;
        EXPECT_EQ(found->second, value);
    }
    // A text shared before the bound is still shared.
    EXPECT_FALSE(early.Owned());
    EXPECT_EQ(&TstrKey::Of("Local.Version").str(), &early.str());
}

TEST_F(EntryKeys, CanonicalPathFollowsEveryNewFilePath) {
    const std::string real = Write("real/pkg/pkg.trovu", Description({{"Version", "1.0"}}));
    std::error_code ec;
    fs::create_directory_symlink(root / "real", root / "alias", ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string viaAlias = Path("alias/pkg/pkg.trovu");
    const std::string canonical = KX_GetCanonicalPath(real);
    KxUpdateEntry entry(manager.get());
    // A path with a link, then one without, then the link again: each time both paths are the new file's.
    for (const std::string& path : {viaAlias, canonical, viaAlias, canonical}) {
        entry.SetFilePath(path);
        EXPECT_EQ(entry.GetFilePath(), path);
        EXPECT_EQ(entry.GetCanonicalPath(), canonical) << path;
    }
    entry.SetFilePath(Path("alias/pkg/missing.trovu"));
    EXPECT_EQ(entry.GetCanonicalPath(), KX_GetCanonicalPath(Path("alias/pkg/missing.trovu")));
}

}  // namespace
}  // namespace entrytest
