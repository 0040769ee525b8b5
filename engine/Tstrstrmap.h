// The key store of a package entry: dotted keys ("Local.Version", "VersionFile.Program_Version", ...) to text.
// Ordered and case-sensitive; keys are only ever added or overwritten, never erased.
//
// Every entry holds the same handful of keys, and thousands of entries are alive at once: the store keeps its
// pairs in one sorted array instead of a tree node each, and each key names a text kept once for the whole
// process (most keys are too long for a string's own buffer, so every entry would otherwise keep a heap copy of
// each). The set of key texts grows only with key names never seen before: those come from the element names
// of description files.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A key of the store: a shared, never-freed text that reads as a std::string.
class TstrKey {
public:
    // The one shared copy of this text.
    static TstrKey Of(const std::string& text);

    const std::string& str() const { return *m_text; }
    operator const std::string&() const { return *m_text; }

    friend bool operator==(TstrKey a, TstrKey b) { return a.m_text == b.m_text; }
    friend bool operator==(TstrKey a, const std::string& b) { return *a.m_text == b; }
    friend bool operator<(TstrKey a, TstrKey b) { return *a.m_text < *b.m_text; }
    friend std::ostream& operator<<(std::ostream& out, TstrKey key) { return out << *key.m_text; }

private:
    explicit TstrKey(const std::string* text) : m_text(text) {}
    const std::string* m_text;
};

class Tstrstrmap {
public:
    using value_type = std::pair<TstrKey, std::string>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    Tstrstrmap() = default;
    // From (key, value) pairs in any order; the first of equal keys wins, as a map's range constructor does.
    template <class It>
    Tstrstrmap(It first, It last) {
        for (; first != last; ++first) {
            const auto [at, found] = Locate(first->first);
            if (!found) Insert(at, first->first, first->second);
        }
    }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    const_iterator find(const std::string& key) const {
        const auto [at, found] = Locate(key);
        return found ? m_items.begin() + at : m_items.end();
    }
    iterator find(const std::string& key) {
        const auto [at, found] = Locate(key);
        return found ? m_items.begin() + at : m_items.end();
    }
    std::size_t count(const std::string& key) const { return Locate(key).second ? 1 : 0; }

    // The value of the key, added empty when the key is new.
    std::string& operator[](const std::string& key) {
        const auto [at, found] = Locate(key);
        if (!found) Insert(at, key, std::string());
        return m_items[at].second;
    }

    friend bool operator==(const Tstrstrmap& a, const Tstrstrmap& b) {
        return a.m_items.size() == b.m_items.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const value_type& x, const value_type& y) {
                   return x.first == y.first && x.second == y.second;
               });
    }

private:
    // Where the key is, or where it would go, and whether it is there.
    std::pair<std::size_t, bool> Locate(const std::string& key) const {
        const auto at = std::lower_bound(m_items.begin(), m_items.end(), key,
                                         [](const value_type& item, const std::string& k) { return item.first.str() < k; });
        return {static_cast<std::size_t>(at - m_items.begin()), at != m_items.end() && at->first.str() == key};
    }

    void Insert(std::size_t at, const std::string& key, const std::string& value) {
        // Entries gain a few keys at a time: grow by half rather than double, so little room stands empty.
        if (m_items.size() == m_items.capacity()) m_items.reserve(m_items.size() < 4 ? 4 : m_items.size() * 3 / 2);
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), value_type(TstrKey::Of(key), value));
    }

    std::vector<value_type> m_items;
};
