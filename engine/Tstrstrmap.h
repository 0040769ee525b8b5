// The key store of a package entry: dotted keys ("Local.Version", "VersionFile.Program_Version", ...) to text.
// Ordered and case-sensitive; keys are only ever added or overwritten, never erased.
//
// Every entry holds the same handful of keys, and thousands of entries are alive at once: the store keeps its
// pairs in one sorted array instead of a tree node each, and each key names a text kept once for the whole
// process (most keys are too long for a string's own buffer, so every entry would otherwise keep a heap copy of
// each). The shared texts grow only with key names never seen before, up to a bound (see TstrKey).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A key of the store: a text that reads as a std::string. Most keys name one shared copy of their text, kept for
// the whole process; once kMaxSharedKeys texts are shared, a key with a text never seen before keeps its own copy
// and frees it with itself, so that version files from a server that invents new element names at every check
// cannot grow the shared texts without bound.
class TstrKey {
public:
    static constexpr std::size_t kMaxSharedKeys = 4096;

    // The shared copy of this text, or the key's own copy once the shared texts are full.
    static TstrKey Of(const std::string& text);
    // How many texts are shared now.
    static std::size_t SharedCount();

    TstrKey(const TstrKey& other) : m_bits(other.Owned() ? Own(other.str()) : other.m_bits) {}
    TstrKey(TstrKey&& other) noexcept : m_bits(other.m_bits) { other.m_bits = Empty(); }
    TstrKey& operator=(TstrKey other) noexcept {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    ~TstrKey() {
        if (Owned()) delete &str();
    }

    const std::string& str() const { return *reinterpret_cast<const std::string*>(m_bits & ~std::uintptr_t(1)); }
    operator const std::string&() const { return str(); }
    // Whether the key keeps a copy of its own.
    bool Owned() const { return (m_bits & 1) != 0; }

    friend bool operator==(const TstrKey& a, const TstrKey& b) {
        // Shared texts are equal exactly when they are the same copy.
        return a.m_bits == b.m_bits || ((a.Owned() || b.Owned()) && a.str() == b.str());
    }
    friend bool operator==(const TstrKey& a, const std::string& b) { return a.str() == b; }
    friend bool operator<(const TstrKey& a, const TstrKey& b) { return a.str() < b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const TstrKey& key) { return out << key.str(); }

private:
    explicit TstrKey(std::uintptr_t bits) : m_bits(bits) {}
    // A heap copy of `text`, marked in the lowest bit (a string's address is always even).
    static std::uintptr_t Own(const std::string& text) {
        return reinterpret_cast<std::uintptr_t>(new std::string(text)) | 1;
    }
    // What a key moved from names: the shared empty text.
    static std::uintptr_t Empty();

    std::uintptr_t m_bits;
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
        const auto at =
            std::lower_bound(m_items.begin(), m_items.end(), key,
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
