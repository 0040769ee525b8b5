// Whole-file reads and writes for test setup and checks, and the umask they make new files under.
#pragma once

#include <sys/stat.h>

#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadAll(const std::string& path);
// Replaces the file with the bytes; throws std::runtime_error when that fails, so setup faults show.
void WriteAll(const std::string& path, const std::string& contents);

// The umask for the life of the object, for tests of the modes new files get.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_before(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_before); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_before;
};
