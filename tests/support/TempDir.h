// A fresh, private folder below the system temporary folder for one test, removed with everything in it; and one on
// another file system, for moves that cannot be one rename.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing '/'.
    const std::string& path() const { return m_path; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }
    std::string operator/(const std::string& relative) const { return file(relative); }

private:
    std::string m_path;
};

// A fresh folder on the memory file system (/dev/shm) when that is another file system than the one `near` is on,
// removed with everything in it; path() is "" when there is none to be had here.
class FolderElsewhere {
public:
    explicit FolderElsewhere(const std::string& near);
    ~FolderElsewhere();
    FolderElsewhere(const FolderElsewhere&) = delete;
    FolderElsewhere& operator=(const FolderElsewhere&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
