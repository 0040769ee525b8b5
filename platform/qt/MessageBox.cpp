// Message boxes over QMessageBox.

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <vector>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/HostWidget.h"
#include "platform/qt/QtApp.h"
#include "platform/qt/WindowObject.h"

namespace {

struct Choice {
  const char* label;
  int id;
};

std::vector<Choice> Buttons(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    case MB_YESNOCANCEL: return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO: return {{"&Yes", IDYES}, {"&No", IDNO}};
    case MB_RETRYCANCEL: return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default: return {{"OK", IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  platform_qt::EnsureApplication();
  const std::vector<Choice> buttons = Buttons(type);
  const std::size_t def = std::min<std::size_t>((type >> 8) & 0xF, buttons.size() - 1);
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    return buttons[def].id;
  }
  QWidget* parent = nullptr;
  if (HWND__* w = wnd::Live(owner)) {
    HWND root = wnd::Root(w);
    if (root->host) parent = root->host;
  }
  QMessageBox box(IconOf(type), QString::fromUtf8(caption ? caption : "Error"), QString::fromUtf8(text ? text : ""),
                  QMessageBox::NoButton, parent);
  std::vector<QPushButton*> made;
  for (const Choice& c : buttons) {
    const bool escape = c.id == IDCANCEL || (buttons.size() == 1) || (c.id == IDNO && buttons.size() == 2);
    made.push_back(box.addButton(QString::fromUtf8(c.label), escape ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  }
  box.setDefaultButton(made[def]);
  platform_qt::EntryScope scope;  // the dialog's loop must keep draining our queue
  box.exec();
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (box.clickedButton() == made[i]) return buttons[i].id;
  }
  return buttons.size() == 1 ? IDOK : IDCANCEL;
}
