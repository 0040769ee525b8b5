#include "util/Kxutils_fd_internal.h"

#include <fcntl.h>
#include <unistd.h>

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

namespace {

// ".<name>.tvxXXXXXX" in the target's own folder, so the final rename never crosses file systems.
std::string TempTemplateFor(const std::string& target) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + ".tvxXXXXXX";
}

}  // namespace

KxTempFile::KxTempFile(const std::string& target) : m_target(target) {
    if (target.empty() || target.back() == '/') return;
    const std::string pattern = TempTemplateFor(target);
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
    return true;
}
