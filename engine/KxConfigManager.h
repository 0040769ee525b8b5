// The reusable folder scanner: walks a '|'-separated list of folders, matches file names against wildcard
// patterns ("*.trovu", case-insensitive) and records every match. The update manager keeps one for the
// description files; short-lived ones find redirect files and the description file of an unpacked package.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ConfigEntry.h"
#include "engine/KxFileSearchFilter.h"
#include "engine/KxFolderListing.h"

template <class Entry>
class KxConfigManager {
public:
    KxConfigManager() = default;
    KxConfigManager(const KxConfigManager&) = delete;
    KxConfigManager& operator=(const KxConfigManager&) = delete;
    virtual ~KxConfigManager();

    // Every user calls this before the first scan; patterns are '|'-separated ("*.trovu").
    void SetSearchPattern(const std::string& patterns, bool folderMode, bool recursive);

    // Folder lists are '|'-separated; each folder is normalised and added once.
    void ClearSearchFolders();
    void AddSearchFolders(std::string folders);
    void SetSearchFolders(const std::string& folders);
    std::string GetSearchFolders() const;

    void ClearFoundFiles();
    // Walks every search folder in order; with clearFirst the records of the last scan are dropped first.
    void Scan(bool clearFirst);
    // With a side pattern set, the same walk also collects the paths of the files that match it (the redirect
    // files beside the description files), and a file named in the folder list; they are not records.
    void SetSidePattern(const std::string& pattern);
    const std::vector<std::string>& GetSideMatches() const { return sideMatches; }
    // Walks only the folders added to the list since the last Scan with clearFirst, appending their records
    // to that scan's: the same records as a whole new Scan while the files have not changed meanwhile. A
    // whole new Scan when the found files no longer belong to the start of the list.
    void ScanAddedFolders();
    // The recursive walk of one folder (or of one file named in the list). Returns the number of matches.
    int SearchFolder(std::string folderSpec, const std::string& patterns, const KxFileSearchFilter* filter,
                     bool recursive, bool folderMode, const std::vector<std::string>& exclusions);

    int GetFoundCount() const;
    // The record at that place of the found list, or nullptr outside it. The scanner keeps ownership.
    Entry* GetFoundFile(int index) const;
    bool HasDuplicateKey(const Entry* record) const;

protected:
    virtual Entry* AddFoundFile(const std::string& fullPath, const KxFindData* findData);
    virtual void OnFileFound(const std::string& fullPath);
    virtual void OnEnterFolder(const std::string& folder);
    virtual bool ShouldDescendInto(const std::string& folder);
    // False once the scan was cancelled or ran past its time limit.
    virtual bool ShouldContinue();

    std::vector<std::unique_ptr<Entry>> foundFiles;  // in the order found
    // How many found records carry each key. The keys are the records' own texts: a scan of many files keeps
    // no second copy of each, and the records go only together with this count (ClearFoundFiles).
    std::unordered_map<std::string_view, int> foundKeys;
    std::string patternList;
    std::string sidePattern;
    std::vector<std::string> sideMatches;
    std::string searchFolderList;
    std::string exclusionList;  // a folder whose path contains one of these is not searched
    std::string restrictTo;     // when set, only paths whose lower-cased form contains it are recorded
    bool folderMode = false;
    bool recursive = false;
    bool markDuplicates = true;
    bool keepFileTimes = true;
    std::string currentRoot;
    int keyMode = 0;
    KxFileSearchFilter filter;
    bool cancelled = false;
    std::clock_t startTime = 0;
    std::clock_t timeLimit = 0;  // clock ticks; 0 = no limit

private:
    // Walks the folders of the list in order, after the records already found.
    void WalkFolders(std::string folders);

    // The folder list that the found files cover, from its start; no value when they cover none of it in a
    // known way (a scan that did not clear first, a change of pattern).
    std::optional<std::string> walkedFolders = std::string();

    // Walks one existing folder with its patterns, unless it was walked already from the same search folder.
    int SearchOneFolder(const std::string& dir, const std::string& patterns, const KxFileSearchFilter* filter,
                        bool recursive, bool folderMode, const std::vector<std::string>& exclusions);

    // Device and inode of every folder walked from the current search folder, per pattern list (sub-folders
    // are walked once per pattern): a folder reached again through a link, or a loop of links, is not walked
    // twice. Two search folders may still reach the same folder; each records its own copies, which the
    // manager's duplicate rules sort out.
    std::unordered_map<std::string, std::unordered_set<KxFolderId, KxFolderIdHash>> walked;
};

using KxConfigEntryManager = KxConfigManager<ConfigEntry>;

extern template class KxConfigManager<ConfigEntry>;
