#include "tests/support/TempDir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "trovix-test-XXXXXX").string();
    // mkdtemp makes it 0700: no other user sees what a test writes there.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    m_path = fs::canonical(pattern).string();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Folders a test made read-only must be opened up again before they can be emptied.
    for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(m_path, ec);
}

FolderElsewhere::FolderElsewhere(const std::string& near) {
    struct stat here {
    }, shm{};
    char pattern[] = "/dev/shm/trovix-test-XXXXXX";
    if (::stat(near.c_str(), &here) == 0 && ::stat("/dev/shm", &shm) == 0 && here.st_dev != shm.st_dev &&
        ::mkdtemp(pattern))
        m_path = pattern;
}

FolderElsewhere::~FolderElsewhere() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
}
