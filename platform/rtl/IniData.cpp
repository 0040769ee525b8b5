// Parsing ini text into sections and lines, finding and changing entries, and writing the text back.
#include "platform/rtl/IniData.h"

#include <cerrno>
#include <cstdint>

#include "platform/rtl/SysUtils.h"

namespace rtl_detail {

namespace {

// A CR counts as a blank: at the end of a value it is line-end debris that the next read of the written file
// would drop, so keeping it would make each save change the value.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

String TrimBlanks(const String& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool Same(const String& a, const String& b) { return AnsiSameText(a, b); }

}  // namespace

void IniData::Parse(const String& text) {
    sections_.clear();
    sections_.push_back(Section{"", false, {}});
    // Byte-order marks are not written back; all of them go, or the next read would take one as text. Marks behind
    // blanks go too, with the blanks: a key read after them would be saved at the start of the file, where the
    // next read takes it for a mark.
    std::size_t start = 0;
    for (;;) {
        std::size_t at = start;
        while (at < text.size() && IsBlank(text[at])) ++at;
        if (text.compare(at, 3, "\xEF\xBB\xBF") != 0) break;
        start = at + 3;
    }
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == String::npos) end = text.size();
        String raw = text.substr(start, end - start);
        // Every CR at the end is line-end debris ("\r\r\n" from a file converted twice); keeping one would
        // write it back before the LF, and the next read would drop it: each save would change the file.
        while (!raw.empty() && raw.back() == '\r') raw.pop_back();
        start = end + 1;

        const String line = TrimBlanks(raw);
        if (!line.empty() && line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close != String::npos) {
                sections_.push_back(Section{TrimBlanks(line.substr(1, close - 1)), true, {}});
                continue;
            }
        }
        Line l;
        const std::size_t eq = line.find('=');
        if (!line.empty() && line[0] != ';' && line[0] != '[' && eq != String::npos && eq > 0) {
            l.entry = true;
            l.key = TrimBlanks(line.substr(0, eq));
            l.value = TrimBlanks(line.substr(eq + 1));
        } else {
            l.raw = raw;  // a comment, a blank line or a line that means nothing: kept, never read
        }
        sections_.back().lines.push_back(std::move(l));
    }
}

String IniData::Serialize() const {
    String out;
    for (const Section& s : sections_) {
        if (s.header) out += "[" + s.name + "]\n";
        for (const Line& l : s.lines) out += (l.entry ? l.key + "=" + l.value : l.raw) + "\n";
    }
    return out;
}

const IniData::Section* IniData::Find(const String& section) const {
    for (const Section& s : sections_)
        if (s.header && Same(s.name, section)) return &s;
    return nullptr;
}

IniData::Section* IniData::Find(const String& section) {
    return const_cast<Section*>(static_cast<const IniData*>(this)->Find(section));
}

bool IniData::Read(const String& section, const String& key, String& value) const {
    const Section* s = Find(section);
    if (s == nullptr) return false;
    for (const Line& l : s->lines) {
        if (l.entry && Same(l.key, key)) {
            value = l.value;
            return true;
        }
    }
    return false;
}

void IniData::Write(const String& section, const String& key, const String& text) {
    // A value is one line: a line break in it would start new keys or sections when the file is read again.
    String value = text;
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    Section* s = Find(section);
    if (s == nullptr) {
        sections_.push_back(Section{section, true, {}});
        s = &sections_.back();
    }
    for (Line& l : s->lines) {
        if (l.entry && Same(l.key, key)) {
            l.value = value;
            return;
        }
    }
    // After the section's last entry, ahead of the blank lines that separate it from the next one.
    auto at = s->lines.end();
    while (at != s->lines.begin() && !(at - 1)->entry && TrimBlanks((at - 1)->raw).empty()) --at;
    Line l;
    l.entry = true;
    l.key = key;
    l.value = value;
    s->lines.insert(at, std::move(l));
}

bool IniData::SectionExists(const String& section) const { return Find(section) != nullptr; }

std::vector<String> IniData::Sections() const {
    std::vector<String> out;
    for (const Section& s : sections_) {
        if (!s.header) continue;
        bool seen = false;
        for (const String& name : out) seen = seen || Same(name, s.name);
        if (!seen) out.push_back(s.name);
    }
    return out;
}

std::vector<std::pair<String, String>> IniData::Entries(const String& section) const {
    std::vector<std::pair<String, String>> out;
    if (const Section* s = Find(section))
        for (const Line& l : s->lines)
            if (l.entry) out.emplace_back(l.key, l.value);
    return out;
}

std::vector<String> IniData::Keys(const String& section) const {
    std::vector<String> out;
    for (auto& [key, value] : Entries(section)) out.push_back(key);
    return out;
}

void IniData::EraseSection(const String& section) {
    for (auto it = sections_.begin(); it != sections_.end();) {
        if (it->header && Same(it->name, section)) {
            it = sections_.erase(it);
        } else {
            ++it;
        }
    }
}

void IniData::AddSection(const String& section) {
    if (Find(section) == nullptr) sections_.push_back(Section{section, true, {}});
}

void IniData::DeleteKey(const String& section, const String& key) {
    Section* s = Find(section);
    if (s == nullptr) return;
    for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
        if (it->entry && Same(it->key, key)) {
            s->lines.erase(it);
            return;
        }
    }
}

String ReadTextFile(const String& fileName, std::size_t maxBytes) {
    String text;
    if (KxReadRegularFile(fileName, static_cast<int64_t>(maxBytes), text)) return text;
    if (errno == ENOENT || errno == ENOTDIR) return String();
    RaiseInOutError(errno);
}

bool ReplaceFile(const KxFolderLock& lock, const String& fileName, const String& contents) {
    // A file that exists keeps its permissions; a new one stays private to its owner, as settings files may hold
    // secrets.
    KxSaveOptions options;
    options.keepPermissions = true;
    KxSafeSave save(lock, fileName, options);
    return save.Write(contents) && save.Commit();
}

bool ReplaceFile(const String& fileName, const String& contents) {
    const KxFolderLock lock(fileName);
    return ReplaceFile(lock, fileName, contents);
}

}  // namespace rtl_detail
