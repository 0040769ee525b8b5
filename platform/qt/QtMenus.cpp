// Menus over QMenu: the tree is copied into actions each time a menu opens, so what shows is always the
// items as they are after OnPopup ran.
#include "platform/qt/QtMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <map>

#include "platform/qt/GdiBackend.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace platform_detail::platform_qt {

namespace {

// The menus speak in the forms' face and size (the screen's menu font, as the menu bar draws it), unless the
// desktop gives menus a font of their own.
void UseMenuFont(QMenu* menu) {
  if (QApplication::font("QMenu") != QApplication::font()) return;
  menu->setFont(platform_detail::gdi::QtFont(Screen->MenuFont()->Handle()));
}

}  // namespace

void FillQtMenu(QMenu* menu, TMenuItem* items) {
  UseMenuFont(menu);
  std::map<int, QActionGroup*> radioGroups;
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu->addSeparator();
      continue;
    }
    QString text = QString::fromStdString(item->Caption());
    if (item->ShortCut()) text += "\t" + QString::fromStdString(ShortCutToText(item->ShortCut()));
    QAction* action;
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(text);
      FillQtMenu(sub, item);
      action = sub->menuAction();
    } else {
      action = menu->addAction(text);
    }
    action->setData(QVariant::fromValue(static_cast<void*>(item)));
    action->setEnabled(item->Enabled());
    if (item->Checked() || item->AutoCheck() || item->RadioItem()) {
      action->setCheckable(true);
      action->setChecked(item->Checked());
    }
    if (item->RadioItem()) {
      QActionGroup*& group = radioGroups[item->GroupIndex()];
      if (!group) group = new QActionGroup(menu);
      group->addAction(action);
    }
    if (item->Default()) {
      QFont f = action->font();
      f.setBold(true);
      action->setFont(f);
    }
  }
}

TMenuItem* MenuItemOf(QAction* action) {
  if (!action || action->menu()) return nullptr;
  return static_cast<TMenuItem*>(action->data().value<void*>());
}

TMenuItem* ExecMenu(TMenuItem* items, POINT at, bool selectFirst) {
  if (!items) return nullptr;
  QMenu menu;
  FillQtMenu(&menu, items);
  if (menu.actions().isEmpty()) return nullptr;
  if (selectFirst) {
    // Selected once the menu is up: a selection made before it shows is dropped as it opens.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] {
      QTimer::singleShot(0, &menu, [&menu] {
        for (QAction* action : menu.actions()) {
          if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
            menu.setActiveAction(action);
            break;
          }
        }
      });
    });
  }
  return MenuItemOf(menu.exec(QPoint(at.x, at.y)));
}

}  // namespace platform_detail::platform_qt
