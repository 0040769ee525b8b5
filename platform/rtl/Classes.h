// The object model (TPersistent, TComponent), lists, string lists, collections, streams and threads.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/System.h"

class TFiler;
class TReader;
class TWriter;
class TPersistent;
class TComponent;
class TStream;

using TNotifyEvent = TEvent<void(TObject* Sender)>;

TROVIX_EXCEPTION(EListError, Exception);
TROVIX_EXCEPTION(EStringListError, EListError);
TROVIX_EXCEPTION(EComponentError, Exception);
TROVIX_EXCEPTION(EStreamError, Exception);
TROVIX_EXCEPTION(EFCreateError, EStreamError);
TROVIX_EXCEPTION(EFOpenError, EStreamError);
TROVIX_EXCEPTION(EReadError, EStreamError);
TROVIX_EXCEPTION(EWriteError, EStreamError);
TROVIX_EXCEPTION(EThread, Exception);

namespace rtlmsg {
inline constexpr const char* AssignError = "Cannot assign a %s to a %s";
inline constexpr const char* ListIndexError = "List index out of bounds (%d)";
inline constexpr const char* ListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* ListCountError = "List count out of bounds (%d)";
inline constexpr const char* DuplicateString = "String list does not allow duplicates";
inline constexpr const char* SortedListError = "Operation not allowed on sorted list";
inline constexpr const char* DuplicateName = "A component named %s already exists";
inline constexpr const char* InvalidName = "''%s'' is not a valid component name";
inline constexpr const char* FCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* FOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* WriteError = "Stream write error";
inline constexpr const char* MemoryStreamError = "Out of memory while expanding memory stream";
inline constexpr const char* ThreadCreateError = "Thread creation error: %s";
}  // namespace rtlmsg

// ---------------------------------------------------------------------------------------------
// TPersistent: objects that can copy themselves from one another.

class TPersistent : public TObject {
public:
    // Copies Source into this object. The default asks Source to do it (AssignTo); when neither side
    // knows the other, raises EConvertError "Cannot assign a <source> to a <this>".
    virtual void Assign(TPersistent* Source);
    String GetNamePath();

protected:
    virtual void AssignTo(TPersistent* Dest);
    virtual TPersistent* GetOwner() { return nullptr; }
    // Declares the values an object streams beyond its properties (TFiler::DefineProperty). Forms are
    // built in code, so only TReader and TWriter over a value store call it.
    friend class TFiler;
    virtual void DefineProperties(TFiler* /*Filer*/) {}
    [[noreturn]] void AssignError(TPersistent* Source);
};

// ---------------------------------------------------------------------------------------------
// TComponent: owned objects. An owner deletes its components when it is deleted (last first).
// Deleting a component tells every component that asked for a free notification, and its owner
// and the owner's components, through Notification(component, opRemove).
//
// A component's own overrides are gone once its destructor has run, so a class whose owned
// components must still reach it while they die calls DestroyComponents() in its own destructor.

enum TOperation { opInsert, opRemove };
enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = Set<TComponentStateItem>;
enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = Set<TComponentStyleItem>;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    // Raises EListError for an index out of range.
    TComponent* Components(int Index) const;
    int ComponentIndex() const;
    void SetComponentIndex(int Value);
    TComponent* FindComponent(const String& AName) const;

    const String& Name() const { return name_; }
    // A name is empty or an identifier, unique among the owner's components (case-insensitive).
    // Raises EComponentError otherwise.
    virtual void SetName(const String& NewName);
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t Value) { tag_ = Value; }

    TComponentState ComponentState() const { return state_; }
    TComponentStyle ComponentStyle() const { return style_; }
    void SetSubComponent(bool IsSubComponent);

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();
    // Marks this component and its components as being destroyed (csDestroying).
    void Destroying();

    // Asks to be told (Notification opRemove) when AComponent is deleted, and tells AComponent the same.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // The loading bracket a form builder runs around the set-up of its components: BeginLoading sets
    // csLoading and csReading on the component and its components; EndLoading clears csReading and calls
    // Loaded on each, which clears csLoading.
    void BeginLoading();
    void EndLoading();
    void SetDesigning(bool Value, bool SetChildren = true);

    // Streaming questions; a component built in code answers them with these defaults.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* /*Value*/) {}
    virtual void GetChildren(const std::function<void(TComponent*)>& /*Proc*/, TComponent* /*Root*/) {}
    virtual TComponent* GetChildOwner() { return nullptr; }
    virtual TComponent* GetChildParent() { return this; }
    virtual void SetChildOrder(TComponent* /*Child*/, int /*Order*/) {}

    // Reads the component's streamed values from the reader (its DefineProperties readers), and writes
    // them (its DefineProperties writers).
    virtual void ReadState(TReader* Reader);
    virtual void WriteState(TWriter* Writer);

protected:
    virtual void Loaded();
    // Tells about a component inserted into or removed from this owner, or a free-notified component
    // going away. The default forgets a removed component's notification link and passes the news on to
    // this component's own components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    TPersistent* GetOwner() override { return owner_; }
    void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
    void SetComponentState(TComponentState Value) { state_ = Value; }

private:
    friend class TWriter;
    void LinkFree(TComponent* other);
    void UnlinkFree(TComponent* other);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    String name_;
    std::intptr_t tag_ = 0;
    TComponentState state_;
    TComponentStyle style_{csInheritable};
};

// ---------------------------------------------------------------------------------------------
// Streaming without a form format: a reader or writer works on a store of named values (text), and
// each object's DefineProperties says which values it has and how to read or write them.

using TFilerStore = std::map<String, String>;
using TReaderProc = TEvent<void(TReader* Reader)>;
using TWriterProc = TEvent<void(TWriter* Writer)>;

class TFiler : public TObject {
public:
    explicit TFiler(TFilerStore& Store) : store_(Store) {}
    // A value of the object being read or written: the reader calls ReadData when the store has Name,
    // the writer calls WriteData when HasData.
    virtual void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                bool HasData) = 0;
    TFilerStore& Store() const { return store_; }

protected:
    // Runs Instance's DefineProperties against this filer.
    void DefinePropertiesOf(TPersistent* Instance) { Instance->DefineProperties(this); }
    // The value the running reader or writer procedure stands on.
    const String& Current() const { return current_; }
    void RunOn(const String& Name, const std::function<void()>& Proc);

private:
    TFilerStore& store_;
    String current_;
};

class TReader : public TFiler {
public:
    using TFiler::TFiler;
    void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    // Reads Instance's values (DefineProperties) from the store.
    void ReadProperties(TPersistent* Instance) { DefinePropertiesOf(Instance); }
    // Reads a component inside its loading bracket: csLoading and csReading while ReadState runs, then Loaded.
    void ReadComponent(TComponent* Instance);
    // Inside a reader procedure: the value being read. Raise EReadError when it does not convert.
    int ReadInteger();
    String ReadString();
    bool ReadBoolean();
};

class TWriter : public TFiler {
public:
    using TFiler::TFiler;
    void DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                        bool HasData) override;
    void WriteProperties(TPersistent* Instance) { DefinePropertiesOf(Instance); }
    void WriteComponent(TComponent* Instance);
    // Inside a writer procedure: stores the value being written.
    void WriteInteger(int Value);
    void WriteString(const String& Value);
    void WriteBoolean(bool Value);
};

// ---------------------------------------------------------------------------------------------
// Lists. TListOf<T> holds values of T with the class library's list API and errors; TList holds
// untyped pointers.

[[noreturn]] void ListError(const char* message, Int64 data);

template <class T>
class TListOf {
public:
    virtual ~TListOf() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    void SetCount(int NewCount) {
        if (NewCount < 0) ListError(rtlmsg::ListCountError, NewCount);
        items_.resize(static_cast<std::size_t>(NewCount), T{});
    }
    int Capacity() const { return static_cast<int>(items_.capacity()); }
    void SetCapacity(int NewCapacity) {
        if (NewCapacity < Count()) ListError(rtlmsg::ListCapacityError, NewCapacity);
        items_.reserve(static_cast<std::size_t>(NewCapacity));
    }

    const T& Items(int Index) const { return items_[Check(Index)]; }
    void SetItems(int Index, T Item) { items_[Check(Index)] = std::move(Item); }
    const T& operator[](int Index) const { return Items(Index); }
    const T& First() const { return Items(0); }
    const T& Last() const { return Items(Count() - 1); }

    int Add(T Item) {
        items_.push_back(std::move(Item));
        return Count() - 1;
    }
    void Insert(int Index, T Item) {
        if (Index < 0 || Index > Count()) ListError(rtlmsg::ListIndexError, Index);
        items_.insert(items_.begin() + Index, std::move(Item));
    }
    void Delete(int Index) { items_.erase(items_.begin() + Check(Index)); }
    int IndexOf(const T& Item) const {
        auto it = std::find(items_.begin(), items_.end(), Item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    // Removes the first occurrence; answers its former index or -1.
    int Remove(const T& Item) {
        int i = IndexOf(Item);
        if (i >= 0) Delete(i);
        return i;
    }
    T Extract(const T& Item) {
        int i = IndexOf(Item);
        if (i < 0) return T{};
        T found = items_[static_cast<std::size_t>(i)];
        Delete(i);
        return found;
    }
    void Exchange(int Index1, int Index2) { std::swap(items_[Check(Index1)], items_[Check(Index2)]); }
    void Move(int CurIndex, int NewIndex) {
        if (CurIndex == NewIndex) return;
        Check(NewIndex);
        T item = items_[Check(CurIndex)];
        items_.erase(items_.begin() + CurIndex);
        items_.insert(items_.begin() + NewIndex, std::move(item));
    }
    void Clear() { items_.clear(); }
    // Removes the empty (default) values.
    void Pack() { items_.erase(std::remove(items_.begin(), items_.end(), T{}), items_.end()); }
    // Compare answers <0, 0 or >0, like the class library's sort callbacks.
    void Sort(const std::function<int(const T&, const T&)>& Compare) {
        std::stable_sort(items_.begin(), items_.end(), [&](const T& a, const T& b) { return Compare(a, b) < 0; });
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::size_t Check(int Index) const {
        if (Index < 0 || Index >= Count()) ListError(rtlmsg::ListIndexError, Index);
        return static_cast<std::size_t>(Index);
    }
    std::vector<T> items_;
};

using TList = TListOf<void*>;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A pointer list behind a re-entrant lock.
class TThreadList {
public:
    TList* LockList();
    void UnlockList();
    // Adds once under dupIgnore (the default), always under dupAccept; dupError raises EListError.
    void Add(void* Item);
    void Remove(void* Item);
    void Clear();
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }

private:
    std::recursive_mutex lock_;
    TList list_;
    TDuplicates duplicates_ = dupIgnore;
};

// A re-entrant lock, as the class library's critical section.
class TCriticalSection : public TObject {
public:
    void Enter() { lock_.lock(); }
    void Leave() { lock_.unlock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }
    bool TryEnter() { return lock_.try_lock(); }

private:
    std::recursive_mutex lock_;
};

// ---------------------------------------------------------------------------------------------
// Streams.

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    // Reads or writes up to Count bytes; answers how many were moved.
    virtual Int64 Read(void* Buffer, Int64 Count) = 0;
    virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

    Int64 Position() { return Seek(0, soCurrent); }
    void SetPosition(Int64 Value) { Seek(Value, soBeginning); }
    virtual Int64 Size();
    virtual void SetSize(Int64 NewSize);

    // All or nothing: raise EReadError "Stream read error" / EWriteError "Stream write error".
    void ReadBuffer(void* Buffer, Int64 Count);
    void WriteBuffer(const void* Buffer, Int64 Count);
    // Copies Count bytes from Source (all of Source, from its start, when Count is 0).
    Int64 CopyFrom(TStream* Source, Int64 Count);
};

class TCustomMemoryStream : public TStream {
public:
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);
    const void* Memory() const { return data_.data(); }
    void* Memory() { return data_.data(); }

protected:
    std::vector<Byte> data_;
    Int64 position_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
public:
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Size() override { return static_cast<Int64>(data_.size()); }
    void SetSize(Int64 NewSize) override;
    void Clear();
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
};

class TStringStream : public TMemoryStream {
public:
    explicit TStringStream(const String& AString = "");
    String DataString() const { return String(data_.begin(), data_.end()); }
};

// File modes: one of fmCreate / fmOpenRead / fmOpenWrite / fmOpenReadWrite; the share bits are
// accepted and have no effect.
inline constexpr Word fmCreate = 0xFF00;
inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmOpenWrite = 0x0001;
inline constexpr Word fmOpenReadWrite = 0x0002;
inline constexpr Word fmShareCompat = 0x0000;
inline constexpr Word fmShareExclusive = 0x0010;
inline constexpr Word fmShareDenyWrite = 0x0020;
inline constexpr Word fmShareDenyRead = 0x0030;
inline constexpr Word fmShareDenyNone = 0x0040;

class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : handle_(AHandle) {}
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SetSize(Int64 NewSize) override;
    int Handle() const { return handle_; }

protected:
    int handle_ = -1;
};

// Raises EFCreateError "Cannot create file "%s". %s" or EFOpenError "Cannot open file "%s". %s".
class TFileStream : public THandleStream {
public:
    TFileStream(const String& AFileName, Word Mode);
    ~TFileStream() override;
    const String& FileName() const { return fileName_; }

private:
    String fileName_;
};

// ---------------------------------------------------------------------------------------------
// String lists.

class TStrings : public TPersistent {
public:
    virtual int Count() const = 0;
    virtual String Strings(int Index) const = 0;
    virtual void SetStrings(int Index, const String& S);
    String operator[](int Index) const { return Strings(Index); }
    virtual TObject* Objects(int Index) const;
    virtual void SetObjects(int Index, TObject* AObject);

    virtual int Add(const String& S);
    virtual int AddObject(const String& S, TObject* AObject);
    void Append(const String& S) { Add(S); }
    virtual void AddStrings(TStrings* Strings);
    virtual void Insert(int Index, const String& S) = 0;
    void InsertObject(int Index, const String& S, TObject* AObject);
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    virtual int IndexOf(const String& S) const;
    int IndexOfName(const String& Name) const;
    int IndexOfObject(TObject* AObject) const;
    bool Equals(TStrings* Strings) const;
    void Assign(TPersistent* Source) override;

    // name=value lines.
    String Names(int Index) const;
    String Values(const String& Name) const;
    // An empty value deletes the line; otherwise the line is replaced or added.
    void SetValues(const String& Name, const String& Value);
    String ValueFromIndex(int Index) const;
    char NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(char Value) { nameValueSeparator_ = Value; }

    // Every line followed by LineBreak ("\n" unless changed). Setting splits at LF, CR LF and CR.
    virtual String Text() const;
    virtual void SetText(const String& Value);
    const String& LineBreak() const { return lineBreak_; }
    void SetLineBreak(const String& Value) { lineBreak_ = Value; }
    // Items joined by Delimiter, quoted with QuoteChar when they hold blanks, the delimiter or quotes.
    String DelimitedText() const;
    void SetDelimitedText(const String& Value);
    String CommaText() const;
    void SetCommaText(const String& Value);
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char Value) { delimiter_ = Value; }
    char QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(char Value) { quoteChar_ = Value; }
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool Value) { strictDelimiter_ = Value; }

    // Reading accepts LF and CR LF; writing uses LineBreak.
    virtual void LoadFromFile(const String& FileName);
    virtual void SaveToFile(const String& FileName);
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

protected:
    virtual void SetUpdateState(bool /*Updating*/) {}
    // Case-insensitive by default (the user's locale), as the class library's lists.
    virtual int CompareStrings(const String& S1, const String& S2) const;

private:
    String lineBreak_ = "\n";
    char delimiter_ = ',';
    char quoteChar_ = '"';
    char nameValueSeparator_ = '=';
    bool strictDelimiter_ = false;
    int updateCount_ = 0;
};

using TStringListSortCompare = std::function<int(class TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
public:
    TStringList() = default;
    explicit TStringList(bool OwnsObjects) : ownsObjects_(OwnsObjects) {}
    ~TStringList() override;

    int Count() const override { return static_cast<int>(items_.size()); }
    String Strings(int Index) const override;
    void SetStrings(int Index, const String& S) override;
    TObject* Objects(int Index) const override;
    void SetObjects(int Index, TObject* AObject) override;

    // On a sorted list Add places the line in order and applies Duplicates.
    int Add(const String& S) override;
    int AddObject(const String& S, TObject* AObject) override;
    // Raise EStringListError "Operation not allowed on sorted list" on a sorted list.
    void Insert(int Index, const String& S) override;
    void Exchange(int Index1, int Index2) override;
    void Move(int CurIndex, int NewIndex) override;
    void Delete(int Index) override;
    void Clear() override;
    int IndexOf(const String& S) const override;
    // Binary search of a sorted list: true when found; Index is the match or the insertion point.
    virtual bool Find(const String& S, int& Index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& Compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool Value);
    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool Value) { ownsObjects_ = Value; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const String& S1, const String& S2) const override;
    void InsertItem(int Index, const String& S, TObject* AObject);

private:
    struct Item {
        String text;
        TObject* object = nullptr;
    };
    std::size_t Check(int Index) const;

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    bool ownsObjects_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

// ---------------------------------------------------------------------------------------------
// Collections: a list of items of one class that the collection creates, owns and numbers.

class TCollection;

class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    void SetCollection(TCollection* Value);
    int ID() const { return id_; }
    int Index() const;
    virtual void SetIndex(int Value);
    virtual String DisplayName() const;
    virtual void SetDisplayName(const String& /*Value*/) {}

protected:
    // Tells the collection that this item (or, with AllItems, every item) changed.
    void Changed(bool AllItems);
    TPersistent* GetOwner() override;

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

using TCollectionItemClass = TClassOf<TCollectionItem, TCollection*>;

class TCollection : public TPersistent {
public:
    explicit TCollection(TCollectionItemClass ItemClass);
    ~TCollection() override;

    TCollectionItem* Add();
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index out of range.
    TCollectionItem* Items(int Index) const;
    void SetItems(int Index, TCollectionItem* Value);
    TCollectionItem* FindItemID(int ID) const;
    TCollectionItemClass ItemClass() const { return itemClass_; }
    void Assign(TPersistent* Source) override;

    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return updateCount_; }

protected:
    // Called after a change, with the changed item or nullptr for "all of them"; not while updating.
    virtual void Update(TCollectionItem* /*Item*/) {}
    virtual void Notify(TCollectionItem* /*Item*/, bool /*Added*/) {}
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void MoveItem(TCollectionItem* Item, int NewIndex);

    TCollectionItemClass itemClass_;
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
    int updateCount_ = 0;
};

// A collection that reports an owner (for name paths and the grid's column collections).
class TOwnedCollection : public TCollection {
public:
    TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
        : TCollection(std::move(ItemClass)), owner_(AOwner) {}

protected:
    TPersistent* GetOwner() override { return owner_; }

private:
    TPersistent* owner_;
};

// ---------------------------------------------------------------------------------------------
// Threads.
//
// Synchronize queues a call for the main thread and waits for it. The main thread runs pending calls
// in CheckSynchronize; a GUI loop connects its wake-up through SetWakeMainThread so that it runs them
// when idle too.
//
// Deleting a thread object whose thread still runs Execute is an error in C++ (the derived part is
// gone): a derived destructor that may meet a running thread calls Terminate() and WaitFor() itself
// (and Resume() first if the thread was created suspended and must still run).

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
using TThreadMethod = std::function<void()>;

class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;

    // Starts a thread created suspended, or continues one paused by Suspend.
    void Resume();
    void Start() { Resume(); }
    // Pauses the thread at its next Synchronize; Resume lets it go on. (A POSIX thread cannot be
    // stopped from outside at an arbitrary point.)
    void Suspend();
    bool Suspended() const;

    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    bool Finished() const { return finished_.load(); }
    // Waits until Execute has returned (running pending synchronized calls when waiting on the main
    // thread); answers ReturnValue.
    int WaitFor();

    bool FreeOnTerminate() const { return freeOnTerminate_; }
    void SetFreeOnTerminate(bool Value) { freeOnTerminate_ = Value; }
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority Value) { priority_ = Value; }
    int ReturnValue() const { return returnValue_; }
    std::thread::id ThreadID() const { return threadId_; }
    // The exception that ended Execute, if any.
    std::exception_ptr FatalException() const { return fatalException_; }

    // Runs OnTerminate on the main thread after Execute has returned.
    TNotifyEvent OnTerminate;

    // Runs Method on the main thread and waits for it; an exception it raises is raised again here.
    void Synchronize(const TThreadMethod& Method);
    static void Synchronize(TThread* Thread, const TThreadMethod& Method);

protected:
    virtual void Execute() = 0;
    virtual void DoTerminate();
    void SetReturnValue(int Value) { returnValue_ = Value; }

private:
    void Run();
    void WaitWhileSuspended();

    mutable std::mutex stateLock_;
    std::condition_variable stateChanged_;
    std::thread thread_;
    std::thread::id threadId_;
    bool started_ = false;
    bool suspendRequested_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    bool freeOnTerminate_ = false;
    TThreadPriority priority_ = tpNormal;
    int returnValue_ = 0;
    std::exception_ptr fatalException_;
};

// The thread that ran the program's static initialisation, normally main().
std::thread::id MainThreadID();
// Runs the pending synchronized calls on the main thread (waiting up to Timeout ms for the first
// one); answers whether any ran. Does nothing on other threads.
bool CheckSynchronize(int Timeout = 0);
// The main loop's wake-up, called (from any thread) whenever a call is queued.
void SetWakeMainThread(std::function<void()> Wake);
