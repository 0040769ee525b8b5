#include "platform/rtl/Classes.h"

void ListError(const char* message, Int64 data) { throw EListError(Format(message, data)); }

TList* TThreadList::LockList() {
    lock_.lock();
    return &list_;
}

void TThreadList::UnlockList() { lock_.unlock(); }

void TThreadList::Add(void* Item) {
    std::lock_guard guard(lock_);
    if (duplicates_ != dupAccept && list_.IndexOf(Item) >= 0) {
        if (duplicates_ == dupError) throw EListError("List does not allow duplicates");
        return;
    }
    list_.Add(Item);
}

void TThreadList::Remove(void* Item) {
    std::lock_guard guard(lock_);
    list_.Remove(Item);
}

void TThreadList::Clear() {
    std::lock_guard guard(lock_);
    list_.Clear();
}
