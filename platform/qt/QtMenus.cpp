// Menus over QMenu: the tree is copied into actions each time a menu opens, so what shows is always the
// items as they are after OnPopup ran.
#include "platform/qt/QtMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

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

// Left and Right at the top level of a bar's menu close it and tell which way along the bar the keys go on. Right on
// an item with a sub-menu opens the sub-menu instead, and the keys of an open sub-menu go to that sub-menu (a window
// of its own), where Left closes it back to this one, as in every menu.
class AlongTheBar : public QObject {
 public:
  AlongTheBar(QMenu* menu, int* sideways) : QObject(menu), menu_(menu), sideways_(sideways) {
    menu->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (receiver != menu_ || e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int way = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
    if (way == 0) return false;
    if (const QAction* active = menu_->activeAction(); way > 0 && active && active->menu() && active->isEnabled())
      return false;
    *sideways_ = way;
    menu_->close();
    return true;
  }

 private:
  QMenu* menu_;
  int* sideways_;
};

// A letter chooses among the items that can be chosen. The toolkit's menu counts the letters of greyed items too:
// F10, then the letter of a greyed "&Paste", would move the selection off the lit "&Open" onto "&Paste", which
// shows nothing lit, and a letter that a greyed item shares with another would only select instead of choosing.
// Here a greyed item's letter counts for nothing: alone it does nothing, and shared it leaves the others to it.
class GreyedLetters : public QObject {
 public:
  explicit GreyedLetters(QMenu* menu) : QObject(menu), menu_(menu) { menu->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (receiver != menu_ || e->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // The keys the toolkit takes for a letter of an item.
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier) return false;
    if (key->text().size() != 1) return false;
    const int letter = key->text().at(0).toUpper().unicode();
    std::vector<QAction*> choosable;
    bool greyed = false;
    for (QAction* action : menu_->actions()) {
      if (action->isSeparator() || (QKeySequence::mnemonic(action->text())[0].toCombined() & 0xFFFF) != letter)
        continue;
      if (action->isEnabled() && action->isVisible()) {
        choosable.push_back(action);
      } else {
        greyed = true;
      }
    }
    if (!greyed) return false;
    if (choosable.size() == 1) {
      // The one item with the letter, as the toolkit takes it: chosen, or its sub-menu opened.
      menu_->setActiveAction(choosable.front());
      QKeyEvent choose(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(menu_, &choose);
    } else if (choosable.size() > 1) {
      // Several: each press selects the next of them.
      const auto at = std::find(choosable.begin(), choosable.end(), menu_->activeAction());
      menu_->setActiveAction(at == choosable.end() || at + 1 == choosable.end() ? choosable.front() : *(at + 1));
    }
    return true;
  }

 private:
  QMenu* menu_;
};

}  // namespace

void FillQtMenu(QMenu* menu, TMenuItem* items) {
  UseMenuFont(menu);
  new GreyedLetters(menu);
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

TMenuItem* ExecMenu(TMenuItem* items, POINT at, bool selectFirst, int* sideways) {
  if (sideways) *sideways = 0;
  if (!items) return nullptr;
  QMenu menu;
  FillQtMenu(&menu, items);
  if (menu.actions().isEmpty()) return nullptr;
  if (sideways) new AlongTheBar(&menu, sideways);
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
