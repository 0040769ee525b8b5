// The folder browse dialog: its options, the callback's notifications and messages, moving it, its answer.
#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <filesystem>
#include <string>

#include "platform/qt/FolderDialog.h"
#include "platform/qt/QtApp.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Shell.h"
#include "shell_support.h"
#include "tests/support/gui/Loop.h"

namespace {

// What the caller's callback saw and was told to do.
struct Caller {
  std::string status;    // sent as status text on BFFM_INITIALIZED (empty: none)
  std::string select;    // sent as the selection on BFFM_INITIALIZED (empty: none)
  std::string refuse;    // OK is disabled while this folder is selected
  POINT moveTo{-1, -1};  // where BFFM_INITIALIZED moves the dialog
  std::vector<std::string> events;
  RECT initialRect{};
};

int BrowseCallback(HWND dialog, UINT notification, LPARAM param, LPARAM data) {
  auto* caller = reinterpret_cast<Caller*>(data);
  if (notification == BFFM_INITIALIZED) {
    caller->events.push_back("initialized");
    GetWindowRect(dialog, &caller->initialRect);
    if (!caller->status.empty())
      SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(caller->status.c_str()));
    if (!caller->select.empty())
      SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(caller->select.c_str()));
    if (caller->moveTo.x >= 0) {
      RECT r = caller->initialRect;
      MoveWindow(dialog, caller->moveTo.x, caller->moveTo.y, r.right - r.left, r.bottom - r.top, FALSE);
    }
  } else if (notification == BFFM_SELCHANGED) {
    char path[MAX_PATH] = "";
    SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(param), path);
    caller->events.push_back(std::string("selected ") + path);
    if (!caller->refuse.empty()) SendMessageA(dialog, BFFM_ENABLEOK, 0, caller->refuse == path ? 0 : 1);
  }
  return 0;
}

QString FolderOf(QWidget* dialog, const QModelIndex& index) {
  auto* tree = dialog->findChild<QTreeView*>("folders");
  return static_cast<QFileSystemModel*>(tree->model())->filePath(index);
}

void Select(QWidget* dialog, const std::string& path) {
  auto* tree = dialog->findChild<QTreeView*>("folders");
  tree->setCurrentIndex(static_cast<QFileSystemModel*>(tree->model())->index(QString::fromStdString(path)));
}

QPushButton* OkButton(QWidget* dialog) {
  return dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok);
}

std::string PathAndFree(LPITEMIDLIST item) {
  if (!item) return "(cancelled)";
  char path[MAX_PATH] = "";
  SHGetPathFromIDListA(item, path);
  LPMALLOC allocator = nullptr;
  SHGetMalloc(&allocator);
  allocator->Free(item);
  return path;
}

class FolderDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_detail::platform_qt::EnsureApplication();
    for (const char* name : {"alpha", "beta", "beta/inner"}) std::filesystem::create_directories(dir_.file(name));
    info_.lpszTitle = "Download folder:";
    info_.lpfn = BrowseCallback;
    info_.lParam = reinterpret_cast<LPARAM>(&caller_);
    info_.pszDisplayName = displayName_;
  }
  void TearDown() override { platform_detail::shell::SetFolderDialogDriver(nullptr); }

  TempDir dir_;
  Caller caller_;
  BROWSEINFOA info_;
  char displayName_[MAX_PATH] = "";
};

TEST_F(FolderDialog, TheCallbackSetsUpTheDialogAndFollowsTheSelection) {
  caller_.status = "Choose where downloads go";
  caller_.select = dir_.file("alpha");
  caller_.refuse = dir_.file("beta");
  info_.ulFlags = BIF_STATUSTEXT;
  bool okForBeta = true, okForAlpha = false;
  QString shownTitle, shownStatus, selectedFirst;
  platform_detail::shell::SetFolderDialogDriver([&](QWidget* dialog) {
    shownTitle = dialog->findChild<QLabel*>("title")->text();
    shownStatus = dialog->findChild<QLabel*>("status")->text();
    selectedFirst = FolderOf(dialog, dialog->findChild<QTreeView*>("folders")->currentIndex());
    Select(dialog, dir_.file("beta"));
    okForBeta = OkButton(dialog)->isEnabled();
    Select(dialog, dir_.file("alpha"));
    okForAlpha = OkButton(dialog)->isEnabled();
    OkButton(dialog)->click();
  });
  EXPECT_EQ(PathAndFree(SHBrowseForFolderA(&info_)), dir_.file("alpha"));
  EXPECT_STREQ(displayName_, "alpha");
  EXPECT_EQ(shownTitle.toStdString(), "Download folder:");
  EXPECT_EQ(shownStatus.toStdString(), "Choose where downloads go");
  EXPECT_EQ(selectedFirst.toStdString(), dir_.file("alpha"));
  EXPECT_FALSE(okForBeta) << "the callback disabled OK for this folder";
  EXPECT_TRUE(okForAlpha);
  EXPECT_EQ(caller_.events,
            (std::vector<std::string>{"initialized", "selected " + dir_.file("alpha"), "selected " + dir_.file("beta"),
                                      "selected " + dir_.file("alpha")}));
}

// The folder the caller selects shows opened out to it and in view, also once the folders beside it have been read
// (here sixty that come before it), not folded away under the root or pushed out of sight.
TEST_F(FolderDialog, TheSelectedFolderShowsOpenedOutAndInView) {
  for (int i = 0; i < 60; ++i) std::filesystem::create_directories(dir_.file("a" + std::to_string(100 + i)));
  std::filesystem::create_directories(dir_.file("zz/inner"));
  caller_.select = dir_.file("zz/inner");
  QStringList folded;
  bool inView = false;
  platform_detail::shell::SetFolderDialogDriver([&](QWidget* dialog) {
    auto* tree = dialog->findChild<QTreeView*>("folders");
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // The folders beside the selection are read in the background; wait until they are all there.
    const QModelIndex parent = model->index(QString::fromStdString(dir_.path()));
    WaitUntil([&] { return model->rowCount(parent) >= 63; }, 10000);
    const QModelIndex current = tree->currentIndex();
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
      if (!tree->isExpanded(above)) folded << FolderOf(dialog, above);
    }
    inView = WaitUntil([&] { return tree->viewport()->rect().contains(tree->visualRect(current)); });
    static_cast<QDialog*>(dialog)->reject();
  });
  SHBrowseForFolderA(&info_);
  EXPECT_TRUE(folded.isEmpty()) << folded.join(", ").toStdString();
  EXPECT_TRUE(inView);
}

TEST_F(FolderDialog, CancellingAnswersNothing) {
  platform_detail::shell::SetFolderDialogDriver([](QWidget* dialog) {
    dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Cancel)->click();
  });
  strcpy(displayName_, "unchanged");
  EXPECT_EQ(PathAndFree(SHBrowseForFolderA(&info_)), "(cancelled)");
  EXPECT_STREQ(displayName_, "unchanged");
}

TEST_F(FolderDialog, OptionsDecideWhatTheDialogShows) {
  // Without BIF_STATUSTEXT and BIF_EDITBOX there is neither; the new style drops the status line too.
  struct Case {
    UINT flags;
    bool status;
    bool edit;
  };
  const Case cases[] = {
      {0, false, false},
      {BIF_STATUSTEXT, true, false},
      {BIF_EDITBOX, false, true},
      {BIF_NEWDIALOGSTYLE | BIF_STATUSTEXT | BIF_EDITBOX, false, true},
  };
  for (const Case& c : cases) {
    info_.ulFlags = c.flags;
    bool status = false, edit = false;
    platform_detail::shell::SetFolderDialogDriver([&](QWidget* dialog) {
      status = dialog->findChild<QLabel*>("status") != nullptr;
      edit = dialog->findChild<QLineEdit*>("name") != nullptr;
      static_cast<QDialog*>(dialog)->reject();
    });
    SHBrowseForFolderA(&info_);
    EXPECT_EQ(status, c.status) << c.flags;
    EXPECT_EQ(edit, c.edit) << c.flags;
  }
}

TEST_F(FolderDialog, TheEditBoxNamesASiblingOfTheSelection) {
  info_.ulFlags = BIF_EDITBOX;
  caller_.select = dir_.file("alpha");
  platform_detail::shell::SetFolderDialogDriver([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("name")->setText("beta");
    OkButton(dialog)->click();
  });
  EXPECT_EQ(PathAndFree(SHBrowseForFolderA(&info_)), dir_.file("beta"));
}

TEST_F(FolderDialog, TheRootLimitsTheTreeAndMovingTheStandInMovesTheDialog) {
  info_.pidlRoot = nullptr;
  LPITEMIDLIST root = nullptr;
  EnvScope env;
  env.Set("HOME", dir_.file("beta"));
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, &root), S_OK);
  info_.pidlRoot = root;
  caller_.moveTo = POINT{50, 60};
  QString treeRoot;
  QPoint at;
  platform_detail::shell::SetFolderDialogDriver([&](QWidget* dialog) {
    auto* tree = dialog->findChild<QTreeView*>("folders");
    treeRoot = FolderOf(dialog, tree->rootIndex());
    at = dialog->frameGeometry().topLeft();
    static_cast<QDialog*>(dialog)->reject();
  });
  SHBrowseForFolderA(&info_);
  ILFree(root);
  EXPECT_EQ(treeRoot.toStdString(), dir_.file("beta"));
  EXPECT_GT(caller_.initialRect.right - caller_.initialRect.left, 0) << "the stand-in has the dialog's size";
  EXPECT_EQ(at, QPoint(50, 60));
}

TEST_F(FolderDialog, WithoutAScreenOrAHookNobodyCouldAnswerSoItIsCancelled) {
  EXPECT_EQ(PathAndFree(SHBrowseForFolderA(&info_)), "(cancelled)");
  EXPECT_TRUE(caller_.events.empty());
}

TEST_F(FolderDialog, AnInstalledHookAnswersInsteadOfAPerson) {
  caller_.select = dir_.file("alpha");
  TModalDialogRequest asked;
  const std::string answer = dir_.file("beta/inner");
  auto previous = SetModalDialogHook([&](TModalDialogRequest& r) {
    asked = r;
    r.Files = {answer};
    r.Result = IDOK;
  });
  EXPECT_EQ(PathAndFree(SHBrowseForFolderA(&info_)), answer);
  SetModalDialogHook(previous);
  EXPECT_EQ(asked.Kind, TModalDialogKind::Folder);
  EXPECT_EQ(asked.Text, "Download folder:");
  EXPECT_EQ(asked.InitialDir, dir_.file("alpha")) << "the selection the callback asked for";
  EXPECT_EQ(caller_.events, std::vector<std::string>{"initialized"});
}

}  // namespace
