// Descriptor helpers of the utility library: the owned descriptor, opening and reading regular files without
// waiting on a pipe of that name, and the temporary file that replaces its target only once it is complete.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Owns one descriptor; closes it on destruction.
class KxFd {
public:
    explicit KxFd(int fd = -1) : m_fd(fd) {}
    ~KxFd();
    KxFd(const KxFd&) = delete;
    KxFd& operator=(const KxFd&) = delete;
    KxFd(KxFd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    bool ok() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // Closes now; false when close reports an error.
    bool Close();
    // Closes the present descriptor and owns fd instead.
    void Reset(int fd);
    // Gives up ownership: the descriptor, which the caller now closes.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Opens a regular file for reading without waiting on a pipe or device of that name (refused); fills st.
// Not ok() when the file cannot be opened or is not a regular file.
KxFd KxOpenRegularFile(const std::string& path, struct stat& st);
// Hands the rest of the file to sink chunk by chunk; false on a read error or when sink answers false.
bool KxReadChunks(int fd, const std::function<bool(const char* data, size_t size)>& sink);
// Reads the whole of a file named by someone else's word (a package's description, icon or picture) into
// `bytes`: opened without blocking, so that a pipe of that name is refused instead of waited on for ever, and
// refused too when it is no regular file (errno EISDIR or EINVAL) or holds more than `maxBytes` (EFBIG, also when
// it grows past them while it is read). False, with errno telling why, when it cannot be read so.
bool KxReadRegularFile(const std::string& path, int64_t maxBytes, std::string& bytes);

// Writes a file's new contents beside it and moves them into place only when all went well, so a failed
// write never leaves a half-written target. Abandoned (not committed) temporary files are removed. From creation
// to commit the target's folder is locked (flock), so the temporaries of the same target that interrupted
// writers (a killed process) left behind are removed first; the folder is flushed after the rename.
class KxTempFile {
public:
    explicit KxTempFile(const std::string& target);
    ~KxTempFile();
    KxTempFile(const KxTempFile&) = delete;
    KxTempFile& operator=(const KxTempFile&) = delete;
    bool ok() const { return m_fd.ok(); }
    int fd() const { return m_fd.get(); }
    // Writes all bytes; false on any error.
    bool Write(const char* data, size_t size);
    // Flushes to disk, closes and renames over the target; false (target untouched) on any error.
    bool Commit();

private:
    std::string m_target;
    std::string m_tempPath;
    KxFd m_folder;  // locked while the file is written
    KxFd m_fd;
    bool m_committed = false;
};
