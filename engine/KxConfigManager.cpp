// The folder scanner: its patterns and folder list, the walk (past junk, old and disabled folders) and its finds.
#include "engine/KxConfigManager.h"

#include <algorithm>

#include "util/Kxutils.h"

namespace {

constexpr char kListDelimiter = '|';

// Folders that hold retired copies of packages; the spelling must match exactly, so "JunK" is searched.
bool IsSkippedFolderName(const std::string& name) {
    static const char* const skipped[] = {"Junk", "JUNK", "junk", "Old", "OLD", "old", "Disabled"};
    return std::any_of(std::begin(skipped), std::end(skipped), [&](const char* s) { return name == s; });
}

bool ContainsAny(const std::string& text, const std::vector<std::string>& parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](const std::string& p) { return text.find(p) != std::string::npos; });
}

}  // namespace

template <class Entry>
KxConfigManager<Entry>::~KxConfigManager() = default;

template <class Entry>
void KxConfigManager<Entry>::SetSearchPattern(const std::string& patterns, bool newFolderMode, bool newRecursive) {
    patternList = patterns;
    walkedFolders.reset();
    folderMode = newFolderMode;
    recursive = newRecursive;
}

template <class Entry>
void KxConfigManager<Entry>::ClearSearchFolders() {
    searchFolderList.clear();
}

template <class Entry>
void KxConfigManager<Entry>::AddSearchFolders(std::string folders) {
    std::string token;
    while (KX_PopFirstToken(folders, token, kListDelimiter)) {
        if (token.empty()) continue;
        KX_NormalizeFolderPath(token);
        if (token.empty() || KX_IsPathInList(searchFolderList, token)) continue;
        if (!searchFolderList.empty()) searchFolderList += kListDelimiter;
        searchFolderList += token;
    }
}

template <class Entry>
void KxConfigManager<Entry>::SetSearchFolders(const std::string& folders) {
    ClearSearchFolders();
    AddSearchFolders(folders);
}

template <class Entry>
std::string KxConfigManager<Entry>::GetSearchFolders() const {
    return searchFolderList;
}

template <class Entry>
void KxConfigManager<Entry>::ClearFoundFiles() {
    foundFiles.clear();
    foundKeys.clear();
    sideMatches.clear();
    walkedFolders = std::string();
}

template <class Entry>
void KxConfigManager<Entry>::SetSidePattern(const std::string& pattern) {
    sidePattern = pattern;
}

template <class Entry>
void KxConfigManager<Entry>::Scan(bool clearFirst) {
    if (clearFirst) ClearFoundFiles();
    WalkFolders(searchFolderList);
    if (clearFirst)
        walkedFolders = searchFolderList;
    else
        walkedFolders.reset();
}

template <class Entry>
void KxConfigManager<Entry>::ScanAddedFolders() {
    const std::string& done = walkedFolders.value_or(std::string());
    const bool extends =
        walkedFolders.has_value() && searchFolderList.starts_with(done) &&
        (done.empty() || searchFolderList.size() == done.size() || searchFolderList[done.size()] == kListDelimiter);
    if (!extends) {
        Scan(true);
        return;
    }
    if (searchFolderList.size() > done.size()) WalkFolders(searchFolderList.substr(done.empty() ? 0 : done.size() + 1));
    walkedFolders = searchFolderList;
}

template <class Entry>
void KxConfigManager<Entry>::WalkFolders(std::string folders) {
    std::vector<std::string> exclusions;
    std::string rest = exclusionList, token;
    while (KX_PopFirstToken(rest, token, kListDelimiter))
        if (!token.empty()) exclusions.push_back(token);

    cancelled = false;
    startTime = std::clock();

    while (KX_PopFirstToken(folders, token, kListDelimiter)) {
        currentRoot = token;
        SearchFolder(token, patternList, &filter, recursive, folderMode, exclusions);
    }
}

template <class Entry>
int KxConfigManager<Entry>::SearchFolder(std::string folderSpec, const std::string& patterns,
                                         const KxFileSearchFilter* searchFilter, bool walkRecursive, bool matchFolders,
                                         const std::vector<std::string>& exclusions) {
    if (!ShouldContinue()) return 0;

    int count = 0;
    const std::string separator = KX_GetPathSeparator();
    std::string dir;
    while (KX_PopFirstToken(folderSpec, dir, kListDelimiter)) {
        if (dir.empty() || ContainsAny(dir, exclusions)) continue;
        if (dir.size() > separator.size() && dir.ends_with(separator)) dir.resize(dir.size() - separator.size());

        // A token that names a file is recorded whatever its name: that is how one package is added by path.
        if (KX_FileExists(dir)) {
            if (!sidePattern.empty()) sideMatches.push_back(dir);
            AddFoundFile(dir, nullptr);
            return count + 1;
        }

        walked.clear();
        OnEnterFolder(dir);
        count += SearchOneFolder(dir, patterns, searchFilter, walkRecursive, matchFolders, exclusions);
        if (cancelled) return count;
    }
    return count;
}

template <class Entry>
int KxConfigManager<Entry>::SearchOneFolder(const std::string& dir, const std::string& patterns,
                                            const KxFileSearchFilter* searchFilter, bool walkRecursive,
                                            bool matchFolders, const std::vector<std::string>& exclusions) {
    // The folder is opened once for its identity and its first listing.
    std::string rest = patterns, pattern;
    while (KX_PopFirstToken(rest, pattern, kListDelimiter) && pattern.empty()) {
    }
    KxFolderId id;
    std::vector<KxFindData> listing = KX_ListFolder(dir, pattern.empty() ? "*" : pattern, &id);
    if (id == KxFolderId{} || !walked[patterns].insert(id).second) return 0;

    const std::string separator = KX_GetPathSeparator();
    int count = 0;
    bool going = true;
    for (bool first = true; going && !pattern.empty(); first = false) {
        if (!first) {
            if (!KX_PopFirstToken(rest, pattern, kListDelimiter)) break;
            if (pattern.empty()) continue;
            listing = KX_ListFolder(dir, pattern);
        }

        for (const KxFindData& found : listing) {
            if (!KX_WildcardMatch(pattern, found.cFileName)) {
                if (first && !sidePattern.empty() && !found.isFolder &&
                    KX_WildcardMatch(sidePattern, found.cFileName) &&
                    (searchFilter == nullptr || searchFilter->PassesFilter(found)))
                    sideMatches.push_back(dir + separator + found.cFileName);
                continue;
            }
            if (!(going = ShouldContinue())) break;
            if (found.isFolder != matchFolders) continue;
            if (searchFilter != nullptr && !searchFilter->PassesFilter(found)) continue;
            AddFoundFile(dir + separator + found.cFileName, &found);
            ++count;
        }

        for (size_t i = 0; going && i < listing.size(); ++i) {
            const KxFindData& found = listing[i];
            if (!(going = ShouldContinue())) break;
            if (!walkRecursive || !found.isFolder || IsSkippedFolderName(found.cFileName)) continue;
            const std::string sub = dir + separator + found.cFileName;
            if (!ShouldDescendInto(sub) || ContainsAny(sub, exclusions)) continue;
            // A link up the tree ("/", "..") would walk everything around the search folder.
            if (found.isLink && KX_LinkLeadsToAncestor(sub, dir)) continue;
            // Known to be a folder from the listing: no need to look at it again as SearchFolder would.
            OnEnterFolder(sub);
            count += SearchOneFolder(sub, pattern, searchFilter, true, matchFolders, exclusions);
            if (cancelled) going = false;
        }
    }

    return count;
}

template <class Entry>
int KxConfigManager<Entry>::GetFoundCount() const {
    return static_cast<int>(foundFiles.size());
}

template <class Entry>
Entry* KxConfigManager<Entry>::GetFoundFile(int index) const {
    if (index < 0 || index >= GetFoundCount()) return nullptr;
    return foundFiles[static_cast<size_t>(index)].get();
}

template <class Entry>
bool KxConfigManager<Entry>::HasDuplicateKey(const Entry* record) const {
    if (record == nullptr) return false;
    const std::string key = record->GetKey();
    return std::any_of(foundFiles.begin(), foundFiles.end(), [&](const std::unique_ptr<Entry>& other) {
        return other.get() != record && other->GetKey() == key;
    });
}

template <class Entry>
Entry* KxConfigManager<Entry>::AddFoundFile(const std::string& fullPath, const KxFindData* findData) {
    if (!restrictTo.empty() && KX_LowerCase(fullPath).find(restrictTo) == std::string::npos) return nullptr;
    OnFileFound(fullPath);
    auto record = std::make_unique<Entry>(fullPath, currentRoot, keyMode);
    if (markDuplicates) record->SetDuplicate(++foundKeys[record->KeyText()] > 1);
    if (keepFileTimes && findData != nullptr)
        record->SetLastWriteTime(findData->ftLastWriteTime.low, findData->ftLastWriteTime.high);
    foundFiles.push_back(std::move(record));
    return foundFiles.back().get();
}

template <class Entry>
void KxConfigManager<Entry>::OnFileFound(const std::string&) {}

template <class Entry>
void KxConfigManager<Entry>::OnEnterFolder(const std::string&) {}

template <class Entry>
bool KxConfigManager<Entry>::ShouldDescendInto(const std::string&) {
    return true;
}

template <class Entry>
bool KxConfigManager<Entry>::ShouldContinue() {
    if (cancelled) return false;
    if (timeLimit > 0 && std::clock() - startTime > timeLimit) {
        cancelled = true;
        return false;
    }
    return true;
}

template class KxConfigManager<ConfigEntry>;
