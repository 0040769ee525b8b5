// Tab looks over QTabWidget with empty pages: it draws the tabs and the page frame; the pages themselves are
// the class library's controls on top.
#include "platform/qt/NativeTabs.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

#include "platform/qt/QtApp.h"
#include "platform/win/Windows.h"

namespace platform_detail::platform_qt {

namespace {

QTabWidget* Tabs(QWidget* w) { return static_cast<QTabWidget*>(w); }

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

std::unique_ptr<NativeTabs> NativeTabs::Create() {
  EnsureApplication();
  auto* w = new QTabWidget;
  w->setUsesScrollButtons(true);
  return std::unique_ptr<NativeTabs>(new NativeTabs(w));
}

void NativeTabs::SetTabs(const std::vector<std::string>& captions) {
  QTabWidget* t = Tabs(widget());
  const int current = t->currentIndex();
  while (t->count() > static_cast<int>(captions.size())) delete t->widget(t->count() - 1);
  while (t->count() < static_cast<int>(captions.size())) t->addTab(new QWidget, QString());
  for (int i = 0; i < t->count(); ++i) t->setTabText(i, QString::fromStdString(captions[static_cast<std::size_t>(i)]));
  if (current < t->count()) t->setCurrentIndex(current);
  Invalidate();
}

void NativeTabs::SetCurrent(int index) {
  Tabs(widget())->setCurrentIndex(index);
  Invalidate();
}

int NativeTabs::TabAt(int x, int y) const {
  QTabBar* bar = Tabs(widget())->tabBar();
  return bar->tabAt(bar->mapFrom(widget(), QPoint(x, y)));
}

RECT NativeTabs::TabRect(int index) const {
  QTabBar* bar = Tabs(widget())->tabBar();
  const QRect r = bar->tabRect(index);
  return ToRect(QRect(bar->mapTo(widget(), r.topLeft()), r.size()));
}

bool NativeTabs::FocusMark(RECT& r) const {
  const int current = Tabs(widget())->currentIndex();
  if (current < 0) return false;
  r = TabRect(current);
  InflateRect(&r, -3, -3);
  return r.right > r.left && r.bottom > r.top;
}

RECT NativeTabs::DisplayRect() const {
  QTabWidget* t = Tabs(widget());
  auto* stack = t->findChild<QStackedWidget*>();
  if (!stack) return ToRect(t->rect());
  return ToRect(stack->geometry());
}

}  // namespace platform_detail::platform_qt
