// A fresh, private folder below the system temporary folder for one test, removed with everything in it.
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
