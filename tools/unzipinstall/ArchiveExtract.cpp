// Listing the archive's entries, checking they fit, and unpacking the ones that match inside the target folder.
#include "ArchiveExtract.h"

#include <archive.h>
#include <archive_entry.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "EntryPath.h"
#include "PartFiles.h"

namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;

constexpr size_t kReadBlock = 64 * 1024;

ReadArchive OpenArchive(const std::string& path, std::string& error) {
    ReadArchive reader(nullptr, archive_read_free);
    if (::access(path.c_str(), R_OK) != 0) {
        error = "cannot open archive '" + path + "': " + std::strerror(errno);
        return reader;
    }
    reader.reset(archive_read_new());
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), kReadBlock) != ARCHIVE_OK) {
        const char* why = archive_error_string(reader.get());
        error = "cannot open archive '" + path + "': " + (why ? why : "unknown error");
        reader.reset();
    }
    return reader;
}

std::string ArchiveError(archive* a) {
    const char* why = archive_error_string(a);
    return why ? why : "unknown error";
}

// Only what an install needs; devices, pipes and sockets have no place in a package.
bool IsSupportedType(archive_entry* entry) {
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
        case AE_IFDIR:
        case AE_IFLNK: return true;
        default: return false;
    }
}

// Empty when the entry may be written; otherwise why not. part: the name it is written under first (clean itself
// when it is written under its own).
std::string RefusalReason(archive_entry* entry, const std::string& clean, const std::string& part, long nameMax) {
    if (!IsSupportedType(entry)) return "unsupported entry type";
    // Before anything of it is made: a file whose final name the system refuses could be neither renamed into
    // place nor cleaned up, and its folders would stay.
    for (const std::string& path : {clean, part}) {
        const std::string tooLong = PathTooLongReason(path, nameMax);
        if (!tooLong.empty()) return tooLong;
    }
    if (const char* hardlink = archive_entry_hardlink(entry)) {
        std::string target;
        if (!CleanEntryPath(hardlink, target)) return "hard link to a path outside the folder";
        archive_entry_set_hardlink(entry, target.c_str());
    }
    if (archive_entry_filetype(entry) == AE_IFLNK) {
        const char* target = archive_entry_symlink(entry);
        if (!target || !LinkStaysInside(clean, target)) return "link pointing outside the folder";
    }
    return "";
}

// Copies the entry's data; any warning (a bad checksum, damaged compressed data, a short write) fails it, and
// so does data beyond what the entry declares or beyond what the whole archive may still write.
bool CopyData(archive* reader, archive* writer, archive_entry* entry, int64_t& budget, std::string& error) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const bool declared = archive_entry_size_is_set(entry) != 0;
    const int64_t limit = declared ? std::min<int64_t>(archive_entry_size(entry), budget) : budget;
    int64_t end = 0;
    for (;;) {
        const int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) {
            budget -= end;
            return true;
        }
        if (r != ARCHIVE_OK) {
            error = ArchiveError(reader);
            return false;
        }
        end = std::max<int64_t>(end, offset + static_cast<int64_t>(size));
        if (end > limit) {
            error = declared && end > archive_entry_size(entry) ? "data larger than the entry declares"
                                                                : "the archive unpacks to more than allowed";
            return false;
        }
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
            error = ArchiveError(writer);
            return false;
        }
    }
}

// After unpacking: a link whose target, followed through other links, leaves the folder is removed, whether or not
// that target exists yet (a folder made outside later would make the link a way out), and so is a link whose chain
// is longer than the system follows, which leads nowhere. Links are judged last to first, with the links judged
// before them still in place, until none is removed.
int RemoveLinksLeavingFolder(const std::vector<std::string>& links) {
    char folderReal[PATH_MAX];
    if (!::realpath(".", folderReal)) return 0;
    int removed = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = links.rbegin(); it != links.rend(); ++it) {
            struct stat st {};
            if (::lstat(it->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
            std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
            const ssize_t n = ::readlink(it->c_str(), &target[0], target.size());
            LinkEnd end = LinkEnd::Outside;
            if (n >= 0 && static_cast<size_t>(n) < target.size()) {
                target.resize(static_cast<size_t>(n));
                end = FollowLink(folderReal, *it, target);
                if (end == LinkEnd::Inside) continue;
            }
            ::unlink(it->c_str());
            if (end == LinkEnd::TooManyLinks)
                std::fprintf(stderr,
                             "unzipinstall: removed link '%s': its chain of links is too long (more than %d) (%s)\n",
                             it->c_str(), kMaxLinksFollowed, target.c_str());
            else
                std::fprintf(stderr, "unzipinstall: removed link '%s': it leads outside the folder (%s)\n", it->c_str(),
                             target.c_str());
            ++removed;
            again = true;
        }
    }
    return removed;
}

WriteArchive NewDiskWriter(const UnzipOptions& options) {
    WriteArchive writer(archive_write_disk_new(), archive_write_free);
    // No ARCHIVE_EXTRACT_PERM: set-id bits are dropped and the umask applies, run bits are kept.
    int flags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;
    if (!options.overwrite) flags |= ARCHIVE_EXTRACT_NO_OVERWRITE;
    archive_write_disk_set_options(writer.get(), flags);
    return writer;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

bool MatchesPatterns(const std::string& path, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return true;
    for (const std::string& pattern : patterns)
        if (::fnmatch(pattern.c_str(), path.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}

bool ListArchiveEntries(const std::string& archivePath, std::vector<ListedEntry>& entries, std::string& error) {
    ReadArchive reader = OpenArchive(archivePath, error);
    if (!reader) return false;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF) return true;
        if (r < ARCHIVE_WARN) {
            error = "broken archive '" + archivePath + "': " + ArchiveError(reader.get());
            return false;
        }
        std::string clean;
        const char* name = archive_entry_pathname(entry);
        if (name && CleanEntryPath(name, clean))
            entries.push_back({clean, archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0});
    }
}

std::string CheckDeclaredSize(const std::vector<ListedEntry>& entries, const UnzipOptions& options) {
    int64_t total = 0;
    for (const ListedEntry& e : entries) {
        if (!MatchesPatterns(e.path, options.patterns)) continue;
        if (e.declared < 0 || total > INT64_MAX - e.declared) return "the archive declares an impossible size";
        total += e.declared;
    }
    if (total > options.maxBytes)
        return "the archive unpacks to " + std::to_string(total) + " bytes, more than the " +
               std::to_string(options.maxBytes) + " allowed";
    struct statvfs fs {};
    // The current folder: the target folder may be a relative path from where we were started.
    if (::statvfs(".", &fs) == 0) {
        const unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
        if (static_cast<unsigned long long>(total) > free)
            return "the archive unpacks to " + std::to_string(total) + " bytes, more than the " + std::to_string(free) +
                   " free in '" + options.folder + "'";
    }
    return "";
}

ExtractReport ExtractArchive(const UnzipOptions& options) {
    ExtractReport report;
    std::string error;
    ReadArchive reader = OpenArchive(options.archive, error);
    if (!reader) {
        std::fprintf(stderr, "unzipinstall: %s\n", error.c_str());
        report.archiveBroken = true;
        return report;
    }
    WriteArchive writer = NewDiskWriter(options);
    int64_t budget = options.maxBytes;
    // The names the folder's file system takes (the caller has entered it).
    const long nameMaxHere = ::pathconf(".", _PC_NAME_MAX);
    const long nameMax = nameMaxHere > 0 ? nameMaxHere : NAME_MAX;
    std::vector<std::string> links;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            std::fprintf(stderr, "unzipinstall: broken archive '%s': %s\n", options.archive.c_str(),
                         ArchiveError(reader.get()).c_str());
            report.archiveBroken = true;
            break;
        }
        const char* raw = archive_entry_pathname(entry);
        const std::string shown = raw ? raw : "";
        std::string clean;
        if (!CleanEntryPath(shown, clean)) {
            std::fprintf(stderr, "unzipinstall: refused '%s': path outside the folder\n", shown.c_str());
            ++report.refused;
            continue;
        }
        if (!MatchesPatterns(clean, options.patterns)) continue;
        archive_entry_set_pathname(entry, clean.c_str());
        // A file is written under a temporary name and renamed when whole, so a damaged or cut-off entry never
        // takes the place of a good file.
        const bool regular = archive_entry_filetype(entry) == AE_IFREG;
        const std::string part = regular ? PartFileName(clean) : clean;
        const std::string reason = RefusalReason(entry, clean, part, nameMax);
        if (!reason.empty()) {
            std::fprintf(stderr, "unzipinstall: refused '%s': %s\n", shown.c_str(), reason.c_str());
            ++report.refused;
            continue;
        }
        // Reported here; libarchive's no-overwrite flag is what actually keeps the file.
        if (!options.overwrite && FileExists(clean)) {
            if (!options.quiet) std::fprintf(stderr, "unzipinstall: kept existing '%s'\n", clean.c_str());
            ++report.kept;
            continue;
        }
        if (regular) archive_entry_set_pathname(entry, part.c_str());
        bool ok = archive_write_header(writer.get(), entry) == ARCHIVE_OK;
        if (!ok) error = ArchiveError(writer.get());
        if (ok && regular && !archive_entry_hardlink(entry))
            ok = CopyData(reader.get(), writer.get(), entry, budget, error);
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK && ok) {
            ok = false;
            error = ArchiveError(writer.get());
        }
        if (ok && regular && ::rename(part.c_str(), clean.c_str()) != 0) {
            ok = false;
            error = std::strerror(errno);
        }
        if (!ok) {
            if (regular) ::unlink(part.c_str());
            // A failed write can leave the writer unusable; the next entry gets a fresh one.
            writer = NewDiskWriter(options);
            std::fprintf(stderr, "unzipinstall: could not write '%s': %s\n", clean.c_str(), error.c_str());
            ++report.refused;
            continue;
        }
        if (archive_entry_filetype(entry) == AE_IFLNK) links.push_back(clean);
        ++report.written;
        if (!options.quiet)
            std::printf("%s: %s\n", archive_entry_filetype(entry) == AE_IFDIR ? "   creating" : "  inflating",
                        clean.c_str());
    }
    report.refused += RemoveLinksLeavingFolder(links);
    return report;
}
