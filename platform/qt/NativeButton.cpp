// Button looks over QPushButton, QCheckBox, QRadioButton and QGroupBox.
#include "platform/qt/NativeButton.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/qt/QtApp.h"
#include "platform/win/Gdi.h"

namespace platform_detail::platform_qt {

std::unique_ptr<NativeButton> NativeButton::Create(Kind kind) {
  EnsureApplication();
  QWidget* w = nullptr;
  switch (kind) {
    case Kind::Push: w = new QPushButton; break;
    case Kind::Check: w = new QCheckBox; break;
    case Kind::Radio: w = new QRadioButton; break;
    case Kind::Group: w = new QGroupBox; break;
  }
  return std::unique_ptr<NativeButton>(new NativeButton(kind, w));
}

void NativeButton::SetCaption(const std::string& caption) {
  const QString text = QString::fromStdString(caption);
  if (auto* b = qobject_cast<QAbstractButton*>(widget())) b->setText(text);
  if (auto* g = qobject_cast<QGroupBox*>(widget())) g->setTitle(text);
  Invalidate();
}

void NativeButton::SetPressed(bool pressed) {
  if (auto* b = qobject_cast<QAbstractButton*>(widget())) b->setDown(pressed);
  Invalidate();
}

void NativeButton::SetCheckState(int state) {
  if (auto* c = qobject_cast<QCheckBox*>(widget())) {
    c->setTristate(state == 2);
    c->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
  } else if (auto* r = qobject_cast<QRadioButton*>(widget())) {
    r->setChecked(state != 0);
  }
  Invalidate();
}

void NativeButton::SetDefault(bool isDefault) {
  if (auto* p = qobject_cast<QPushButton*>(widget())) p->setDefault(isDefault);
  Invalidate();
}

void NativeButton::SetTextLeft(bool left) {
  widget()->setLayoutDirection(left ? Qt::RightToLeft : Qt::LeftToRight);
  Invalidate();
}

bool NativeButton::FocusMark(RECT& r) const {
  auto* button = qobject_cast<QAbstractButton*>(widget());
  if (!button) return false;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  const QStyle::SubElement element = kind_ == Kind::Check   ? QStyle::SE_CheckBoxFocusRect
                                     : kind_ == Kind::Radio ? QStyle::SE_RadioButtonFocusRect
                                                            : QStyle::SE_PushButtonFocusRect;
  const QRect q = button->style()->subElementRect(element, &option, button).intersected(button->rect());
  if (q.isEmpty()) return false;
  r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
  return true;
}

int NativeButton::CaptionHeight() const { return QFontMetrics(widget()->font()).height(); }

namespace {
QColor Q(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

void NativeButton::SetColors(COLORREF background, COLORREF text) {
  QPalette p = widget()->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Window, Q(background));
    p.setColor(g, QPalette::WindowText, Q(text));
    p.setColor(g, QPalette::ButtonText, Q(text));
    p.setColor(g, QPalette::Base, Q(GetSysColor(COLOR_WINDOW)));
    p.setColor(g, QPalette::Text, Q(GetSysColor(COLOR_WINDOWTEXT)));
  }
  widget()->setPalette(p);
  Invalidate();
}

}  // namespace platform_detail::platform_qt
