// The folder browse dialog: a folder tree below the root with the caller's title, an optional status line
// and edit box, OK and Cancel. The caller's callback talks to it through a message-only stand-in window: the
// BFFM_ messages it sends change the dialog, and moving the stand-in moves the dialog. When a modal-dialog
// hook is installed (tests of the forms), the request goes to the hook; where there is no screen and no
// hook, the dialog is cancelled at once, as the other dialogs are.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "platform/qt/DesktopDialogs.h"
#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/FolderDialog.h"
#include "platform/qt/HostWidget.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/ShellItems.h"
#include "platform/qt/WindowObject.h"
#include "platform/vcl/Dialogs.h"

namespace platform_detail::shell {

namespace {

constexpr const char* kStandInClass = "TrovixFolderDialog";

std::function<void(QWidget*)>& Driver() {
  static auto* driver = new std::function<void(QWidget*)>;
  return *driver;
}

bool HookInstalled() {
  TModalDialogHook hook = SetModalDialogHook(nullptr);
  const bool installed = static_cast<bool>(hook);
  SetModalDialogHook(std::move(hook));
  return installed;
}

bool IsFolder(const QString& path) { return QFileInfo(path).isDir(); }

// One run of SHBrowseForFolder: the caller's request, the stand-in window, and the dialog when there is one.
class Session {
 public:
  explicit Session(BROWSEINFOA& info) : info_(info) {
    static const bool registered = [] {
      WNDCLASSA wc;
      wc.lpfnWndProc = StandInProc;
      wc.lpszClassName = kStandInClass;
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    // Message-only: no other process can find it or send it the messages that carry addresses.
    standIn_ = CreateWindowExA(0, kStandInClass, "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (standIn_) SetWindowLongPtrA(standIn_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (info.pidlRoot && IsLiveItem(info.pidlRoot) && !info.pidlRoot->desktop)
      root_ = QString::fromStdString(info.pidlRoot->path);
  }
  ~Session() {
    if (standIn_) DestroyWindow(standIn_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The chosen folder, or empty when cancelled.
  QString Run() {
    if (!standIn_) return QString();
    if (!Driver() && HookInstalled()) return AskHook();
    if (!Driver() && (platform_detail::platform_qt::NoScreen() || platform_detail::platform_qt::QuitTaken()))
      return QString();
    return RunDialog();
  }

 private:
  static LRESULT StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Session*>(GetWindowLongPtrA(window, GWL_USERDATA));
    if (!self || message < BFFM_SETSTATUSTEXTA || message > BFFM_SETSELECTIONA)
      return DefWindowProcA(window, message, wParam, lParam);
    self->Command(message, wParam, lParam);
    return 0;
  }

  void Command(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case BFFM_SETSTATUSTEXTA:
        if (status_ && lParam) status_->setText(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        break;
      case BFFM_ENABLEOK:
        if (buttons_) buttons_->button(QDialogButtonBox::Ok)->setEnabled(lParam != 0);
        break;
      case BFFM_SETSELECTIONA: {
        QString path;
        if (wParam && lParam)
          path = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
        else if (!wParam && IsLiveItem(reinterpret_cast<LPCITEMIDLIST>(lParam)))
          path = QString::fromStdString(reinterpret_cast<LPCITEMIDLIST>(lParam)->path);
        if (path.isEmpty()) break;
        selection_ = path;
        following_ = true;
        if (tree_ && IsFolder(path)) {
          tree_->setCurrentIndex(model_->index(path));
          KeepSelectionInView();
        }
        break;
      }
    }
  }

  // Scrolls the caller's selection into view (opening the folders above it) while it is the current folder.
  void KeepSelectionInView() {
    if (!following_ || !tree_) return;
    const QModelIndex current = tree_->currentIndex();
    if (!current.isValid() || model_->filePath(current) != selection_) return;
    tree_->scrollTo(current);
  }

  // Calls the caller's callback; the dialog follows a move of the stand-in made during the call.
  void Notify(UINT notification, LPARAM param) {
    if (!info_.lpfn) return;
    RECT before{};
    if (dialog_) {
      const QRect g = dialog_->frameGeometry();
      SetWindowPos(standIn_, nullptr, g.x(), g.y(), g.width(), g.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    GetWindowRect(standIn_, &before);
    platform_detail::platform_qt::Guarded([&] { info_.lpfn(standIn_, notification, param, info_.lParam); });
    RECT after{};
    if (dialog_ && platform_detail::wnd::IsLive(standIn_) && GetWindowRect(standIn_, &after) && !(after == before)) {
      dialog_->move(after.left, after.top);
      if (after.right - after.left != before.right - before.left ||
          after.bottom - after.top != before.bottom - before.top)
        dialog_->resize(after.right - after.left - (before.right - before.left) + dialog_->width(),
                        after.bottom - after.top - (before.bottom - before.top) + dialog_->height());
    }
  }

  void SelectionChanged(const QModelIndex& index) {
    const QString path = model_->filePath(index);
    if (name_) name_->setText(QFileInfo(path).fileName());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(IsFolder(path));
    LPITEMIDLIST item = NewItem(path.toStdString());
    Notify(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
    ILFree(item);
  }

  QString AskHook() {
    Notify(BFFM_INITIALIZED, 0);
    TModalDialogRequest request;
    request.Kind = TModalDialogKind::Folder;
    request.Text = info_.lpszTitle ? info_.lpszTitle : "";
    request.InitialDir = (selection_.isEmpty() ? root_ : selection_).toStdString();
    RunModalDialog(request);
    if (request.Result != IDOK || request.Files.empty() || !IsFolder(QString::fromStdString(request.Files.front())))
      return QString();
    return QString::fromStdString(request.Files.front());
  }

  QString RunDialog() {
    platform_detail::platform_qt::OwnedDialog owned(info_.hwndOwner);
    QDialog dialog(owned.parent());
    dialog_ = &dialog;
    dialog.setObjectName("trovix-folder-dialog");
    dialog.setWindowTitle(QObject::tr("Browse for Folder"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QString::fromUtf8(info_.lpszTitle ? info_.lpszTitle : ""), &dialog);
    title->setObjectName("title");
    title->setWordWrap(true);
    title->setVisible(!title->text().isEmpty());
    layout->addWidget(title);
    const bool newStyle = (info_.ulFlags & BIF_NEWDIALOGSTYLE) != 0;
    if ((info_.ulFlags & BIF_STATUSTEXT) && !newStyle) {
      status_ = new QLabel(&dialog);
      status_->setObjectName("status");
      layout->addWidget(status_);
    }
    model_ = new QFileSystemModel(&dialog);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(root_.isEmpty() ? "/" : root_);
    tree_ = new QTreeView(&dialog);
    tree_->setObjectName("folders");
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    if (!root_.isEmpty()) tree_->setRootIndex(model_->index(root_));
    layout->addWidget(tree_, 1);
    if (info_.ulFlags & BIF_EDITBOX) {
      name_ = new QLineEdit(&dialog);
      name_->setObjectName("name");
      layout->addWidget(name_);
    }
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons_->setObjectName("buttons");
    layout->addWidget(buttons_);
    QObject::connect(buttons_, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons_, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                     [this](const QModelIndex& index) { SelectionChanged(index); });
    // The folders are read and sorted in the background: rows that come in above the caller's selection after it
    // was shown push it out of sight, so it is kept in view while it is the selection, until the user scrolls. Only
    // a selection out of sight moves the view: folders opened below it leave the view where it is.
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      QObject::connect(model_, change, &dialog, [this] { KeepSelectionInView(); });
    QObject::connect(model_, &QAbstractItemModel::layoutChanged, &dialog, [this] { KeepSelectionInView(); });
    QObject::connect(model_, &QFileSystemModel::directoryLoaded, &dialog, [this] { KeepSelectionInView(); });
    QObject::connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, &dialog,
                     [this] { following_ = false; });
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    dialog.resize(newStyle ? QSize(420, 480) : QSize(320, 400));
    if (!newStyle) dialog.setFixedSize(dialog.size());

    // Once the dialog is up: the caller's first word, then a test's driver.
    QTimer::singleShot(0, &dialog, [this, &dialog] {
      Notify(BFFM_INITIALIZED, 0);
      if (Driver()) {
        auto driver = Driver();
        platform_detail::platform_qt::Guarded([&] { driver(&dialog); });
      }
    });
    platform_detail::platform_qt::EntryScope scope;  // the dialog's own loop must keep draining the message queue
    const platform_detail::platform_qt::DesktopDialogScope open;  // a quit ends it
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QString chosen = accepted ? model_->filePath(tree_->currentIndex()) : QString();
    if (accepted && name_ && !name_->text().isEmpty()) {
      const QString typed = name_->text();
      const QString candidate = typed.startsWith('/') ? typed : QFileInfo(chosen).dir().filePath(typed);
      if (IsFolder(candidate)) chosen = QFileInfo(candidate).absoluteFilePath();
    }
    dialog_ = nullptr;
    tree_ = nullptr;
    model_ = nullptr;
    status_ = nullptr;
    name_ = nullptr;
    buttons_ = nullptr;
    return accepted && IsFolder(chosen) ? chosen : QString();
  }

  BROWSEINFOA& info_;
  HWND standIn_ = nullptr;
  QString root_;           // empty: every folder
  QString selection_;      // the last folder asked for with BFFM_SETSELECTION
  bool following_ = true;  // the view keeps the selection in sight until the user scrolls it
  QDialog* dialog_ = nullptr;
  QFileSystemModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
  QLabel* status_ = nullptr;
  QLineEdit* name_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace

void SetFolderDialogDriver(std::function<void(QWidget* dialog)> driver) { Driver() = std::move(driver); }

}  // namespace platform_detail::shell

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (!info) return nullptr;
  platform_detail::platform_qt::EnsureApplication();
  platform_detail::shell::Session session(*info);
  const QString chosen = session.Run();
  if (chosen.isEmpty()) return nullptr;
  if (info->pszDisplayName) {
    const std::string name = QFileInfo(chosen).fileName().toStdString();
    const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(info->pszDisplayName, name.data(), n);
    info->pszDisplayName[n] = '\0';
  }
  return platform_detail::shell::NewItem(chosen.toStdString());
}
