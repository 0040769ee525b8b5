// The drop target, its folder walks, the folder dialog and the link edit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "components/FileDropper.h"
#include "components/MyBrowseForFolder.h"
#include "components/RichEditURL.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/DialogAnswerer.h"
#include "tests/support/gui/FormTest.h"
#include "tests/support/gui/Input.h"

namespace fs = std::filesystem;

namespace {

struct Report {
  std::string name;
  int index, total;
  bool operator==(const Report&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << r.name << " #" << r.index << "/" << r.total;
}

class DropTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    site = Add<TPanel>(TRect{10, 10, 300, 200});
    dropper = new TFileDropper(form);
    dropper->OnDrop = [this](TObject* sender, String name) {
      EXPECT_EQ(sender, dropper);
      reports.push_back({name, dropper->MultiDropIndex, dropper->MultiDropTotal});
    };
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& r : reports) names.push_back(r.name);
    return names;
  }
  TPanel* site = nullptr;
  TFileDropper* dropper = nullptr;
  std::vector<Report> reports;
  TempDir dir;
};

TEST_F(DropTest, ThreeFilesAndAFolderGiveFourReportsInOrder) {
  const std::vector<std::string> items = {dir / "b.trovu", dir / "a.txt", dir / "c", dir / "folder"};
  WriteAll(items[0], "x");
  WriteAll(items[1], "x");
  WriteAll(items[2], "x");
  fs::create_directory(items[3]);
  WriteAll(dir / "folder/inside.txt", "x");
  dropper->DropSite = site;
  dropper->Reinitialize();
  ASSERT_TRUE(input::DropFiles(site->Handle(), POINT{20, 20}, items));
  Pump();
  EXPECT_EQ(reports, (std::vector<Report>{{items[0], 0, 4}, {items[1], 1, 4}, {items[2], 2, 4}, {items[3], 3, 4}}));
}

TEST_F(DropTest, OtherMessagesReachTheSiteAndUnhookingIsHarmless) {
  dropper->DropSite = site;
  dropper->Reinitialize();
  // Text set and read back through the window procedure passes the hook both ways.
  SetWindowTextA(site->Handle(), "set on the window");
  char text[64] = {};
  GetWindowTextA(site->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "set on the window");
  dropper->Uninitialize();
  EXPECT_EQ(dropper->DropSite, nullptr);
  dropper->Uninitialize();
  TFileDropper never(nullptr);
  never.Uninitialize();
  // Unhooked, the site takes no drops any more.
  WriteAll(dir / "f", "x");
  EXPECT_FALSE(input::DropFiles(site->Handle(), POINT{20, 20}, {dir / "f"}));
  Pump();
  EXPECT_TRUE(reports.empty());
}

TEST_F(DropTest, ALongPathArrivesWhole) {
  std::string deep = dir.path();
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  fs::create_directories(deep);
  const std::string file = deep + "/file.trovu";
  WriteAll(file, "x");
  dropper->DropSite = site;
  dropper->Reinitialize();
  ASSERT_TRUE(input::DropFiles(site->Handle(), POINT{20, 20}, {file}));
  Pump();
  EXPECT_EQ(Names(), std::vector<std::string>{file});
}

TEST_F(DropTest, FolderWalks) {
  // root/ a.txt b.doc B.TXT .hidden.txt .dotdir/x.txt one/ c.txt one/two/ d.txt empty/ loop -> root
  const std::string root = dir / "root";
  fs::create_directories(root + "/one/two");
  fs::create_directories(root + "/empty");
  fs::create_directories(root + "/.dotdir");
  for (const char* f : {"a.txt", "b.doc", "B.TXT", ".hidden.txt", ".dotdir/x.txt", "one/c.txt", "one/two/d.txt"})
    WriteAll(root + "/" + f, "x");
  fs::create_directory_symlink(root, root + "/one/loop");
  struct Case {
    const char* what;
    bool one, all, onlyDirs, onlyLeafs, allowDir;
    const char* mask;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the forms' settings", false, false, false, false, true, "", {root}},
      {"one level, text files", true, false, false, false, true, "*.txt", {root + "/B.TXT", root + "/a.txt"}},
      {"one level, every name",
       true,
       false,
       false,
       false,
       true,
       "*.*",
       {root + "/B.TXT", root + "/a.txt", root + "/b.doc"}},
      {"all levels, text files",
       false,
       true,
       false,
       false,
       true,
       "*.txt",
       {root + "/B.TXT", root + "/a.txt", root + "/one/c.txt", root + "/one/two/d.txt"}},
      {"all levels, links are not followed",
       false,
       true,
       false,
       false,
       true,
       "",
       {root + "/B.TXT", root + "/a.txt", root + "/b.doc", root + "/one/c.txt", root + "/one/loop",
        root + "/one/two/d.txt"}},
      {"folders only", false, true, true, false, true, "", {root, root + "/empty", root + "/one", root + "/one/two"}},
      {"leaf folders only", false, true, true, true, true, "", {root + "/empty", root + "/one/two"}},
      {"files of leaf folders", false, true, false, true, true, "*.txt", {root + "/one/two/d.txt"}},
      {"folders refused", false, true, false, false, false, "", {}},
  };
  for (const Case& c : cases) {
    reports.clear();
    dropper->RecurseOneSubFolder = c.one;
    dropper->RecurseAllSubFolders = c.all;
    dropper->OnlyDirs = c.onlyDirs;
    dropper->OnlyLeafs = c.onlyLeafs;
    dropper->AllowDir = c.allowDir;
    dropper->FileMaskText = c.mask;
    dropper->Add(root);
    EXPECT_EQ(Names(), c.expected) << c.what;
  }
  // A file is not reported when only folders are wanted; a name that is gone counts as a folder.
  reports.clear();
  dropper->OnlyDirs = true;
  dropper->AllowDir = true;
  dropper->RecurseAllSubFolders = false;
  dropper->Add(root + "/a.txt");
  EXPECT_TRUE(reports.empty());
  dropper->Add(root + "/gone");
  EXPECT_EQ(Names(), std::vector<std::string>{root + "/gone"});
}

class FolderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { Pump(); }
  std::string answer;
  DialogAnswerer answerer{[this](TModalDialogRequest& r) {
    r.Result = answer.empty() ? IDCANCEL : IDOK;
    if (!answer.empty()) r.Files = {answer};
  }};
  const std::vector<TModalDialogRequest>& seen = answerer.seen();
  TempDir dir;
};

TEST_F(FolderDialogTest, PathIsPreselectedKeptOnCancelAndTakesOnlyAFolder) {
  fs::create_directory(dir / "start");
  fs::create_directory(dir / "chosen");
  WriteAll(dir / "file", "x");
  TMyBrowseForFolder browse(nullptr);
  browse.Title = "Download folder";
  browse.Path = dir / "start";
  int positions = 0;
  browse.OnSetPosition = [&](TObject*, int&, int&, int, int) { ++positions; };
  EXPECT_FALSE(browse.Execute());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].InitialDir, dir / "start");
  EXPECT_EQ(seen[0].Text, "Download folder");
  EXPECT_EQ(browse.Path, dir / "start");
  EXPECT_EQ(positions, 1);
  answer = dir / "file";
  EXPECT_FALSE(browse.Execute()) << "a file is not a folder";
  EXPECT_EQ(browse.Path, dir / "start");
  answer = dir / "chosen";
  EXPECT_TRUE(browse.Execute());
  EXPECT_EQ(browse.Path, dir / "chosen");
}

TEST_F(DropTest, AClickOnADetectedAddressRaisesOnURLClick) {
  auto* edit = Add<TRichEditURL>(TRect{0, 0, 400, 100});
  std::vector<std::string> clicked;
  edit->OnURLClick = [&](TObject* sender, const String& url) {
    EXPECT_EQ(sender, edit);
    clicked.push_back(url);
  };
  edit->SetText("see https://example.org/page for details");
  Pump();
  for (int x = 2; x < edit->ClientWidth() && clicked.empty(); x += 4) {
    input::Click(edit->Handle(), POINT{x, 6});
    Pump();
  }
  EXPECT_EQ(clicked, std::vector<std::string>{"https://example.org/page"});
}

}  // namespace
