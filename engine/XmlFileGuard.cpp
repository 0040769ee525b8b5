#include "engine/XmlFileGuard.h"

#include <sys/stat.h>

#include <fstream>

namespace {

// Index just past the end marker, or the text's end when the marker is missing.
size_t SkipPast(const std::string& text, size_t from, const char* marker, size_t markerLength) {
    const size_t at = text.find(marker, from);
    return at == std::string::npos ? text.size() : at + markerLength;
}

// Index of the '>' that ends the tag starting at 'from', ignoring '>' inside quoted attribute values.
size_t FindTagEnd(const std::string& text, size_t from) {
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return text.size();
}

}  // namespace

int MeasureXmlNesting(const std::string& text, int limit) {
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            i = SkipPast(text, i + 4, "-->", 3);
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = SkipPast(text, i + 9, "]]>", 3);
        } else if (i + 1 < text.size() && (text[i + 1] == '?' || text[i + 1] == '!')) {
            i = FindTagEnd(text, i + 1) + 1;
        } else {
            const size_t end = FindTagEnd(text, i + 1);
            const bool closing = i + 1 < text.size() && text[i + 1] == '/';
            const bool selfClosing = end < text.size() && text[end - 1] == '/';
            if (closing) {
                if (depth > 0) --depth;
            } else if (!selfClosing) {
                if (++depth > deepest) deepest = depth;
                if (deepest > limit) return limit + 1;
            }
            i = end + 1;
        }
    }
    return deepest;
}

std::string CheckXmlFileLimits(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    if (!S_ISREG(st.st_mode)) return "Not a regular file";
    if (st.st_size > kMaxXmlFileBytes)
        return "File is larger than " + std::to_string(kMaxXmlFileBytes) + " bytes";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    // Size the buffer by the file, not the limit: description and version files are a few hundred bytes and a
    // check of a thousand packages reads them all in one tick. Never more than the limit, even if the file grew.
    std::string text(static_cast<size_t>(st.st_size), '\0');
    in.read(text.data(), st.st_size);
    text.resize(static_cast<size_t>(in.gcount()));
    if (MeasureXmlNesting(text, kMaxXmlNesting) > kMaxXmlNesting)
        return "Elements nested deeper than " + std::to_string(kMaxXmlNesting) + " levels";
    return "";
}
