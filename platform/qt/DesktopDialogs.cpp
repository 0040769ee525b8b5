// The desktop's own dialogs for modal-dialog requests: message boxes, file, colour and folder dialogs and
// pop-up menus over Qt. On a platform without a screen (offscreen, minimal) no one could answer, so the
// request keeps its default answer instead of waiting forever; so it does once the program is quitting.
#include "platform/qt/DesktopDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/HostWidget.h"
#include "platform/qt/PlatformChoice.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/QtMenus.h"
#include "platform/qt/WindowObject.h"
#include "platform/vcl/Dialogs.h"

namespace {

int openDialogs = 0;  // dialogs running now, each in its own loop, nested
bool quitTaken = false;

// Nobody will answer: there is no screen, or the program is quitting.
bool NobodyToAsk() { return quitTaken || platform_detail::platform_qt::NoScreen(); }

using platform_detail::platform_qt::DesktopDialogScope;

QString Q(const String& s) { return QString::fromStdString(s); }

QMessageBox::StandardButton QtButton(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case 8: return QMessageBox::YesToAll;  // All
    case 9: return QMessageBox::NoToAll;
    case 10: return QMessageBox::YesToAll;
    default: return QMessageBox::Ok;
  }
}

void RunMessageBox(TModalDialogRequest& r) {
  if (NobodyToAsk()) {
    std::fprintf(stderr, "%s: %s\n", r.Caption.c_str(), r.Text.c_str());
    r.Result = r.DefaultButton;
    return;
  }
  platform_detail::platform_qt::OwnedDialog owned(r.Owner);
  QMessageBox box(owned.parent());
  box.setWindowTitle(Q(r.Caption));
  box.setText(Q(r.Text));
  switch (r.Icon) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (int id : r.Buttons) {
    QPushButton* b = box.addButton(QtButton(id));
    buttons.emplace_back(b, id);
    if (id == r.DefaultButton) box.setDefaultButton(b);
  }
  box.exec();
  for (const auto& [button, id] : buttons) {
    if (box.clickedButton() == button) r.Result = id;
  }
}

void RunFileDialog(TModalDialogRequest& r) {
  if (NobodyToAsk()) return;
  const bool save = r.Kind == TModalDialogKind::SaveFile;
  platform_detail::platform_qt::OwnedDialog owned(r.Owner);
  QFileDialog d(owned.parent(), Q(r.Caption), Q(r.InitialDir));
  d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(save ? QFileDialog::AnyFile
                     : (r.MultiSelect ? QFileDialog::ExistingFiles
                                      : (r.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile)));
  if (!save || !r.OverwritePrompt) d.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QStringList filters = platform_detail::platform_qt::QtFilters(r.Filter);
  if (!filters.isEmpty()) {
    d.setNameFilters(filters);
    if (r.FilterIndex >= 1 && r.FilterIndex <= filters.size()) d.selectNameFilter(filters[r.FilterIndex - 1]);
  }
  if (!r.DefaultExt.empty()) d.setDefaultSuffix(Q(r.DefaultExt));
  if (!r.FileName.empty()) d.selectFile(Q(r.FileName));
  if (d.exec() != QDialog::Accepted) return;
  for (const QString& f : d.selectedFiles()) r.Files.push_back(f.toStdString());
  r.FilterIndex = static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1;
  if (r.FilterIndex < 1) r.FilterIndex = 1;
  r.Result = IDOK;
}

void RunColorDialog(TModalDialogRequest& r) {
  if (NobodyToAsk()) return;
  const std::int32_t rgb = ColorToRGB(r.Color);
  platform_detail::platform_qt::OwnedDialog owned(r.Owner);
  const QColor chosen =
      QColorDialog::getColor(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF), owned.parent());
  if (!chosen.isValid()) return;
  r.Color = static_cast<TColor>(RGB(chosen.red(), chosen.green(), chosen.blue()));
  r.Result = IDOK;
}

void RunFolderDialog(TModalDialogRequest& r) {
  if (NobodyToAsk()) return;
  platform_detail::platform_qt::OwnedDialog owned(r.Owner);
  const QString dir = QFileDialog::getExistingDirectory(owned.parent(), Q(r.Text), Q(r.InitialDir));
  if (dir.isEmpty()) return;
  r.Files.push_back(dir.toStdString());
  r.Result = IDOK;
}

void RunPopupMenu(TModalDialogRequest& r) {
  if (NobodyToAsk()) return;
  r.Chosen =
      platform_detail::platform_qt::ExecMenu(r.Menu, r.Position, r.FromKeyboard, r.InBar ? &r.Sideways : nullptr);
  r.Result = r.Chosen ? IDOK : IDCANCEL;
}

}  // namespace

namespace platform_detail::platform_qt {

// Qt reads a filter's patterns from its last parentheses, and "*.*" also means files without a dot here. The name
// gets the patterns in parentheses unless it already ends with them, so the list never reads "All (*) (*)".
QStringList QtFilters(const String& filter) {
  auto qtPatterns = [](QString patterns) {
    patterns.replace(';', ' ');
    patterns.replace("*.*", "*");
    return patterns.simplified();
  };
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = qtPatterns(parts[i + 1]);
    QString name = parts[i].trimmed();
    const qsizetype open = name.lastIndexOf('(');
    if (name.endsWith(')') && open >= 0 && qtPatterns(name.mid(open + 1, name.size() - open - 2)) == patterns)
      name.truncate(open);
    else
      name += ' ';
    out << name + "(" + patterns + ")";
  }
  return out;
}

DesktopDialogScope::DesktopDialogScope() { ++openDialogs; }
DesktopDialogScope::~DesktopDialogScope() { --openDialogs; }

bool QuitTaken() { return quitTaken; }

void EndDesktopDialogsForQuit() {
  quitTaken = true;
  // Innermost first: a menu over a box, a box over another. A modal window that is no dialog of ours (a modal
  // form) ends its own loop on the quit.
  for (int closed = 0; openDialogs > 0 && closed < 64; ++closed) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
    } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      dialog->done(QDialog::Rejected);
    } else {
      break;
    }
  }
}

}  // namespace platform_detail::platform_qt

void RunDesktopDialog(TModalDialogRequest& Request) {
  platform_detail::platform_qt::EnsureApplication();
  platform_detail::platform_qt::EntryScope scope;  // the dialog's own loop must keep draining our message queue
  const DesktopDialogScope open;
  switch (Request.Kind) {
    case TModalDialogKind::MessageBox: RunMessageBox(Request); break;
    case TModalDialogKind::OpenFile:
    case TModalDialogKind::SaveFile: RunFileDialog(Request); break;
    case TModalDialogKind::Color: RunColorDialog(Request); break;
    case TModalDialogKind::Folder: RunFolderDialog(Request); break;
    case TModalDialogKind::PopupMenu: RunPopupMenu(Request); break;
  }
}
