// Button looks over QPushButton, QCheckBox, QRadioButton and QGroupBox.
#include "platform/qt/NativeButton.h"

#include <algorithm>

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/qt/QtApp.h"
#include "platform/win/Gdi.h"
#include "platform/win/Themes.h"

namespace platform_detail::platform_qt {

namespace {

// A group box as the system draws one in either look: the frame's top line runs through the middle of the caption,
// which sits on it 8 pixels from the left, and the inside is the window colour, as the controls in it are. The
// themed desktop style's own group box is a tinted panel with the caption above it (the check boxes in it then
// stand on bands of another grey); the classic style's is already the system's.
class GroupBox : public QGroupBox {
 protected:
  void paintEvent(QPaintEvent* e) override {
    if (style()->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) == 0) {
      QGroupBox::paintEvent(e);
      return;
    }
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    const QFontMetrics metrics(font());
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    p.setPen(pal.color(QPalette::Window).darker(140));
    p.drawRect(frame);
    if (title().isEmpty()) return;
    const QSize text = metrics.size(Qt::TextShowMnemonic, title());
    const QRect caption(8, 0, std::min(text.width(), std::max(width() - 16, 0)), text.height());
    p.fillRect(caption.adjusted(-2, 0, 2, 0), pal.color(QPalette::Window));
    style()->drawItemText(&p, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, pal, isEnabled(), title(),
                          QPalette::WindowText);
  }
};

}  // namespace

std::unique_ptr<NativeButton> NativeButton::Create(Kind kind) {
  EnsureApplication();
  QWidget* w = nullptr;
  switch (kind) {
    case Kind::Push: w = new QPushButton; break;
    case Kind::Check: w = new QCheckBox; break;
    case Kind::Radio: {
      // The toolkit keeps a checked radio button of its own exclusive kind checked when told to uncheck it (only
      // checking another of its group does), and each look here is a widget of its own: "One" checked, then "Three",
      // and both showed the dot. The class library unchecks a button's siblings itself; the look shows what it is told.
      auto* radio = new QRadioButton;
      radio->setAutoExclusive(false);
      w = radio;
      break;
    }
    case Kind::Group: w = new GroupBox; break;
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

bool NativeButton::ShowsParentBackground() const {
  return (kind_ == Kind::Check || kind_ == Kind::Radio) && IsAppThemed();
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
