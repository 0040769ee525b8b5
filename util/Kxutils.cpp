// Name parts, splitting and normalising of path texts.
#include "util/Kxutils.h"

#include "util/Kxutils_path_internal.h"

// The backward search starts at the second-to-last byte, so a trailing separator stays part of the name.
size_t KxLastSeparatorBeforeEnd(const std::string& path) {
    if (path.size() < 2) return std::string::npos;
    for (size_t i = path.size() - 1; i-- > 0;) {
        if (KxIsSeparator(path[i])) return i;
    }
    return std::string::npos;
}

std::string KX_GetFileNamePart(const std::string& path) {
    const size_t i = KxLastSeparatorBeforeEnd(path);
    return i == std::string::npos ? path : path.substr(i + 1);
}

std::string KX_GetFileBaseNamePart(const std::string& path) {
    const std::string name = KX_GetFileNamePart(path);
    return name.substr(0, name.find('.'));
}

std::string KX_GetFolderPart(const std::string& path) {
    const size_t i = KxLastSeparatorBeforeEnd(path);
    return i == std::string::npos ? path : path.substr(0, i);
}

std::string KX_GetPathSeparator() { return "/"; }

void KX_SplitPath(const std::string& path, std::string& folder, std::string& name, std::string& extension) {
    folder = path;
    KX_PopLastToken(folder, name, '/');
    KX_PopLastToken(name, extension, '.');
    if (name.empty()) {  // no '.' at all, or only a leading one (".profile"): it is all name
        name = extension;
        extension.clear();
    }
}

std::string KX_GetLowerCaseExtension(const std::string& path) {
    std::string copy = path;
    std::string extension;
    KX_PopLastToken(copy, extension, '.');
    return KX_LowerCase(extension);
}

void KX_ForwardToBackslashes(std::string& text) {
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
}

void KX_NormalizeFolderPath(std::string& text) {
    KX_ForwardToBackslashes(text);
    if (!text.empty() && text.back() == '/') text.pop_back();
}

void KX_DotsToUnderscores(std::string& text) {
    for (char& c : text) {
        if (c == '.') c = '_';
    }
}

void KX_RemovePathPunctuation(std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != ',' && c != '.' && c != '/' && c != '\\') kept += c;
    }
    text = kept;
}

std::string KX_MakeSafeFileName(std::string text, bool alsoSpaces) {
    static const std::string unsafe = "\"*./:;<=>?[\\]^|";
    for (char& c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b <= 13 || unsafe.find(c) != std::string::npos || (alsoSpaces && c == ' ')) c = '_';
    }
    return text;
}

void KX_AddTrailingBackslash(std::string& text) {
    if (!text.empty() && !KxIsSeparator(text.back())) text += '/';
}

std::string KX_SingularOrPlural(int count, int reference, const std::string& first, const std::string& second) {
    return count == reference ? first : second;
}
