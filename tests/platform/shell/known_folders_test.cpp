// Special folders of the desktop, and the item lists and allocator through which they are handed out.
#include <filesystem>

#include "platform/qt/CrossProcess.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/Taskbar.h"
#include "platform/win/Shell.h"
#include "shell_support.h"

namespace {

std::string PathOf(int csidl) {
  LPITEMIDLIST item = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, csidl, &item) != S_OK) return "(none)";
  char path[MAX_PATH];
  const BOOL ok = SHGetPathFromIDListA(item, path);
  ILFree(item);
  return ok ? path : "(no path)";
}

class SpecialFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("HOME", home_.path());
    env_.Unset("XDG_CONFIG_HOME");
    env_.Unset("XDG_DATA_HOME");
    env_.Unset("XDG_DATA_DIRS");
  }
  TempDir home_;
  EnvScope env_;
};

TEST_F(SpecialFolders, DefaultsFollowTheDesktopsConventions) {
  std::filesystem::create_directory(home_.file("Pictures"));  // documents and desktop are missing: home stands in
  const std::string h = home_.path();
  struct Case {
    int csidl;
    std::string path;
  };
  const Case cases[] = {
      {CSIDL_PERSONAL, h},
      {CSIDL_MYPICTURES, h + "/Pictures"},
      {CSIDL_DESKTOP, h},
      {CSIDL_APPDATA, h + "/.config"},
      {CSIDL_LOCAL_APPDATA, h + "/.local/share"},
      {CSIDL_COMMON_APPDATA, "/usr/local/share"},
      {CSIDL_STARTMENU, h + "/.local/share/applications"},
      {CSIDL_PROGRAM_FILES, "/opt"},
      {CSIDL_PROGRAM_FILESX86, "/opt"},
      {CSIDL_PROFILE, h},
      {CSIDL_APPDATA | CSIDL_FLAG_CREATE, h + "/.config"},
      {CSIDL_FAVORITES, "(none)"},
      {CSIDL_DRIVES, "(none)"},
      {CSIDL_SYSTEM, "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathOf(c.csidl), c.path) << "CSIDL " << c.csidl;
}

TEST_F(SpecialFolders, TheUsersSettingsWin) {
  TempDir config;
  env_.Set("XDG_CONFIG_HOME", config.path());
  env_.Set("XDG_DATA_HOME", config.file("data"));
  env_.Set("XDG_DATA_DIRS", "/srv/share:/usr/share");
  WriteAll(config.file("user-dirs.dirs"),
           "# written by xdg-user-dirs-update\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
           "XDG_PICTURES_DIR=\"/data/photos/\"\n"
           "XDG_DESKTOP_DIR=\"relative/is/ignored\"\n");
  std::filesystem::create_directory(home_.file("Desktop"));
  EXPECT_EQ(PathOf(CSIDL_PERSONAL), home_.file("Papers"));
  EXPECT_EQ(PathOf(CSIDL_MYPICTURES), "/data/photos");
  EXPECT_EQ(PathOf(CSIDL_DESKTOP), home_.file("Desktop"));
  EXPECT_EQ(PathOf(CSIDL_APPDATA), config.path());
  EXPECT_EQ(PathOf(CSIDL_STARTMENU), config.file("data") + "/applications");
  EXPECT_EQ(PathOf(CSIDL_COMMON_APPDATA), "/srv/share");
}

TEST_F(SpecialFolders, ItemsAreFreedByTheShellAllocatorAndCheckedBeforeUse) {
  LPITEMIDLIST item = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, &item), S_OK);
  LPMALLOC allocator = nullptr;
  ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
  allocator->Free(item);
  char path[MAX_PATH] = "unchanged";
  EXPECT_FALSE(SHGetPathFromIDListA(item, path)) << "a freed item is refused, not read";
  EXPECT_STREQ(path, "");
  void* memory = allocator->Alloc(16);
  ASSERT_NE(memory, nullptr);
  CoTaskMemFree(memory);
  allocator->Release();

  // A home longer than a MAX_PATH buffer holds cannot be handed out.
  env_.Set("HOME", "/" + std::string(MAX_PATH, 'h'));
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, &item), S_OK);
  EXPECT_FALSE(SHGetPathFromIDListA(item, path));
  ILFree(item);
}

TEST(Taskbar, ThePanelIsTheWidestStripTheAvailableAreaLeavesOut) {
  const RECT screen{0, 0, 1920, 1080};
  struct Case {
    RECT available;
    bool found;
    UINT edge;
    RECT strip;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1040}, true, ABE_BOTTOM, {0, 1040, 1920, 1080}},
      {{0, 32, 1920, 1080}, true, ABE_TOP, {0, 0, 1920, 32}},
      {{64, 0, 1920, 1080}, true, ABE_LEFT, {0, 0, 64, 1080}},
      {{0, 0, 1870, 1080}, true, ABE_RIGHT, {1870, 0, 1920, 1080}},
      {{0, 27, 1920, 1080}, true, ABE_TOP, {0, 0, 1920, 27}},          // a top bar alone
      {{70, 27, 1920, 1080}, true, ABE_LEFT, {0, 0, 70, 1080}},        // a dock is wider than the top bar
      {{0, 40, 1920, 1040}, true, ABE_BOTTOM, {0, 1040, 1920, 1080}},  // equal strips: the bottom wins
      {{0, 0, 1920, 1080}, false, 0, {}},
  };
  for (const Case& c : cases) {
    const auto strip = platform_detail::shell::StripBetween(screen, c.available);
    ASSERT_EQ(strip.has_value(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(strip->edge, c.edge);
    EXPECT_TRUE(strip->rect == c.strip);
  }
}

TEST(Taskbar, TheShellAndFindWindowAgreeOnThePanel) {
  platform_detail::platform_qt::EnsureApplication();
  APPBARDATA data;
  const UINT_PTR answered = SHAppBarMessage(ABM_GETTASKBARPOS, &data);
  const auto strip =
      platform_detail::shell::CurrentTaskbar();  // the offscreen screen has none; a desktop usually has one
  EXPECT_EQ(answered != 0, strip.has_value());
  EXPECT_EQ(platform_detail::ipc::FindRemoteWindow("Shell_TrayWnd", nullptr) != nullptr, strip.has_value());
  if (strip) {
    EXPECT_TRUE(data.rc == strip->rect);
    EXPECT_EQ(data.uEdge, strip->edge);
  }
  EXPECT_EQ(SHAppBarMessage(0x1234, &data), 0u) << "other questions are not answered";
}

}  // namespace
