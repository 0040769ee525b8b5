// Files and folders dropped on a window. A window that accepts files lets its host widget take drops of
// local files; a drop becomes a posted WM_DROPFILES whose handle lists the names in the order the desktop
// gave them, and stays valid until DragFinish.

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/qt/ExceptionBarrier.h"
#include "platform/qt/HostWidget.h"
#include "platform/qt/WindowObject.h"
#include "platform/win/Shell.h"

struct HDROP__ {
  std::vector<std::string> names;
  POINT point;  // client coordinates of the window dropped on
  bool inClient = true;
};

namespace {

std::mutex& DropLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::unordered_set<const HDROP__*>& LiveDrops() {
  static auto* drops = new std::unordered_set<const HDROP__*>;
  return *drops;
}

HDROP__* Live(HDROP drop) {
  std::lock_guard<std::mutex> hold(DropLock());
  return LiveDrops().count(drop) ? drop : nullptr;
}

// The local files of a drag, in order; a folder's trailing '/' is dropped, as the desktop names folders so.
std::vector<std::string> LocalNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    std::string name = url.toLocalFile().toStdString();
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

class DropFilter : public QObject {
 public:
  DropFilter(HWND window, QObject* parent) : QObject(parent), window_(window) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(e);
        if (LocalNames(drag->mimeData()).empty()) return false;
        drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(e);
        std::vector<std::string> names = LocalNames(drop->mimeData());
        if (names.empty()) return false;
        drop->acceptProposedAction();
        const QPoint at = drop->position().toPoint();
        platform_detail::platform_qt::Guarded([&] { Deliver(std::move(names), at); });
        return true;
      }
      default: return false;
    }
  }

 private:
  void Deliver(std::vector<std::string> names, QPoint windowPoint) {
    HWND__* w = platform_detail::wnd::Live(window_);
    if (!w) return;
    auto* drop =
        new HDROP__{std::move(names), POINT{windowPoint.x() - w->client.left(), windowPoint.y() - w->client.top()},
                    w->client.contains(windowPoint)};
    {
      std::lock_guard<std::mutex> hold(DropLock());
      LiveDrops().insert(drop);
    }
    if (!PostMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) DragFinish(drop);
  }

  HWND window_;
};

std::map<HWND, QPointer<DropFilter>>& Filters() {
  static auto* filters = new std::map<HWND, QPointer<DropFilter>>;
  return *filters;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  HWND__* w = platform_detail::wnd::Live(window);
  if (!w || !w->host) return;
  auto& filters = Filters();
  auto it = filters.find(window);
  if (it != filters.end()) {
    delete it->second.data();  // null when the host (its parent) is already gone
    filters.erase(it);
  }
  const LONG_PTR ex = GetWindowLongPtrA(window, GWL_EXSTYLE);
  if (accept) {
    auto* filter = new DropFilter(window, w->host);
    w->host->installEventFilter(filter);
    filters[window] = filter;
    SetWindowLongPtrA(window, GWL_EXSTYLE, ex | WS_EX_ACCEPTFILES);
  } else {
    SetWindowLongPtrA(window, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES));
  }
  w->host->setAcceptDrops(accept != FALSE);
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR name, UINT size) {
  HDROP__* d = Live(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(d->names.size());
  if (index >= d->names.size()) return 0;
  const std::string& full = d->names[index];
  if (!name) return static_cast<UINT>(full.size());
  if (size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(full.size(), size - 1);
  std::memcpy(name, full.data(), n);
  name[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  HDROP__* d = Live(drop);
  if (!d || !point) return FALSE;
  *point = d->point;
  return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
  {
    std::lock_guard<std::mutex> hold(DropLock());
    if (!LiveDrops().erase(drop)) return;
  }
  delete drop;
}
