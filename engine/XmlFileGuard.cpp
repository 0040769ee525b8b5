// The size and nesting checks run on a file's text before the XML parser sees it, and the walk that counts
// the nesting the way the parser would.
#include "engine/XmlFileGuard.h"

#include <tinyxml.h>

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "util/Kxutils_fd.h"
#include "util/Kxutils_utf8.h"

namespace {

constexpr size_t kNpos = std::string::npos;

// Exposes TinyXML's own byte-length table for UTF-8 lead bytes, so the walk below steps as the parser does.
struct TinyXmlTables : TiXmlBase {
    static int Utf8Length(unsigned char c) { return utf8ByteTable[c]; }
};

enum class Encoding { Unknown, Utf8, Legacy };

// A step-by-step walk over the text as TinyXML's recursive parser makes it, keeping only the element depth.
// Positions past the text read as NUL, as the padding after the parser's C string does. Where TinyXML reports
// an error and stops, the walk stops too (answering kNpos).
class NestingWalk {
public:
    // The whole text, NUL bytes included: a UTF-8 step of the parser may jump over a NUL and read on. The walk
    // reads the caller's text in place; it lives no longer than the call that measures.
    // With `utf8` the text is read as UTF-8 whatever it declares, as the parser reads it when told so.
    NestingWalk(const std::string& text, int limit, bool utf8)
        : s_(text), limit_(limit), encoding_(utf8 ? Encoding::Utf8 : Encoding::Unknown) {}

    int Run();
    // Where the walk found the text at fault, as offsets into it (kNpos: nowhere): the start tag of the innermost
    // element still open where the walk stopped ("<Version>1.0</root>": the "<Version>"), and the start tag that
    // passed the limit.
    size_t UnclosedAt() const { return unclosedAt_; }
    size_t TooDeepAt() const { return tooDeepAt_; }
    // The encoding a declaration that opens the text (after blanks) gives, as the parser reads it; false when the
    // text does not open with a whole declaration.
    bool OpeningDeclaration(std::string& encoding) const;

private:
    enum class Node { Declaration, Comment, CData, Unknown, Element };

    unsigned char At(size_t i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }
    bool Live(size_t i) const { return i != kNpos && At(i) != 0; }
    static bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool IsAlpha(unsigned char c) { return c >= 127 || std::isalpha(c); }
    static bool IsAlphaNum(unsigned char c) { return c >= 127 || std::isalnum(c); }
    static unsigned char Lower(unsigned char c) { return c < 128 ? static_cast<unsigned char>(std::tolower(c)) : c; }

    bool Equal(size_t i, const char* tag, bool ignoreCase) const;
    size_t SkipSpace(size_t i) const;
    size_t ReadName(size_t i, std::string* name) const;
    size_t Entity(size_t i, std::string* out) const;
    size_t Char(size_t i, std::string* out) const;
    size_t ReadText(size_t i, bool trim, const char* end, std::string* out) const;
    size_t Attribute(size_t i, std::string* name, std::string* value) const;
    Node Identify(size_t i) const;
    size_t Declaration(size_t i, std::string* encoding) const;
    size_t Comment(size_t i) const;
    size_t CData(size_t i) const;
    size_t Unknown(size_t i) const;
    size_t Text(size_t i) const;

    const std::string& s_;
    int limit_;
    Encoding encoding_;
    size_t unclosedAt_ = kNpos;
    size_t tooDeepAt_ = kNpos;
};

// The parser's test of a declared encoding: a value that starts with either spelling is UTF-8.
bool NamesUtf8(const std::string& value) {
    return value.empty() || strncasecmp(value.c_str(), "UTF-8", 5) == 0 || strncasecmp(value.c_str(), "UTF8", 4) == 0;
}

bool NestingWalk::Equal(size_t i, const char* tag, bool ignoreCase) const {
    if (i == kNpos || At(i) == 0) return false;
    for (; *tag; ++tag, ++i) {
        const unsigned char c = At(i);
        if (c == 0) return false;
        const unsigned char t = static_cast<unsigned char>(*tag);
        if (ignoreCase ? Lower(c) != Lower(t) : c != t) return false;
    }
    return true;
}

size_t NestingWalk::SkipSpace(size_t i) const {
    if (i == kNpos) return i;
    while (At(i) != 0) {
        // In UTF-8 the parser skips byte-order marks (and the two non-characters after U+FEFF) as blanks.
        const bool mark = At(i) == 0xEF && ((At(i + 1) == 0xBB && At(i + 2) == 0xBF) ||
                                            (At(i + 1) == 0xBF && (At(i + 2) == 0xBE || At(i + 2) == 0xBF)));
        if (encoding_ == Encoding::Utf8 && mark) {
            i += 3;
            continue;
        }
        if (!IsSpace(At(i))) break;
        ++i;
    }
    return i;
}

size_t NestingWalk::ReadName(size_t i, std::string* name) const {
    if (!Live(i) || !(IsAlpha(At(i)) || At(i) == '_')) return kNpos;
    const size_t start = i;
    while (At(i) != 0 && (IsAlphaNum(At(i)) || At(i) == '_' || At(i) == '-' || At(i) == '.' || At(i) == ':')) ++i;
    if (name) name->assign(s_, start, i - start);
    return i;
}

// "&#123;", "&#x1F;", the five named entities, or a lone '&'.
size_t NestingWalk::Entity(size_t i, std::string* out) const {
    if (At(i + 1) == '#' && At(i + 2) != 0) {
        const bool hex = At(i + 2) == 'x';
        if (hex && At(i + 3) == 0) return kNpos;
        // The parser looks for the ';' with strchr: up to the next NUL only.
        const size_t semicolon = s_.find_first_of(std::string(";\0", 2), i + (hex ? 3 : 2));
        if (semicolon == kNpos || s_[semicolon] != ';') return kNpos;
        unsigned long code = 0;
        unsigned long scale = 1;
        for (size_t q = semicolon - 1; At(q) != (hex ? 'x' : '#'); --q) {
            const unsigned char c = At(q);
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return kNpos;
            code += scale * digit;
            scale *= hex ? 16 : 10;
        }
        // Only the declaration's encoding value is kept, and it is read before any encoding is known: one byte.
        if (out) out->push_back(static_cast<char>(code));
        return semicolon + 1;
    }
    static const std::pair<const char*, char> kNamed[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [name, c] : kNamed) {
        if (s_.compare(i, std::strlen(name), name) == 0) {
            if (out) out->push_back(c);
            return i + std::strlen(name);
        }
    }
    if (out) out->push_back('&');
    return i + 1;
}

size_t NestingWalk::Char(size_t i, std::string* out) const {
    const int length = encoding_ == Encoding::Utf8 ? TinyXmlTables::Utf8Length(At(i)) : 1;
    if (length == 1) {
        if (At(i) == '&') return Entity(i, out);
        if (out) out->push_back(static_cast<char>(At(i)));
        return i + 1;
    }
    if (length == 0) return kNpos;
    if (out)
        for (int k = 0; k < length && At(i + k) != 0; ++k) out->push_back(static_cast<char>(At(i + k)));
    return i + static_cast<size_t>(length);
}

size_t NestingWalk::ReadText(size_t i, bool trim, const char* end, std::string* out) const {
    if (trim) i = SkipSpace(i);
    while (Live(i) && !Equal(i, end, false)) {
        if (trim && IsSpace(At(i))) {
            ++i;
        } else {
            i = Char(i, out);
        }
    }
    if (Live(i)) i += std::strlen(end);
    return Live(i) ? i : kNpos;
}

size_t NestingWalk::Attribute(size_t i, std::string* name, std::string* value) const {
    i = SkipSpace(i);
    if (!Live(i)) return kNpos;
    i = ReadName(i, name);
    if (!Live(i)) return kNpos;
    i = SkipSpace(i);
    if (At(i) != '=') return kNpos;
    i = SkipSpace(i + 1);
    if (!Live(i)) return kNpos;
    if (At(i) == '\'' || At(i) == '"') {
        const char quote[2] = {static_cast<char>(At(i)), 0};
        return ReadText(i + 1, false, quote, value);
    }
    while (At(i) != 0 && !IsSpace(At(i)) && At(i) != '/' && At(i) != '>') {
        if (At(i) == '\'' || At(i) == '"') return kNpos;
        if (value) value->push_back(static_cast<char>(At(i)));
        ++i;
    }
    return i;
}

NestingWalk::Node NestingWalk::Identify(size_t i) const {
    if (Equal(i, "<?xml", true)) return Node::Declaration;
    if (Equal(i, "<!--", false)) return Node::Comment;
    if (Equal(i, "<![CDATA[", false)) return Node::CData;
    if (Equal(i, "<!", false)) return Node::Unknown;
    if (IsAlpha(At(i + 1)) || At(i + 1) == '_') return Node::Element;
    return Node::Unknown;
}

size_t NestingWalk::Declaration(size_t i, std::string* encoding) const {
    i += 5;
    while (Live(i)) {
        if (At(i) == '>') return i + 1;
        i = SkipSpace(i);
        if (Equal(i, "version", true) || Equal(i, "standalone", true)) {
            i = Attribute(i, nullptr, nullptr);
        } else if (Equal(i, "encoding", true)) {
            encoding->clear();
            i = Attribute(i, nullptr, encoding);
        } else {
            while (At(i) != 0 && At(i) != '>' && !IsSpace(At(i))) ++i;
        }
    }
    return kNpos;
}

size_t NestingWalk::Comment(size_t i) const {
    i += 4;
    while (At(i) != 0 && !Equal(i, "-->", false)) ++i;
    return At(i) != 0 ? i + 3 : i;
}

size_t NestingWalk::CData(size_t i) const {
    i += 9;
    while (At(i) != 0 && !Equal(i, "]]>", false)) ++i;
    return ReadText(i, false, "]]>", nullptr);
}

size_t NestingWalk::Unknown(size_t i) const {
    ++i;
    while (At(i) != 0 && At(i) != '>') ++i;
    return At(i) == '>' ? i + 1 : i;
}

size_t NestingWalk::Text(size_t i) const {
    i = ReadText(i, true, "<", nullptr);
    return Live(i) ? i - 1 : kNpos;
}

int NestingWalk::Run() {
    if (At(0) == 0xEF && At(1) == 0xBB && At(2) == 0xBF) encoding_ = Encoding::Utf8;
    std::vector<std::string> open;  // names of the elements whose content is being read, outermost first
    std::vector<size_t> openAt;     // and where their start tags begin
    int deepest = 0;
    size_t i = SkipSpace(0);
    while (Live(i)) {
        if (!open.empty() && At(i) != '<') {
            i = Text(i);
        } else if (!open.empty() && Equal(i, "</", false)) {
            // The innermost element's content ends here; anything but its own end tag stops the parser.
            const std::string endTag = "</" + open.back();
            if (!Equal(i, endTag.c_str(), false)) break;
            i = SkipSpace(i + endTag.size());
            if (At(i) != '>') break;
            ++i;
            open.pop_back();
            openAt.pop_back();
        } else if (At(i) != '<') {
            break;  // text outside every element ends the document
        } else {
            switch (Identify(i)) {
                case Node::Declaration: {
                    std::string declared;
                    i = Declaration(i, &declared);
                    if (open.empty() && encoding_ == Encoding::Unknown) {
                        const bool utf8 = NamesUtf8(declared.substr(0, declared.find('\0')));
                        encoding_ = utf8 ? Encoding::Utf8 : Encoding::Legacy;
                    }
                    break;
                }
                case Node::Comment: i = Comment(i); break;
                case Node::CData: i = CData(i); break;
                case Node::Unknown: i = Unknown(i); break;
                case Node::Element: {
                    // The element's own parse is one level deeper than its parent's, attributes and all.
                    if (static_cast<int>(open.size()) + 1 > deepest) deepest = static_cast<int>(open.size()) + 1;
                    if (deepest > limit_) {
                        tooDeepAt_ = i;
                        return limit_ + 1;
                    }
                    const size_t start = i;
                    std::string name;
                    i = ReadName(SkipSpace(i + 1), &name);
                    if (!Live(i)) return deepest;
                    bool content = false;
                    std::vector<std::string> attributes;  // a name given twice stops the parser
                    while (Live(i)) {
                        i = SkipSpace(i);
                        if (At(i) == '/') {
                            i = At(i + 1) == '>' ? i + 2 : kNpos;
                            break;
                        }
                        if (At(i) == '>') {
                            ++i;
                            content = true;
                            break;
                        }
                        std::string attribute;
                        i = Attribute(i, &attribute, nullptr);
                        const bool repeated =
                            std::find(attributes.begin(), attributes.end(), attribute) != attributes.end();
                        if (!Live(i) || repeated) {
                            i = kNpos;
                            break;
                        }
                        attributes.push_back(attribute);
                    }
                    if (content) {
                        openAt.push_back(start);
                        open.push_back(name);
                    }
                    break;
                }
            }
        }
        i = SkipSpace(i);
    }
    if (!openAt.empty()) unclosedAt_ = openAt.back();
    return deepest;
}

bool NestingWalk::OpeningDeclaration(std::string& encoding) const {
    const size_t i = SkipSpace(0);
    if (!Live(i) || Identify(i) != Node::Declaration) return false;
    std::string declared;
    if (Declaration(i, &declared) == kNpos) return false;
    encoding = declared.substr(0, declared.find('\0'));
    return true;
}

// The names of ISO-8859-1 and of its subset US-ASCII, compared without case.
bool NamesLatin1(const std::string& value) {
    static const char* const kNames[] = {"ISO-8859-1",  "ISO_8859-1", "ISO8859-1", "ISO_8859-1:1987", "ISO-IR-100",
                                         "LATIN1",      "LATIN-1",    "L1",        "IBM819",          "CP819",
                                         "CSISOLATIN1", "US-ASCII",   "ASCII"};
    for (const char* name : kNames)
        if (strcasecmp(value.c_str(), name) == 0) return true;
    return false;
}

// The names of windows-1252, compared without case: ISO-8859-1 with printable characters where that one has the
// C1 controls, and the encoding of many files written on Windows.
bool NamesWindows1252(const std::string& value) {
    static const char* const kNames[] = {"WINDOWS-1252", "CP1252", "X-CP1252"};
    for (const char* name : kNames)
        if (strcasecmp(value.c_str(), name) == 0) return true;
    return false;
}

// The characters windows-1252 has at 0x80-0x9F; the five bytes it leaves unassigned keep ISO-8859-1's controls.
constexpr char16_t kWindows1252At80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Told nothing, the parser reads a document that does not declare UTF-8 byte by byte: its characters above U+007F
// stay the bytes they are, and a character reference above U+00FF becomes its low byte ("&#x2122;" a '"'). So a
// document declared ISO-8859-1 or windows-1252 is made UTF-8 here, and one that declares nothing and is UTF-8
// already is read as UTF-8, as XML reads a document without a declaration: every text, references included,
// comes out as UTF-8. Answers whether the parser must be told to read UTF-8. A document in any other encoding
// stays as it is.
bool MakeUtf8(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) return false;  // the parser reads UTF-8 after this mark itself
    std::string declared;
    // Declaring nothing, it is read as UTF-8 when it is UTF-8 up to its first NUL, where the parser stops.
    if (!NestingWalk(text, 0, false).OpeningDeclaration(declared))
        return KxIsUtf8(text.data(), std::min(text.size(), text.find('\0')));
    const bool windows1252 = NamesWindows1252(declared);
    if (!windows1252 && !NamesLatin1(declared)) return false;
    std::string utf8;
    utf8.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        KxAppendUtf8(utf8, windows1252 && byte >= 0x80 && byte <= 0x9F ? kWindows1252At80[byte - 0x80] : byte);
    }
    text = std::move(utf8);
    return true;
}

// "&#0;" gives the parser a NUL inside a text or an attribute's value, where every reader of the tree would cut
// it: the character is dropped instead. (A NUL written as it is ends the document before the parser gets there.)
void DropNulCharacters(TiXmlNode* node) {
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        if (child->ValueStr().find('\0') != std::string::npos) {
            std::string value = child->ValueStr();
            value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
            child->SetValue(value);
        }
        if (TiXmlElement* element = child->ToElement()) {
            for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
                if (a->ValueStr().find('\0') == std::string::npos) continue;
                std::string value = a->ValueStr();
                value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
                a->SetValue(value);
            }
        }
        DropNulCharacters(child);
    }
}

// How many places in the text could open an element: the parser opens one only at a '<' directly followed by a
// name's first character (a letter, '_' or any byte from 127 up), each at its own place in the text, so no walk
// can nest deeper than this. Stops counting past `limit`.
int CountElementStarts(const std::string& text, int limit) {
    int count = 0;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); count <= limit; ++p) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!p || p + 1 == end) break;
        const unsigned char next = static_cast<unsigned char>(p[1]);
        if (next >= 127 || std::isalpha(next) || next == '_') ++count;
    }
    return count;
}

// The line (1 for the first) of the text's byte at `offset`.
int LineAt(const std::string& text, size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

void Tell(XmlReadProblem* problem, std::string why, int line) {
    if (problem) *problem = {std::move(why), line};
}

std::string TooLarge() { return "File is larger than " + std::to_string(kMaxXmlFileBytes) + " bytes"; }

// The file's text, or why it cannot be had (a pipe, device or folder of that name is refused, not waited on).
std::string ReadXmlFile(const std::string& path, std::string& text, XmlReadProblem* problem) {
    if (KxReadRegularFile(path, kMaxXmlFileBytes, text)) return "";
    if (errno == EFBIG) {
        Tell(problem, "it is larger than " + std::to_string(kMaxXmlFileBytes / (1024 * 1024)) + " MiB", 0);
        return TooLarge();
    }
    if (errno == EISDIR || errno == EINVAL) {
        Tell(problem, "it is not a regular file", 0);
        return "Not a regular file";
    }
    Tell(problem, std::string("it could not be opened: ") + std::strerror(errno), 0);
    return "Failed to open file";
}

}  // namespace

int MeasureXmlNesting(const std::string& text, int limit, bool utf8) { return NestingWalk(text, limit, utf8).Run(); }

std::string PlainXmlReason(int tinyXmlErrorId) {
    switch (tinyXmlErrorId) {
        case TiXmlBase::TIXML_ERROR_READING_END_TAG:
        case TiXmlBase::TIXML_ERROR_PARSING_EMPTY:  // "<Label/" without its ">"
        case TiXmlBase::TIXML_ERROR_PARSING_UNKNOWN: return "a tag is not closed";
        case TiXmlBase::TIXML_ERROR_PARSING_ELEMENT:  // an attribute named twice among them
        case TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME:
        case TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES:
        case TiXmlBase::TIXML_ERROR_PARSING_DECLARATION: return "a tag is not written right";
        // What fails inside an element without an error of its own: an unclosed comment, CDATA section or "<!...".
        case TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE: return "something inside a tag is not closed";
        case TiXmlBase::TIXML_ERROR_PARSING_COMMENT: return "a comment is not closed";
        case TiXmlBase::TIXML_ERROR_PARSING_CDATA: return "a CDATA section is not closed";
        case TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY: return "it holds no tags";
        default: return "it is not an XML file";
    }
}

std::string ParseXmlTextGuarded(std::string text, TiXmlDocument& doc, XmlReadProblem* problem) {
    // TinyXML's file reader turns CR LF and lone CR into LF before parsing; parsing from memory must too.
    size_t out = text.find('\r');
    if (out == kNpos) out = text.size();
    for (size_t i = out; i < text.size(); ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
    const bool utf8 = MakeUtf8(text);
    // Most files have too few element starts to nest past the limit at all; only the others need the full walk.
    if (CountElementStarts(text, kMaxXmlNesting) > kMaxXmlNesting) {
        NestingWalk walk(text, kMaxXmlNesting, utf8);
        if (walk.Run() > kMaxXmlNesting) {
            Tell(problem, "its tags are nested deeper than " + std::to_string(kMaxXmlNesting) + " levels",
                 LineAt(text, walk.TooDeepAt()));
            return "Elements nested deeper than " + std::to_string(kMaxXmlNesting) + " levels";
        }
    }
    text.append(kXmlParsePadding, '\0');
    doc.Parse(text.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING);
    if (doc.Error()) {
        if (problem) {
            // The parser tells an unclosed tag where the next end tag, or the end of the file, shows it; the tag that
            // is not closed is where the user mends it.
            int line = doc.ErrorRow() > 0 ? doc.ErrorRow() : 0;
            if (doc.ErrorId() == TiXmlBase::TIXML_ERROR_READING_END_TAG) {
                NestingWalk walk(text, std::numeric_limits<int>::max(), utf8);
                walk.Run();
                if (walk.UnclosedAt() != kNpos) line = LineAt(text, walk.UnclosedAt());
            }
            Tell(problem, PlainXmlReason(doc.ErrorId()), line);
        }
        return doc.ErrorDesc() ? doc.ErrorDesc() : "Error";
    }
    DropNulCharacters(&doc);
    return "";
}

std::string ParseXmlFileGuarded(const std::string& path, TiXmlDocument& doc, XmlReadProblem* problem) {
    std::string text;
    const std::string reason = ReadXmlFile(path, text, problem);
    return reason.empty() ? ParseXmlTextGuarded(std::move(text), doc, problem) : reason;
}
