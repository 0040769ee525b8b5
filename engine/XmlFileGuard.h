// Limits checked before an XML file is handed to TinyXML, whose parser (and the tree it builds) recurses once per
// nesting level and reads the whole text into memory: a damaged or hostile file must give an error line, not a
// crash.
#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

inline constexpr long kMaxXmlFileBytes = 1024 * 1024;  // description and version files are a few hundred bytes
inline constexpr int kMaxXmlNesting = 64;
// NUL bytes after the text: TinyXML's UTF-8 steps may jump up to three bytes past the terminating NUL before it
// looks at a byte again.
inline constexpr size_t kXmlParsePadding = 8;

// Why a file could not be read, in a few plain words for its user ("a tag is not closed"), and the line where it
// shows (1 for the first; 0 when none can be told). For an unclosed tag that is the line of its start tag, not where
// the parser noticed it missing.
struct XmlReadProblem {
    std::string why;
    int line = 0;
};

// The plain words for one of TinyXML's errors (TiXmlBase::TIXML_ERROR_...): "a tag is not closed".
std::string PlainXmlReason(int tinyXmlErrorId);

// Reads the file once (a regular file only; a pipe or device of that name is refused without waiting on it) and
// parses that text into doc. "" when the document parsed; otherwise the reason it did not, as the parser words it
// (for the log), and in `problem` for the user.
std::string ParseXmlFileGuarded(const std::string& path, TiXmlDocument& doc, XmlReadProblem* problem = nullptr);

// The same for text already in memory: line ends as TinyXML's own file reader leaves them, the nesting limit, and
// a buffer that TinyXML cannot read past. The tree's texts are UTF-8 when the document is: declared UTF-8,
// ISO-8859-1 or windows-1252, or declaring nothing and written in UTF-8. A "&#0;" in a text is dropped.
std::string ParseXmlTextGuarded(std::string text, TiXmlDocument& doc, XmlReadProblem* problem = nullptr);

// The deepest element nesting TinyXML's parser reaches on this text, following its tokenizer step by step
// (declarations, comments, CDATA, unknown tags, quoted attributes, entities, the document's encoding, or UTF-8
// when the parser is told `utf8`); stops once the limit is passed and returns limit + 1.
int MeasureXmlNesting(const std::string& text, int limit, bool utf8 = false);
