// Resources compiled in through platform/resources/*.qrc: "<kind>/<NAME>.<ext>" under ":/trovix/".

#include <QFile>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/qt/BmpCodec.h"
#include "platform/qt/CompiledResources.h"
#include "platform/qt/IconBackend.h"
#include "platform/win/Resources.h"

// The program's one module.
HINSTANCE HInstance = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x400000));

struct HRSRC__ {
  std::vector<unsigned char> data;
};

// Q_INIT_RESOURCE declares the registration function in the namespace it is used in, and the function lives in the
// global one: so the registration is made here, outside any namespace.
static void InitCompiledResources() {
  // The resource table lives in a static library: it is registered by hand so the linker keeps it.
  static std::once_flag once;
  std::call_once(once, [] { Q_INIT_RESOURCE(trovix_resources); });
}

void platform_detail::platform_qt::EnsureCompiledResources() { InitCompiledResources(); }

namespace {

struct Kind {
  const char* folder;
  const char* ext;
};

bool KindOf(const char* type, Kind& out) {
  if (!IS_INTRESOURCE(type)) return false;
  switch (reinterpret_cast<UINT_PTR>(type)) {
    case 2: out = {"bitmaps", "bmp"}; return true;
    case 1:
    case 12: out = {"cursors", "cur"}; return true;
    case 3:
    case 14: out = {"icons", "ico"}; return true;
    case 10: out = {"rcdata", "bin"}; return true;
    default: return false;
  }
}

QString NameOf(const char* name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) return QStringLiteral("#%1").arg(reinterpret_cast<UINT_PTR>(name));
  return QString::fromUtf8(name).toUpper();
}

bool ReadFile(const Kind& kind, const QString& name, std::vector<unsigned char>& out) {
  InitCompiledResources();
  if (name.isEmpty() || name.contains(QLatin1Char('/'))) return false;
  QFile f(QStringLiteral(":/trovix/%1/%2.%3").arg(QLatin1String(kind.folder), name, QLatin1String(kind.ext)));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.readAll();
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool IsOurModule(HMODULE module) { return module == HInstance || module == nullptr; }

}  // namespace

HRSRC FindResourceA(HMODULE module, const char* name, const char* type) {
  static std::mutex m;
  static std::map<std::string, std::unique_ptr<HRSRC__>> cache;
  Kind kind;
  if (!IsOurModule(module) || !KindOf(type, kind)) return nullptr;
  const QString n = NameOf(name);
  const std::string key = std::string(kind.folder) + "/" + n.toStdString();
  std::lock_guard<std::mutex> lock(m);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  auto res = std::make_unique<HRSRC__>();
  if (!ReadFile(kind, n, res->data)) return nullptr;
  if (reinterpret_cast<UINT_PTR>(type) == 2 && res->data.size() > sizeof(BITMAPFILEHEADER)) {
    res->data.erase(res->data.begin(), res->data.begin() + sizeof(BITMAPFILEHEADER));
  }
  HRSRC out = res.get();
  cache.emplace(key, std::move(res));
  return out;
}

HGLOBAL LoadResource(HMODULE, HRSRC res) { return res ? static_cast<HGLOBAL>(res) : nullptr; }
void* LockResource(HGLOBAL data) { return data ? static_cast<HRSRC>(data)->data.data() : nullptr; }
DWORD SizeofResource(HMODULE, HRSRC res) { return res ? static_cast<DWORD>(res->data.size()) : 0; }
BOOL FreeResource(HGLOBAL) { return FALSE; }

HBITMAP LoadBitmapA(HINSTANCE module, const char* name) {
  std::vector<unsigned char> bytes;
  if (!IsOurModule(module) || !ReadFile(Kind{"bitmaps", "bmp"}, NameOf(name), bytes)) return nullptr;
  std::string error;
  return platform_detail::gdi::DecodeBmpToBitmap(bytes.data(), bytes.size(), error);
}

namespace {
HICON LoadIconFile(const char* folder, const char* ext, const char* name, bool icon) {
  std::vector<unsigned char> bytes;
  if (!ReadFile(Kind{folder, ext}, NameOf(name), bytes)) return nullptr;
  std::vector<platform_detail::gdi::IconImage> images;
  std::string error;
  if (!platform_detail::gdi::DecodeIconFile(bytes.data(), bytes.size(), images, error)) return nullptr;
  const int best = platform_detail::gdi::BestIconImage(images, 32);
  return platform_detail::gdi::NewIcon(images[static_cast<std::size_t>(best)].image, icon,
                                       images[static_cast<std::size_t>(best)].hotspot);
}
}  // namespace

// System icons and cursors are shared handles, made once per number and freed when the process ends (they hold no
// picture, only their number, so nothing of Qt is needed by then). The list of live icons is made first, so it
// is still there when they leave it: a handle asked about later is then simply not live.
static HICON SystemIcon(int id, bool icon) {
  struct Made {
    std::map<int, HICON> handles;
    Made() { platform_detail::gdi::IsLiveIcon(nullptr); }
    ~Made() {
      for (const auto& [key, handle] : handles) platform_detail::gdi::FreeSharedIcon(handle);
    }
  };
  static std::mutex m;
  static Made made;
  std::lock_guard<std::mutex> lock(m);
  const int key = icon ? id : -id;
  auto it = made.handles.find(key);
  if (it != made.handles.end()) return it->second;
  HICON h = platform_detail::gdi::NewIcon(QImage(), icon, {}, id);
  h->shared = true;
  return made.handles[key] = h;
}

HICON LoadIconA(HINSTANCE module, const char* name) {
  if (!module && IS_INTRESOURCE(name)) return SystemIcon(static_cast<int>(reinterpret_cast<UINT_PTR>(name)), true);
  if (!IsOurModule(module)) return nullptr;
  return LoadIconFile("icons", "ico", name, true);
}

HCURSOR LoadCursorA(HINSTANCE module, const char* name) {
  if (!module && IS_INTRESOURCE(name)) return SystemIcon(static_cast<int>(reinterpret_cast<UINT_PTR>(name)), false);
  if (!IsOurModule(module)) return nullptr;
  return LoadIconFile("cursors", "cur", name, false);
}
