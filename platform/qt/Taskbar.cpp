// Where the desktop's panel is, from the screen's geometry, and the override the tests place it with.
#include "platform/qt/Taskbar.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/QtApp.h"
#include "platform/testing/DesktopPanel.h"
#include "platform/win/Shell.h"

namespace platform_detail::shell {

std::optional<TaskbarStrip> StripBetween(const RECT& s, const RECT& a) {
  struct Candidate {
    UINT edge;
    RECT rect;
  };
  // In order of preference when two strips are equally wide.
  const Candidate candidates[] = {
      {ABE_BOTTOM, RECT{s.left, a.bottom, s.right, s.bottom}},
      {ABE_TOP, RECT{s.left, s.top, s.right, a.top}},
      {ABE_LEFT, RECT{s.left, s.top, a.left, s.bottom}},
      {ABE_RIGHT, RECT{a.right, s.top, s.right, s.bottom}},
  };
  std::optional<TaskbarStrip> best;
  long bestArea = 0;
  for (const Candidate& c : candidates) {
    const long area = static_cast<long>(c.rect.right - c.rect.left) * (c.rect.bottom - c.rect.top);
    if (c.rect.right > c.rect.left && c.rect.bottom > c.rect.top && area > bestArea) {
      bestArea = area;
      best = TaskbarStrip{c.rect, c.edge};
    }
  }
  return best;
}

namespace {
std::optional<TaskbarStrip>& Override() {
  static std::optional<TaskbarStrip> panel;
  return panel;
}
}  // namespace

const std::optional<TaskbarStrip>& PanelOverride() { return Override(); }

std::optional<TaskbarStrip> CurrentTaskbar() {
  if (Override()) return Override();
  platform_detail::platform_qt::EnsureApplication();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  const QRect g = screen->geometry();
  const QRect a = screen->availableGeometry();
  return StripBetween(RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1},
                      RECT{a.left(), a.top(), a.right() + 1, a.bottom() + 1});
}

}  // namespace platform_detail::shell

namespace platform_testing {

DesktopPanelOverride::DesktopPanelOverride(UINT edge, const RECT& panel) {
  platform_detail::shell::Override() = platform_detail::shell::TaskbarStrip{panel, edge};
}

DesktopPanelOverride::~DesktopPanelOverride() { platform_detail::shell::Override().reset(); }

}  // namespace platform_testing

UINT_PTR SHAppBarMessage(DWORD message, PAPPBARDATA data) {
  if (message != ABM_GETTASKBARPOS || !data) return FALSE;
  const auto strip = platform_detail::shell::CurrentTaskbar();
  if (!strip) return FALSE;
  data->rc = strip->rect;
  data->uEdge = strip->edge;
  return TRUE;
}
