// LineFileManager: an ordered list of text lines with a dirty flag, loaded from and saved to a text file of
// LF-terminated lines (the disabled-packages list is one).
#pragma once

#include <string>
#include <vector>

class LineFileManager {
public:
    LineFileManager() = default;
    ~LineFileManager();

    // Index of the first line equal to line (byte-exact), or -1.
    int FindLine(const std::string& line) const;
    // Appends line and sets dirty; with unique and the line present returns false and changes nothing.
    bool AddLine(const std::string& line, bool unique = false);
    // Erases the first equal line and sets dirty; false when absent.
    bool RemoveLine(const std::string& line);
    // Removes all lines and clears dirty.
    void Clear();
    // Clear; called by the destructor.
    void Cleanup();
    // Replaces the list with the file's non-empty lines (one trailing CR dropped from each); false when the
    // file cannot be read, leaving the list unchanged.
    bool LoadFromFile(const std::string& path);
    // Writes every line + LF through a temporary file renamed over path, then clears dirty; with onlyIfDirty
    // and dirty clear, true at once. False (file and dirty untouched) when it cannot be written.
    bool SaveToFile(const std::string& path, bool onlyIfDirty = false);

    std::vector<std::string> lines;
    bool dirty = false;
};
