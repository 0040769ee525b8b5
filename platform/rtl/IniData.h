// The text model behind the ini-file classes: sections of key=value lines with the private-profile
// rules. Sections and keys match without regard to case, order is kept, values come back as they were
// written (blanks around key and value trimmed), LF and CR LF both end a line, and lines that are not
// entries (comments, malformed lines) are kept as they are when the file is written again.
#pragma once

#include <vector>

#include "platform/rtl/System.h"
#include "util/Kxutils_fd.h"

namespace rtl_detail {

class IniData {
public:
    void Parse(const String& text);
    // Every line ends with LF.
    String Serialize() const;

    bool Read(const String& section, const String& key, String& value) const;
    void Write(const String& section, const String& key, const String& value);
    bool SectionExists(const String& section) const;
    std::vector<String> Sections() const;
    std::vector<String> Keys(const String& section) const;
    std::vector<std::pair<String, String>> Entries(const String& section) const;
    void EraseSection(const String& section);
    // Adds an empty section unless one of that name exists.
    void AddSection(const String& section);
    void DeleteKey(const String& section, const String& key);
    void Clear() { sections_.clear(); }

private:
    struct Line {
        bool entry = false;
        String key;    // for an entry
        String value;  // for an entry
        String raw;    // for any other line
    };
    struct Section {
        String name;
        bool header = true;  // false for the lines before the first section
        std::vector<Line> lines;
    };
    const Section* Find(const String& section) const;
    Section* Find(const String& section);

    std::vector<Section> sections_;
};

// Reads a whole text file of at most maxBytes; a missing file reads as empty. Raises EInOutError for
// a file that cannot be read, is too large or is not a regular file (a pipe is refused, never waited on).
String ReadTextFile(const String& fileName, std::size_t maxBytes);

// Replaces the file through the utility library's safe save, keeping the old file's permissions. Answers false
// when that fails; the old file is then untouched. The first form is for a caller that holds the folder's lock
// already (a read-modify-write); the second takes it.
bool ReplaceFile(const KxFolderLock& lock, const String& fileName, const String& contents);
bool ReplaceFile(const String& fileName, const String& contents);

}  // namespace rtl_detail
