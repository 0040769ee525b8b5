// File icons and the two image lists (32 and 16 pixels) that play the shell's system image lists. An icon
// file shows its own picture; other files the icon of their type from the desktop's icon theme; folders the
// folder icon; the style's file icon is the last resort. Each distinct icon is added once, at the same index
// in both lists. GUI thread only.

#include <sys/stat.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/IconBackend.h"
#include "platform/qt/QtApp.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Shell.h"
#include "util/Kxutils_fd.h"

namespace {

constexpr int kLarge = 32, kSmall = 16;
constexpr Int64 kMaxIconFile = 4 << 20;

struct SystemLists {
  HIMAGELIST large = nullptr;
  HIMAGELIST small = nullptr;
  std::map<std::string, int> indexes;  // what the icon was made from -> its index
};

SystemLists& lists() {
  static SystemLists* l = [] {
    auto* made = new SystemLists;
    made->large = ImageList_Create(kLarge, kLarge, ILC_COLOR32 | ILC_MASK, 0, 16);
    made->small = ImageList_Create(kSmall, kSmall, ILC_COLOR32 | ILC_MASK, 0, 16);
    return made;
  }();
  return *l;
}

// The pictures of an icon file at both sizes, or nothing when the file is no readable icon file. The file is a
// package's word: a pipe or device of that name is refused, not waited on.
bool IconFilePictures(const std::string& path, QImage& large, QImage& small) {
  std::string data;
  if (!KxReadRegularFile(path, kMaxIconFile, data) || data.empty()) return false;
  const auto size = data.size();
  std::vector<platform_detail::gdi::IconImage> images;
  std::string error;
  if (!platform_detail::gdi::DecodeIconFile(reinterpret_cast<const unsigned char*>(data.data()), size, images, error))
    return false;
  const int bigOne = platform_detail::gdi::BestIconImage(images, kLarge);
  const int smallOne = platform_detail::gdi::BestIconImage(images, kSmall);
  if (bigOne < 0 || smallOne < 0) return false;
  large = images[static_cast<std::size_t>(bigOne)].image;
  small = images[static_cast<std::size_t>(smallOne)].image;
  return true;
}

QImage Render(const QIcon& icon, int size) {
  QImage out(size, size, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  QPainter p(&out);
  icon.paint(&p, QRect(0, 0, size, size));
  return out;
}

QIcon StyleIcon(QStyle::StandardPixmap which) {
  platform_detail::platform_qt::EnsureApplication();
  return QApplication::style()->standardIcon(which);
}

// The icon of a type (or folder), with its cache key.
QIcon TypeIcon(const std::string& path, bool folder, bool mustExist, std::string& key) {
  if (folder) {
    key = "folder";
    return QIcon::fromTheme("folder", StyleIcon(QStyle::SP_DirIcon));
  }
  QMimeDatabase db;
  const QMimeType type = mustExist ? db.mimeTypeForFile(QString::fromStdString(path))
                                   : db.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
  key = "type:" + type.name().toStdString();
  QIcon icon = QIcon::fromTheme(type.iconName());
  if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
  return icon.isNull() ? StyleIcon(QStyle::SP_FileIcon) : icon;
}

int AddToLists(const QImage& large, const QImage& small) {
  SystemLists& l = lists();
  HICON big = platform_detail::gdi::NewIcon(
      large.scaled(kLarge, kLarge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true, {});
  HICON little = platform_detail::gdi::NewIcon(
      small.scaled(kSmall, kSmall, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true, {});
  const int index = ImageList_ReplaceIcon(l.large, -1, big);
  ImageList_ReplaceIcon(l.small, -1, little);
  DestroyIcon(big);
  DestroyIcon(little);
  return index;
}

void CopyText(char* out, std::size_t size, const std::string& text) {
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
  if (!path || (flags & (SHGFI_ICON | SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | SHGFI_TYPENAME)) == 0) return 0;
  if (!info || infoSize < sizeof(SHFILEINFOA)) return 0;
  platform_detail::platform_qt::EnsureApplication();
  SystemLists& l = lists();
  const HIMAGELIST list = (flags & SHGFI_SMALLICON) ? l.small : l.large;
  if (!*path) return (flags & SHGFI_SYSICONINDEX) ? reinterpret_cast<DWORD_PTR>(list) : 0;

  const std::string file = path;
  const bool byName = (flags & SHGFI_USEFILEATTRIBUTES) != 0;
  struct stat st {};
  const bool exists = ::stat(file.c_str(), &st) == 0;
  if (!exists && !byName) return 0;
  const bool folder = byName ? (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 : S_ISDIR(st.st_mode);

  // A picture already in the lists is not decoded or drawn again: a list of packages asks for the same default
  // icon once per row. An icon file is known by its path, size and time, so a changed file is read afresh.
  int index = -1;
  const bool icoName = !folder && exists && QFileInfo(QString::fromStdString(file)).suffix().toLower() == "ico";
  if (icoName) {
    const std::string key = "file:" + file + ":" + std::to_string(st.st_size) + ":" +
                            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    auto known = l.indexes.find(key);
    QImage large, small;
    if (known != l.indexes.end()) {
      index = known->second;
    } else if (IconFilePictures(file, large, small)) {
      index = l.indexes[key] = AddToLists(large, small);
    }
  }
  if (index < 0) {
    std::string key;
    // Only a regular file is looked into for its type: opening a pipe would wait for a writer.
    const QIcon icon = TypeIcon(file, folder, exists && !byName && S_ISREG(st.st_mode), key);
    auto known = l.indexes.find(key);
    index = known != l.indexes.end() ? known->second
                                     : (l.indexes[key] = AddToLists(Render(icon, kLarge), Render(icon, kSmall)));
  }

  if (flags & SHGFI_SYSICONINDEX) info->iIcon = index;
  if (flags & SHGFI_ICON) info->hIcon = ImageList_GetIcon(list, index, ILD_NORMAL);
  if (flags & SHGFI_DISPLAYNAME)
    CopyText(info->szDisplayName, sizeof info->szDisplayName,
             QFileInfo(QString::fromStdString(file)).fileName().toStdString());
  if (flags & SHGFI_TYPENAME) {
    const std::string type = folder ? "Folder"
                                    : QMimeDatabase()
                                          .mimeTypeForFile(QString::fromStdString(file), QMimeDatabase::MatchExtension)
                                          .comment()
                                          .toStdString();
    CopyText(info->szTypeName, sizeof info->szTypeName, type);
  }
  return (flags & SHGFI_SYSICONINDEX) ? reinterpret_cast<DWORD_PTR>(list) : 1;
}
