// Files and folders dropped on a window arrive as WM_DROPFILES with their names in the desktop's order.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

#include "platform/qt/HostWidget.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/WindowObject.h"
#include "platform/win/Shell.h"
#include "shell_support.h"

namespace {

struct Dropped {
  int drops = 0;
  std::vector<std::string> names;
  std::string cut;      // the first name through a 6-byte buffer
  UINT fullLength = 0;  // the first name's length asked with no buffer
  POINT point;
  BOOL inClient = FALSE;
  UINT afterFinish = 99;
};
Dropped* seen = nullptr;

LRESULT DropSiteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DROPFILES) return DefWindowProcA(window, message, wParam, lParam);
  auto drop = reinterpret_cast<HDROP>(wParam);
  ++seen->drops;
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char name[MAX_PATH];
    DragQueryFileA(drop, i, name, sizeof name);
    seen->names.push_back(name);
  }
  char small[6];
  DragQueryFileA(drop, 0, small, sizeof small);
  seen->cut = small;
  seen->fullLength = DragQueryFileA(drop, 0, nullptr, 0);
  seen->inClient = DragQueryPoint(drop, &seen->point);
  DragFinish(drop);
  seen->afterFinish = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  return 0;
}

class Drops : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_detail::platform_qt::EnsureApplication();
    seen = &dropped_;
    const std::string cls = UniqueName("TrovixDropSite");
    WNDCLASSA wc;
    wc.lpfnWndProc = DropSiteProc;
    wc.lpszClassName = cls.c_str();
    ASSERT_TRUE(RegisterClassA(&wc));
    form_ = CreateWindowExA(0, cls.c_str(), "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(form_, nullptr);
    // The drop site is a child window, as the program's tab control is.
    site_ =
        CreateWindowExA(0, cls.c_str(), "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, form_, nullptr, nullptr, nullptr);
    ASSERT_NE(site_, nullptr);
    files_.push_back(dir_.file("a.trovu"));
    files_.push_back(dir_.file("second file.txt"));
    files_.push_back(dir_.file("packages"));
    WriteAll(files_[0], "x");
    WriteAll(files_[1], "x");
    std::filesystem::create_directory(files_[2]);
  }
  void TearDown() override {
    DestroyWindow(form_);
    seen = nullptr;
  }

  // What a desktop drag carries: two files, a folder (named with a trailing slash), a web address.
  QMimeData* DragData() const {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(files_[0])),
                   QUrl::fromLocalFile(QString::fromStdString(files_[1])),
                   QUrl::fromLocalFile(QString::fromStdString(files_[2] + "/")), QUrl("https://example.org/x.trovu")});
    return data;
  }

  // Drags over the site's widget and drops at (30, 40) of its client area; answers whether it was taken.
  bool DropOnSite(QMimeData* data) {
    QWidget* host = site_->host;
    const QPointF at(30, 40);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &enter);
    if (!enter.isAccepted()) {
      delete data;
      return false;
    }
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &drop);
    delete data;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    return drop.isAccepted();
  }

  TempDir dir_;
  std::vector<std::string> files_;
  Dropped dropped_;
  HWND form_ = nullptr;
  HWND site_ = nullptr;
};

TEST_F(Drops, TwoFilesAndAFolderArriveAsOneDropInOrder) {
  DragAcceptFiles(site_, TRUE);
  EXPECT_TRUE(GetWindowLongPtrA(site_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  ASSERT_TRUE(DropOnSite(DragData()));
  EXPECT_EQ(dropped_.drops, 1);
  EXPECT_EQ(dropped_.names, files_) << "local names only, folder without its slash";
  EXPECT_EQ(dropped_.cut, files_[0].substr(0, 5)) << "a short buffer gets the name cut";
  EXPECT_EQ(dropped_.fullLength, files_[0].size());
  EXPECT_TRUE(dropped_.inClient);
  EXPECT_EQ(dropped_.point.x, 30);
  EXPECT_EQ(dropped_.point.y, 40);
  EXPECT_EQ(dropped_.afterFinish, 0u) << "the drop handle is gone after DragFinish";
}

TEST_F(Drops, NothingIsTakenWithoutLocalFilesOrOnceDropsAreRefused) {
  DragAcceptFiles(site_, TRUE);
  auto* addresses = new QMimeData;
  addresses->setUrls({QUrl("https://example.org/a.trovu")});
  EXPECT_FALSE(DropOnSite(addresses));

  DragAcceptFiles(site_, FALSE);
  EXPECT_FALSE(GetWindowLongPtrA(site_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  EXPECT_FALSE(DropOnSite(DragData()));
  EXPECT_EQ(dropped_.drops, 0);
}

TEST(DropHandles, MadeUpHandlesAreRefused) {
  auto bogus = reinterpret_cast<HDROP>(0x1234);
  char name[16] = "unchanged";
  EXPECT_EQ(DragQueryFileA(bogus, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFileA(bogus, 0, name, sizeof name), 0u);
  EXPECT_STREQ(name, "unchanged");
  POINT p;
  EXPECT_FALSE(DragQueryPoint(bogus, &p));
  DragFinish(bogus);  // nothing happens
}

}  // namespace
