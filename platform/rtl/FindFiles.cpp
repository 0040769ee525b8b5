// FindFirst/FindNext over a folder listing with '*' and '?' wildcards.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/rtl/SysUtils.h"

namespace {

// Unix time to days since 30 December 1899, in local time.
TDateTime ToDateTime(time_t t) {
    struct tm local {};
    localtime_r(&t, &local);
    return EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                      static_cast<Word>(local.tm_mday)) +
           EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                      static_cast<Word>(std::min(local.tm_sec, 59)), 0);
}

}  // namespace

int FindNext(TSearchRec& rec) {
    while (!rec.pending_.empty()) {
        const String name = rec.pending_.back();
        rec.pending_.pop_back();
        struct stat st {};
        if (::lstat((rec.folder_ + name).c_str(), &st) != 0) continue;
        const bool dir = S_ISDIR(st.st_mode);
        // Folders are reported only when asked for, as the class library does.
        if (dir && !(rec.wanted_ & faDirectory)) continue;
        rec.Name = name;
        rec.Size = dir ? 0 : static_cast<Int64>(st.st_size);
        rec.Attr = (dir ? faDirectory : faArchive) | (name[0] == '.' ? faHidden : 0) |
                   ((st.st_mode & S_IWUSR) ? 0 : faReadOnly);
        rec.Time = ToDateTime(st.st_mtime);
        return 0;
    }
    return ENOENT;
}

int FindFirst(const String& path, int attr, TSearchRec& rec) {
    rec = TSearchRec{};
    rec.folder_ = ExtractFilePath(path);
    rec.pattern_ = ExtractFileName(path);
    rec.wanted_ = attr;
    DIR* dir = ::opendir(rec.folder_.empty() ? "." : rec.folder_.c_str());
    if (dir == nullptr) return errno;
    while (const dirent* entry = ::readdir(dir)) {
        if (::fnmatch(rec.pattern_.c_str(), entry->d_name, FNM_PERIOD | FNM_CASEFOLD) == 0 || rec.pattern_ == "*.*" ||
            (rec.pattern_ == "*" && entry->d_name[0] != '\0'))
            rec.pending_.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // Sorted descending because FindNext takes from the back: names come out in ascending order.
    std::sort(rec.pending_.begin(), rec.pending_.end(), std::greater<>());
    return FindNext(rec);
}

void FindClose(TSearchRec& rec) { rec.pending_.clear(); }
