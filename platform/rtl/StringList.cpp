#include "platform/rtl/Classes.h"

TStringList::~TStringList() {
    OnChange = nullptr;
    OnChanging = nullptr;
    if (ownsObjects_)
        for (auto& item : items_) delete item.object;
}

std::size_t TStringList::Check(int Index) const {
    if (Index < 0 || Index >= Count()) throw EStringListError(Format(rtlmsg::ListIndexError, Index));
    return static_cast<std::size_t>(Index);
}

String TStringList::Strings(int Index) const { return items_[Check(Index)].text; }

void TStringList::SetStrings(int Index, const String& S) {
    if (sorted_) throw EStringListError(rtlmsg::SortedListError);
    const std::size_t i = Check(Index);
    Changing();
    items_[i].text = S;
    Changed();
}

TObject* TStringList::Objects(int Index) const { return items_[Check(Index)].object; }

void TStringList::SetObjects(int Index, TObject* AObject) {
    const std::size_t i = Check(Index);
    Changing();
    items_[i].object = AObject;
    Changed();
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
    int index = Count();
    if (sorted_ && Find(S, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EStringListError(rtlmsg::DuplicateString);
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Insert(int Index, const String& S) {
    if (sorted_) throw EStringListError(rtlmsg::SortedListError);
    if (Index < 0 || Index > Count()) throw EStringListError(Format(rtlmsg::ListIndexError, Index));
    InsertItem(Index, S, nullptr);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
    Changing();
    items_.insert(items_.begin() + Index, Item{S, AObject});
    Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
    const std::size_t a = Check(Index1), b = Check(Index2);
    Changing();
    std::swap(items_[a], items_[b]);
    Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    if (sorted_) throw EStringListError(rtlmsg::SortedListError);
    const std::size_t from = Check(CurIndex);
    Check(NewIndex);
    Changing();
    Item item = std::move(items_[from]);
    items_.erase(items_.begin() + CurIndex);
    items_.insert(items_.begin() + NewIndex, std::move(item));
    Changed();
}

void TStringList::Delete(int Index) {
    const std::size_t i = Check(Index);
    Changing();
    TObject* object = items_[i].object;
    items_.erase(items_.begin() + Index);
    if (ownsObjects_) delete object;
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    Changing();
    std::vector<Item> old;
    old.swap(items_);
    if (ownsObjects_)
        for (auto& item : old) delete item.object;
    Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
    return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

bool TStringList::Find(const String& S, int& Index) const {
    // Binary search that lands on the first of equal lines (dupAccept keeps several).
    int low = 0, high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(items_[static_cast<std::size_t>(mid)].text, S);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) found = true;
        }
    }
    Index = low;
    return found;
}

int TStringList::IndexOf(const String& S) const {
    if (!sorted_) return TStrings::IndexOf(S);
    int index = -1;
    return Find(S, index) ? index : -1;
}

void TStringList::Sort() {
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->items_[static_cast<std::size_t>(a)].text,
                                    list->items_[static_cast<std::size_t>(b)].text);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    // A sorted list keeps its own order.
    if (sorted_ || items_.size() < 2) return;
    Changing();
    // Sort an index permutation so the callback can look at the list by index, as it expects.
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
    items_.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (sorted_ == Value) return;
    if (Value) Sort();
    sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (caseSensitive_ == Value) return;
    caseSensitive_ = Value;
    if (sorted_) {
        sorted_ = false;
        Sort();
        sorted_ = true;
    }
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating) {
        Changing();
    } else {
        Changed();
    }
}
