// Listing the archive's entries, checking they fit, and unpacking the ones that match inside the target folder.
#include "ArchiveExtract.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "EntryName.h"
#include "EntryPath.h"
#include "PartFiles.h"
#include "ZipDirectory.h"

namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;

constexpr size_t kReadBlock = 64 * 1024;

std::string ArchiveError(archive* a) {
    const char* why = archive_error_string(a);
    return why ? why : "unknown error";
}

// An archive open for reading, the file under it and its central directory. Names are taken from the directory, never
// from libarchive: in the C locale this program keeps, libarchive converts a name marked UTF-8 to the locale's ASCII,
// which fails for anything beyond ASCII, and it hands a name over as a C string, which ends at a NUL byte the name
// holds. libarchive reads each entry from the local header that the directory places, in the order of those headers,
// as the directory does here; each entry it gives is checked to be the next one, by where its data begins.
// libarchive is handed the archive up to the end record that the directory was found by, without the comment after
// it: it looks for that record only in the last 16 KiB, which a comment (up to 65,535 bytes) can fill, and where
// both look, it finds the one the directory was read from.
class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader() {
        reader_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Open(const std::string& path, std::string& error) {
        // Not waiting on a pipe of that name: its directory, at its end, could not be read first anyway.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            error = "cannot open archive '" + path + "': " + std::strerror(errno);
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            error = "cannot open archive '" + path + "': it is not a regular file";
            return false;
        }
        std::string why;
        if (!ReadZipDirectory(Bytes(), st.st_size, records_, end_, why)) {
            error = "cannot open archive '" + path + "': " + why;
            return false;
        }
        // An archive of no entries has nothing for libarchive to read, which does not know it as a zip archive.
        if (records_.empty()) return true;
        reader_.reset(archive_read_new());
        // Only from the directory: the streaming reader would take the local headers one after the other instead.
        archive_read_support_format_zip_seekable(reader_.get());
        archive_read_set_callback_data(reader_.get(), this);
        archive_read_set_read_callback(reader_.get(), &ZipReader::ReadBlock);
        archive_read_set_seek_callback(reader_.get(), &ZipReader::Seek);
        archive_read_set_skip_callback(reader_.get(), &ZipReader::Skip);
        if (archive_read_open1(reader_.get()) != ARCHIVE_OK) {
            error = "cannot open archive '" + path + "': " + ArchiveError(reader_.get());
            return false;
        }
        return true;
    }

    archive* get() const { return reader_.get(); }

    // The next entry, as archive_read_next_header answers; below ARCHIVE_WARN with why in `error`, also when it is not
    // the directory's next entry.
    int Next(archive_entry*& entry, std::string& error) {
        if (!reader_) return ARCHIVE_EOF;
        const int r = archive_read_next_header(reader_.get(), &entry);
        if (r < ARCHIVE_WARN) {
            error = ArchiveError(reader_.get());
            return r;
        }
        if (r == ARCHIVE_EOF && next_ == records_.size()) return r;
        if (r == ARCHIVE_EOF)
            error =
                "its entries end before '" + ShownName(records_[next_].name) + "', which its central directory lists";
        else if (next_ == records_.size())
            error = "the entry whose data begins at byte " + std::to_string(DataPosition()) +
                    " is not in its central directory";
        else if (!DataWhereListed(records_[next_], entry))
            error = "'" + ShownName(records_[next_].name) + "' is not where its central directory places it";
        else {
            ++next_;
            return r;
        }
        return ARCHIVE_FATAL;
    }

    // The directory's record of the entry that Next gave last.
    const ZipRecord& Record() const { return records_[next_ - 1]; }

private:
    // Where libarchive found the entry's data.
    int64_t DataPosition() const { return archive_filter_bytes(reader_.get(), -1); }

    bool DataWhereListed(const ZipRecord& record, archive_entry* entry) const {
        const int64_t at = DataPosition();
        if (at == record.dataAt) return true;
        // libarchive has read a link's target already: its data once, or for a compressed one twice its length as
        // libarchive counts.
        const uint64_t past = static_cast<uint64_t>(at - record.dataAt);
        return archive_entry_filetype(entry) == AE_IFLNK && at > record.dataAt &&
               (past <= record.compressedSize || past - record.compressedSize <= record.compressedSize);
    }

    // Up to `size` bytes at `offset` into `into`; how many, or -1.
    ssize_t ReadAt(int64_t offset, char* into, size_t size) const {
        size_t done = 0;
        while (done < size) {
            const ssize_t n =
                ::pread(fd_, into + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(done);
    }

    ArchiveBytes Bytes() const {
        return [this](int64_t offset, size_t size, std::string& out) {
            out.resize(size);
            return ReadAt(offset, &out[0], size) == static_cast<ssize_t>(size);
        };
    }

    // libarchive's reading of the archive up to end_, as its reader of a file descriptor would read the whole file.
    static la_ssize_t ReadBlock(archive* a, void* self, const void** buffer) {
        ZipReader& zip = *static_cast<ZipReader*>(self);
        zip.block_.resize(kReadBlock);
        const size_t want = static_cast<size_t>(std::clamp<int64_t>(zip.end_ - zip.at_, 0, kReadBlock));
        const ssize_t n = zip.ReadAt(zip.at_, zip.block_.data(), want);
        if (n < 0) {
            archive_set_error(a, errno, "cannot read the archive: %s", std::strerror(errno));
            return ARCHIVE_FATAL;
        }
        zip.at_ += n;
        *buffer = zip.block_.data();
        return n;
    }

    static la_int64_t Seek(archive*, void* self, la_int64_t offset, int whence) {
        ZipReader& zip = *static_cast<ZipReader*>(self);
        const int64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? zip.at_ : zip.end_;
        if (offset < -from || offset > zip.end_ - from) return ARCHIVE_FATAL;
        zip.at_ = from + offset;
        return zip.at_;
    }

    static la_int64_t Skip(archive*, void* self, la_int64_t request) {
        ZipReader& zip = *static_cast<ZipReader*>(self);
        const int64_t skipped = std::clamp<int64_t>(request, 0, zip.end_ - zip.at_);
        zip.at_ += skipped;
        return skipped;
    }

    int fd_ = -1;
    int64_t end_ = 0;  // where libarchive's view of the archive ends
    int64_t at_ = 0;   // where it reads next
    std::vector<char> block_;
    ReadArchive reader_{nullptr, archive_read_free};
    std::vector<ZipRecord> records_;
    size_t next_ = 0;
};

// The entry's name as it goes on disk, or false with why not (its name, or a local header that tells another story
// than the directory); `subject` names the entry for a message either way.
bool AcceptedName(const ZipRecord& record, std::string& name, std::string& subject, std::string& why) {
    const std::string fault = DecodeEntryName(record.name, record.markedUtf8, name);
    subject = "'" + ShownName(fault.empty() ? name : record.name) + "'";
    // A local header that names another file than the directory does is not taken for the entry listings show, nor
    // one that gives it other sizes: libarchive reads the data by the header's, everything here goes by the
    // directory's.
    const auto sizes = [](uint64_t compressed, uint64_t size) {
        return std::to_string(compressed) + " and " + std::to_string(size) + " bytes";
    };
    why = !fault.empty()                    ? "its name " + fault
          : record.localName != record.name ? "its local header names it '" + ShownName(record.localName) + "'"
          : record.localCompressedSize != record.compressedSize || record.localSize != record.size
              ? "its local header gives its sizes as " + sizes(record.localCompressedSize, record.localSize) +
                    ", its central directory as " + sizes(record.compressedSize, record.size)
              : "";
    return why.empty();
}

// A link's target, or the entry a hard link names, is written as the entry's own name is: empty when it could be
// decoded (and is so now), otherwise why not.
std::string DecodeLinks(archive_entry* entry, const ZipRecord& record) {
    std::string target;
    if (const char* hardlink = archive_entry_hardlink(entry)) {
        const std::string fault = DecodeEntryName(hardlink, record.markedUtf8, target);
        if (!fault.empty()) return "the name its hard link points to " + fault;
        archive_entry_set_hardlink(entry, target.c_str());
    }
    if (archive_entry_filetype(entry) != AE_IFLNK) return "";
    const char* symlink = archive_entry_symlink(entry);
    if (!symlink) return "the target of its link cannot be read";
    // The target is the entry's data, which libarchive hands over as a C string, cut at a NUL byte, having read as
    // much as the sizes say (all of it when stored) and checked none of it against its size or checksum.
    const size_t length = std::strlen(symlink);
    if (length < record.size || (record.method == 0 && length < record.compressedSize))
        return "the target of its link holds a NUL byte";
    if (length != record.size ||
        crc32(0, reinterpret_cast<const Bytef*>(symlink), static_cast<uInt>(length)) != record.crc)
        return "the target of its link does not match its size and checksum";
    const std::string fault = DecodeEntryName(symlink, record.markedUtf8, target);
    if (!fault.empty()) return "the target of its link " + fault;
    archive_entry_set_symlink(entry, target.c_str());
    return "";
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
std::string RefusalReason(archive_entry* entry, const ZipRecord& record, const std::string& clean,
                          const std::string& part, long nameMax) {
    if (!IsSupportedType(entry)) return "unsupported entry type";
    // Before anything of it is made: a file whose final name the system refuses could be neither renamed into
    // place nor cleaned up, and its folders would stay.
    for (const std::string& path : {clean, part}) {
        const std::string tooLong = PathTooLongReason(path, nameMax);
        if (!tooLong.empty()) return tooLong;
    }
    const std::string undecoded = DecodeLinks(entry, record);
    if (!undecoded.empty()) return undecoded;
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
            const std::string shown = ShownName(*it);
            if (end == LinkEnd::TooManyLinks)
                std::fprintf(stderr,
                             "unzipinstall: removed link '%s': its chain of links is too long (more than %d) (%s)\n",
                             shown.c_str(), kMaxLinksFollowed, ShownName(target).c_str());
            else
                std::fprintf(stderr, "unzipinstall: removed link '%s': it leads outside the folder (%s)\n",
                             shown.c_str(), ShownName(target).c_str());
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
    ZipReader zip;
    if (!zip.Open(archivePath, error)) return false;
    archive_entry* entry = nullptr;
    for (;;) {
        std::string why;
        const int r = zip.Next(entry, why);
        if (r == ARCHIVE_EOF) return true;
        if (r < ARCHIVE_WARN) {
            error = "broken archive '" + archivePath + "': " + why;
            return false;
        }
        std::string name, clean, subject;
        if (AcceptedName(zip.Record(), name, subject, why) && CleanEntryPath(name, clean))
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
    ZipReader zip;
    if (!zip.Open(options.archive, error)) {
        std::fprintf(stderr, "unzipinstall: %s\n", error.c_str());
        report.archiveBroken = true;
        return report;
    }
    archive* reader = zip.get();
    const auto refuse = [&report](const std::string& subject, const std::string& why) {
        std::fprintf(stderr, "unzipinstall: refused %s: %s\n", subject.c_str(), why.c_str());
        ++report.refused;
    };
    WriteArchive writer = NewDiskWriter(options);
    int64_t budget = options.maxBytes;
    // The names the folder's file system takes (the caller has entered it).
    const long nameMaxHere = ::pathconf(".", _PC_NAME_MAX);
    const long nameMax = nameMaxHere > 0 ? nameMaxHere : NAME_MAX;
    std::vector<std::string> links;
    archive_entry* entry = nullptr;
    for (;;) {
        std::string why;
        const int r = zip.Next(entry, why);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            std::fprintf(stderr, "unzipinstall: broken archive '%s': %s\n", options.archive.c_str(), why.c_str());
            report.archiveBroken = true;
            break;
        }
        const ZipRecord& record = zip.Record();
        std::string name, clean, subject;
        if (!AcceptedName(record, name, subject, why)) {
            refuse(subject, why);
            continue;
        }
        const EntryPlace place = PlaceEntryPath(name, clean);
        // "./", which bsdtar writes first, is the folder we unpack into, and so is "a/..": there is nothing to make.
        // A file or a link of such a name could only take the folder's place.
        if (place == EntryPlace::Folder && archive_entry_filetype(entry) == AE_IFDIR) continue;
        if (place != EntryPlace::Inside) {
            refuse(subject, place == EntryPlace::Folder ? "it names the folder itself" : "path outside the folder");
            continue;
        }
        if (!MatchesPatterns(clean, options.patterns)) continue;
        archive_entry_set_pathname(entry, clean.c_str());
        // A file is written under a temporary name and renamed when whole, so a damaged or cut-off entry never
        // takes the place of a good file.
        const bool regular = archive_entry_filetype(entry) == AE_IFREG;
        const std::string part = regular ? PartFileName(clean) : clean;
        const std::string reason = RefusalReason(entry, record, clean, part, nameMax);
        if (!reason.empty()) {
            refuse(subject, reason);
            continue;
        }
        const std::string shown = ShownName(clean);
        // Reported here; libarchive's no-overwrite flag is what actually keeps the file.
        if (!options.overwrite && FileExists(clean)) {
            if (!options.quiet) std::fprintf(stderr, "unzipinstall: kept existing '%s'\n", shown.c_str());
            ++report.kept;
            continue;
        }
        if (regular) archive_entry_set_pathname(entry, part.c_str());
        bool ok = archive_write_header(writer.get(), entry) == ARCHIVE_OK;
        if (!ok) error = ArchiveError(writer.get());
        if (ok && regular && !archive_entry_hardlink(entry)) ok = CopyData(reader, writer.get(), entry, budget, error);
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
            std::fprintf(stderr, "unzipinstall: could not write '%s': %s\n", shown.c_str(), error.c_str());
            ++report.refused;
            continue;
        }
        if (archive_entry_filetype(entry) == AE_IFLNK) links.push_back(clean);
        ++report.written;
        if (!options.quiet)
            std::printf("%s: %s\n", archive_entry_filetype(entry) == AE_IFDIR ? "   creating" : "  inflating",
                        shown.c_str());
    }
    report.refused += RemoveLinksLeavingFolder(links);
    return report;
}
