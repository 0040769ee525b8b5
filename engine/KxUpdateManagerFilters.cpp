// Which entries are shown (view filter, explicit files), which are removed (duplicates, excluded folders,
// with explicit files and kill-prevented folders protected), and the disabled list.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/KxUpdateManager.h"
#include "util/Kxutils.h"
#include "util/Simplelinefilemanager.h"

namespace {

// The entries of each key that more than one entry has, in list order, a group per key; keyOf(i) gives the key
// of entry i, or none. A key is seen once per entry: most packages share nothing, and their keys are not copied.
template <class KeyOf>
std::vector<std::vector<size_t>> SharedKeys(size_t count, KeyOf keyOf) {
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::unordered_map<std::string_view, size_t> first;  // each key and the first entry that has it
    first.reserve(count);
    std::vector<size_t> groupOf(count, kNone);  // by that first entry, its group once a second entry came
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < count; ++i) {
        const std::optional<std::string_view> key = keyOf(i);
        if (!key) continue;
        const auto [at, fresh] = first.try_emplace(*key, i);
        if (fresh) continue;
        size_t& group = groupOf[at->second];
        if (group == kNone) {
            group = groups.size();
            groups.push_back({at->second});
        }
        groups[group].push_back(i);
    }
    return groups;
}

// Lower-cased with Windows separators turned into ours, the form kill-prevention folders are compared in.
std::string KillPreventionForm(const std::string& path) {
    std::string p = KX_LowerCase(path);
    KX_ForwardToBackslashes(p);
    return p;
}

}  // namespace

// ---- view filter and explicit files ----

void KxUpdateManager::SetExplicitFileMode(bool onlyExplicit, const std::string& path) {
    m_explicitFilesFilter = onlyExplicit;
    AddExplicitFile(path);
}

void KxUpdateManager::AddExplicitFile(const std::string& path) {
    if (FindExplicitFile(path) != -1) return;
    m_explicitFiles.push_back(path);
    MarkDerivedFlagsDirty();
}

int KxUpdateManager::FindExplicitFile(const std::string& path) const {
    for (size_t i = 0; i < m_explicitFiles.size(); ++i)
        if (path.find(m_explicitFiles[i]) != std::string::npos) return static_cast<int>(i);
    return -1;
}

bool KxUpdateManager::IsHiddenByExplicitFilter(const std::string& path) const {
    return m_explicitFilesFilter && FindExplicitFile(path) == -1;
}

bool KxUpdateManager::PassesViewFilter(const KxUpdateEntry* entry) const {
    if (m_installedFilterOn && entry->IsInstalled() != m_installedFilterValue) return false;
    return !IsHiddenByExplicitFilter(entry->GetFilePath());
}

void KxUpdateManager::UpdateVisibility() {
    // An entry whose description a rescan has not read yet stays hidden: its installed state is not known.
    const auto read = static_cast<size_t>(GetReadEntryCount());
    for (size_t i = 0; i < read; ++i) m_entries[i]->SetVisible(PassesViewFilter(m_entries[i]));
}

// ---- removal of entries ----

void KxUpdateManager::MarkDuplicatesForDeletion() {
    const auto isProtected = [this](const KxUpdateEntry* entry) {
        return FindExplicitFile(entry->GetFilePath()) != -1 || IsStringInKillPreventionList(entry->GetFilePath());
    };
    // Only entries that share a file or a label can be duplicates: the pairs come from grouping, not from
    // comparing every entry with every other, and are then taken in list order, as a walk over all pairs would
    // meet them (a mark set earlier decides later pairs).
    const size_t count = m_entries.size();
    std::vector<std::string> labels(count);
    for (size_t i = 0; i < count; ++i) labels[i] = m_entries[i]->GetLocalLabel();
    const auto byPath = SharedKeys(count, [this](size_t i) -> std::optional<std::string_view> {
        const std::string& path = m_entries[i]->GetCanonicalPath();
        return path.empty() ? std::nullopt : std::optional<std::string_view>(path);
    });
    const auto byLabel = SharedKeys(count, [&labels](size_t i) { return std::optional<std::string_view>(labels[i]); });
    std::vector<std::pair<size_t, size_t>> pairs;
    for (const auto* groups : {&byPath, &byLabel})
        for (const std::vector<size_t>& members : *groups)
            for (size_t x = 0; x < members.size(); ++x)
                for (size_t y = x + 1; y < members.size(); ++y) pairs.emplace_back(members[x], members[y]);
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    for (const auto& [i, j] : pairs) {
        KxUpdateEntry* a = m_entries[i];
        KxUpdateEntry* b = m_entries[j];
        if (!a->GetCanonicalPath().empty() && a->GetCanonicalPath() == b->GetCanonicalPath()) {
            // One file reached twice: the earlier record goes, unless only it is the one the user named
            // or protected.
            if (isProtected(a) && !isProtected(b))
                b->SetMarkedForDeletion(true);
            else
                a->SetMarkedForDeletion(true);
            continue;
        }
        if (labels[i] != labels[j]) continue;
        // The same package installed and available: the available copy goes.
        if (a->IsNotInstalled() && b->IsInstalled()) {
            if (!b->IsMarkedForDeletion() && !isProtected(a)) a->SetMarkedForDeletion(true);
        } else if (b->IsNotInstalled() && a->IsInstalled()) {
            if (!b->IsMarkedForDeletion() && !isProtected(b)) b->SetMarkedForDeletion(true);
        }
    }
}

void KxUpdateManager::MarkEntriesInFolderForDeletion(const std::string& folder) {
    const std::string lowerFolder = KX_LowerCase(folder);
    // An empty exclusion is contained in every path; it must not remove every package.
    if (lowerFolder.empty()) return;
    for (KxUpdateEntry* entry : m_entries) {
        const std::string path = entry->GetFilePath();
        if (KX_LowerCase(path).find(lowerFolder) == std::string::npos) continue;
        if (FindExplicitFile(path) != -1 || IsStringInKillPreventionList(path)) continue;
        entry->SetMarkedForDeletion(true);
    }
}

void KxUpdateManager::DeleteMarkedEntries() {
    std::vector<KxUpdateEntry*> kept;
    kept.reserve(m_entries.size());
    for (KxUpdateEntry* entry : m_entries) {
        if (entry->IsMarkedForDeletion())
            DeleteEntry(entry);
        else
            kept.push_back(entry);
    }
    const bool removed = kept.size() != m_entries.size();
    m_entries.swap(kept);
    for (size_t i = 0; i < m_entries.size(); ++i) m_entries[i]->SetListIndex(static_cast<int>(i));
    if (removed)
        NoteEntriesRemoved();
    else
        MarkDerivedFlagsDirty();
}

void KxUpdateManager::AddToKillPreventionList(const std::string& folder) {
    // Stored with exactly one trailing separator, so "/apps" and "/apps/" both protect /apps/x.trovu.
    std::string f = KillPreventionForm(folder);
    while (!f.empty() && f.back() == '/') f.pop_back();
    if (f.empty() && folder.empty()) return;
    m_killPrevention.push_back(f + "/");
}

bool KxUpdateManager::IsStringInKillPreventionList(const std::string& path) const {
    const std::string p = KillPreventionForm(path);
    for (const std::string& f : m_killPrevention) {
        // Only files lying directly in the folder are protected.
        if (f.size() <= p.size() && p.compare(0, f.size(), f) == 0 && p.find('/', f.size()) == std::string::npos)
            return true;
    }
    return false;
}

// ---- disabled list ----

bool KxUpdateManager::LoadDisabledList() {
    if (m_disabledListFile.empty()) return false;
    return m_disabledList->LoadFromFile(m_disabledListFile);
}

bool KxUpdateManager::SaveDisabledList() {
    if (m_disabledListFile.empty()) return false;
    return m_disabledList->SaveToFile(m_disabledListFile, false);
}

void KxUpdateManager::SetAllEnabled(bool enabled, bool onlyVisible, bool includeDisabled) {
    for (KxUpdateEntry* entry : m_entries)
        if ((!onlyVisible || entry->IsVisible()) && (includeDisabled || entry->IsEnabled())) entry->SetEnabled(enabled);
}
