// The descriptor helpers: the owned descriptor, opening a regular file without blocking, reading in chunks,
// and the temporary file that replaces its target only once it is complete.
#include "util/Kxutils_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

KxFd::~KxFd() { Close(); }

bool KxFd::Close() {
    if (m_fd < 0) return true;
    const int rc = ::close(m_fd);
    m_fd = -1;
    return rc == 0;
}

void KxFd::Reset(int fd) {
    Close();
    m_fd = fd;
}

KxFd KxOpenRegularFile(const std::string& path, struct stat& st) {
    KxFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.ok() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) fd.Close();
    return fd;
}

bool KxReadChunks(int fd, const std::function<bool(const char* data, size_t size)>& sink) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (!sink(buffer, static_cast<size_t>(got))) return false;
    }
}

bool KxReadRegularFile(const std::string& path, int64_t maxBytes, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() {
            const int saved = errno;
            ::close(fd);
            errno = saved;
        }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (st.st_size > maxBytes) {
        errno = EFBIG;
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // A file that grows while it is read is held to the same limit.
        if (static_cast<int64_t>(bytes.size()) + n > maxBytes) {
            errno = EFBIG;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

namespace {

std::string FolderOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : target.substr(0, slash);
}

std::string NameOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

// ".<name>.tvx" + six letters or digits, in the target's own folder, so the final rename never crosses file
// systems.
std::string TempPrefix(const std::string& name) { return "." + name + ".tvx"; }

bool IsTempOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Under the folder's lock no other write of this target runs, so its temporaries still there are stale. Only
// regular files of ours go.
void RemoveStaleTemporaries(int folder, const std::string& name) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    const std::string prefix = TempPrefix(name);
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTempOf(e->d_name, prefix)) continue;
        struct stat st {};
        if (::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlinkat(folder, e->d_name, 0);
    }
    ::closedir(dir);
}

}  // namespace

KxTempFile::KxTempFile(const std::string& target) : m_target(target) {
    if (target.empty() || target.back() == '/') return;
    m_folder.Reset(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_folder.ok()) {
        int rc = 0;
        while ((rc = ::flock(m_folder.get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc == 0) RemoveStaleTemporaries(m_folder.get(), NameOf(target));
    }
    const std::string pattern = FolderOf(target) + "/" + TempPrefix(NameOf(target)) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return;
    m_tempPath = buffer.data();
    m_fd.Reset(fd);
}

KxTempFile::~KxTempFile() {
    if (m_committed || m_tempPath.empty()) return;
    m_fd.Close();
    ::unlink(m_tempPath.c_str());
}

bool KxTempFile::Write(const char* data, size_t size) {
    if (!m_fd.ok()) return false;
    while (size > 0) {
        const ssize_t put = ::write(m_fd.get(), data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool KxTempFile::Commit() {
    if (!m_fd.ok()) return false;
    if (::fsync(m_fd.get()) != 0 || !m_fd.Close()) return false;
    if (std::rename(m_tempPath.c_str(), m_target.c_str()) != 0) return false;
    m_committed = true;
    // The rename reaches the disk only with the folder.
    if (m_folder.ok()) ::fsync(m_folder.get());
    m_folder.Close();
    return true;
}
