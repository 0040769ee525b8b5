#include "ArchiveExtract.h"

#include <archive.h>
#include <archive_entry.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "EntryPath.h"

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
        case AE_IFREG: case AE_IFDIR: case AE_IFLNK:
            return true;
        default:
            return false;
    }
}

// Empty when the entry may be written; otherwise why not.
std::string RefusalReason(archive_entry* entry, const std::string& clean) {
    if (!IsSupportedType(entry)) return "unsupported entry type";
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

bool CopyData(archive* reader, archive* writer, std::string& error) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) return true;
        if (r < ARCHIVE_WARN) {
            error = ArchiveError(reader);
            return false;
        }
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN) {
            error = ArchiveError(writer);
            return false;
        }
    }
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

bool ListArchiveEntries(const std::string& archivePath, std::vector<std::string>& paths, std::string& error) {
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
        if (name && CleanEntryPath(name, clean)) paths.push_back(clean);
    }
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
    WriteArchive writer(archive_write_disk_new(), archive_write_free);
    // No ARCHIVE_EXTRACT_PERM: set-id bits are dropped and the umask applies, run bits are kept.
    int flags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS;
    if (!options.overwrite) flags |= ARCHIVE_EXTRACT_NO_OVERWRITE;
    archive_write_disk_set_options(writer.get(), flags);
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
        const std::string reason = RefusalReason(entry, clean);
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
        bool ok = archive_write_header(writer.get(), entry) >= ARCHIVE_WARN;
        if (!ok) error = ArchiveError(writer.get());
        if (ok && archive_entry_filetype(entry) == AE_IFREG) ok = CopyData(reader.get(), writer.get(), error);
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN && ok) {
            ok = false;
            error = ArchiveError(writer.get());
        }
        if (!ok) {
            std::fprintf(stderr, "unzipinstall: could not write '%s': %s\n", clean.c_str(), error.c_str());
            ++report.refused;
            continue;
        }
        ++report.written;
        if (!options.quiet)
            std::printf("%s: %s\n", archive_entry_filetype(entry) == AE_IFDIR ? "   creating" : "  inflating",
                        clean.c_str());
    }
    return report;
}
