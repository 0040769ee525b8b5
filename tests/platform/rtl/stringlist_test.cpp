// TStringList: order, duplicates and case rules, name=value lines, delimited text, files and errors.
#include "platform/rtl/Classes.h"
#include "rtl_support.h"

namespace {

std::vector<std::string> Lines(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
}

using V = std::vector<std::string>;

TEST(StringList, SortedListKeepsOrderAndAppliesTheDuplicatesRule) {
    struct Case {
        TDuplicates duplicates;
        V expected;
    } cases[] = {
        {dupIgnore, {"apple", "Banana", "cherry"}},
        // A new equal line goes before the ones already there.
        {dupAccept, {"apple", "banana", "BANANA", "Banana", "cherry"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        for (const char* s : {"cherry", "Banana", "apple", "BANANA", "banana"}) list.Add(s);
        EXPECT_EQ(Lines(list), c.expected);
        EXPECT_EQ(list.IndexOf("CHERRY"), static_cast<int>(c.expected.size()) - 1);
    }

    TStringList strict;
    strict.SetSorted(true);
    strict.SetDuplicates(dupError);
    strict.Add("one");
    ExpectRaises<EStringListError>([&] { strict.Add("ONE"); }, "String list does not allow duplicates");
    EXPECT_EQ(strict.Count(), 1);
    ExpectRaises<EStringListError>([&] { strict.Insert(0, "zero"); }, "Operation not allowed on sorted list");
}

TEST(StringList, CaseSensitivityDecidesWhatCountsAsTheSameLine) {
    TStringList list;
    list.Add("Alpha");
    list.Add("beta");
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);  // case-insensitive by default
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("Alpha"), 0);

    TStringList sorted;
    sorted.SetCaseSensitive(true);
    sorted.SetSorted(true);
    sorted.Add("b");
    sorted.Add("B");
    EXPECT_EQ(sorted.Count(), 2);
    int index = -1;
    EXPECT_TRUE(sorted.Find("B", index));
    EXPECT_EQ(sorted.Strings(index), "B");
    EXPECT_FALSE(sorted.Find("0", index));
    EXPECT_EQ(index, 0);  // the insertion point
}

TEST(StringList, TurningSortedOnSortsAndCustomSortUsesTheCallback) {
    TStringList list;
    for (const char* s : {"10", "9", "100"}) list.Add(s);
    list.CustomSort([](TStringList* l, int a, int b) { return StrToInt(l->Strings(a)) - StrToInt(l->Strings(b)); });
    EXPECT_EQ(Lines(list), (V{"9", "10", "100"}));
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (V{"10", "100", "9"}));
    list.CustomSort([](TStringList*, int a, int b) { return b - a; });  // a sorted list keeps its order
    EXPECT_EQ(Lines(list), (V{"10", "100", "9"}));
}

TEST(StringList, NameValueLines) {
    TStringList list;
    list.Add("Width=100");
    list.Add("caption=Hello = World");
    list.Add("plain");
    EXPECT_EQ(list.Values("width"), "100");
    EXPECT_EQ(list.Values("Caption"), "Hello = World");
    EXPECT_EQ(list.Values("plain"), "");
    EXPECT_EQ(list.Names(0), "Width");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(1), "Hello = World");
    list.SetValues("WIDTH", "200");
    list.SetValues("Height", "50");
    EXPECT_EQ(Lines(list), (V{"WIDTH=200", "caption=Hello = World", "plain", "Height=50"}));
    list.SetValues("caption", "");
    EXPECT_EQ(list.IndexOfName("caption"), -1);
}

TEST(StringList, CommaTextQuotesWhatNeedsItAndReadsItBack) {
    struct Case {
        V items;
        const char* text;
    } cases[] = {
        {{"a", "b", "c"}, "a,b,c"},
        {{"two words", "x"}, "\"two words\",x"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a,b"}, "\"a,b\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        for (const auto& s : c.items) list.Add(s);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.items);
    }
    TStringList spaced;
    spaced.SetCommaText("one two, three ,\"four five\",");
    EXPECT_EQ(Lines(spaced), (V{"one", "two", "three", "four five", ""}));

    TStringList strict;
    strict.SetDelimiter(';');
    strict.SetStrictDelimiter(true);
    strict.SetDelimitedText("a b;c");
    EXPECT_EQ(Lines(strict), (V{"a b", "c"}));
}

TEST(StringList, TextSplitsAtEveryLineEndAndJoinsWithTheLineBreak) {
    TStringList list;
    list.SetText("one\r\ntwo\nthree\rfour\n\nsix");
    EXPECT_EQ(Lines(list), (V{"one", "two", "three", "four", "", "six"}));
    EXPECT_EQ(list.Text(), "one\ntwo\nthree\nfour\n\nsix\n");
    list.SetText("trailing\n");
    EXPECT_EQ(Lines(list), (V{"trailing"}));
    list.SetLineBreak("\r\n");
    EXPECT_EQ(list.Text(), "trailing\r\n");
}

TEST(StringList, FilesLoadWithLfOrCrLfAndSaveWithLf) {
    TempDir dir;
    WriteAll(dir.file("crlf.txt"),
             "\xEF\xBB\xBF"
             "first\r\nsecond\r\n\r\nlast");
    TStringList list;
    list.LoadFromFile(dir.file("crlf.txt"));
    EXPECT_EQ(Lines(list), (V{"first", "second", "", "last"}));
    list.SaveToFile(dir.file("out.txt"));
    EXPECT_EQ(ReadAll(dir.file("out.txt")), "first\nsecond\n\nlast\n");

    ExpectRaises<EFOpenError>([&] { list.LoadFromFile(dir.file("missing.txt")); },
                              "Cannot open file \"" + dir.file("missing.txt") + "\". No such file or directory");
    EXPECT_EQ(list.Count(), 4);  // a failed load keeps the lines
    ExpectRaises<EFCreateError>(
        [&] { list.SaveToFile(dir.file("no/such/folder.txt")); },
        "Cannot create file \"" + dir.file("no/such/folder.txt") + "\". No such file or directory");
}

TEST(StringList, IndexErrorsCarryTheIndex) {
    TStringList list;
    list.Add("only");
    ExpectRaises<EStringListError>([&] { list.Strings(1); }, "List index out of bounds (1)");
    ExpectRaises<EListError>([&] { list.Delete(-1); }, "List index out of bounds (-1)");
    ExpectRaises<EListError>([&] { list.Insert(3, "x"); }, "List index out of bounds (3)");
}

class Owned : public TObject {
public:
    explicit Owned(int* deaths) : deaths_(deaths) {}
    ~Owned() override { ++*deaths_; }

private:
    int* deaths_;
};

TEST(StringList, ObjectsTravelWithTheirLinesAndOwnedOnesAreFreed) {
    int deaths = 0;
    {
        TStringList list(true);
        list.AddObject("b", new Owned(&deaths));
        list.AddObject("a", new Owned(&deaths));
        TObject* a = list.Objects(1);
        list.Sort();
        EXPECT_EQ(list.Objects(0), a);
        list.Delete(0);
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(StringList, ChangeEventsFireOnceForABatch) {
    TStringList list;
    int changes = 0, changing = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.OnChanging = [&](TObject*) { ++changing; };
    list.Add("x");
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.Add("y");
    list.Add("z");
    list.Delete(0);
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changing, 2);
}

TEST(StringList, AssignCopiesLinesAndObjects) {
    TStringList a, b;
    TObject marker;
    a.AddObject("x", &marker);
    a.Add("y");
    b.Add("old");
    b.Assign(&a);
    EXPECT_EQ(Lines(b), (V{"x", "y"}));
    EXPECT_EQ(b.Objects(0), &marker);
    EXPECT_TRUE(b.Equals(&a));
}

TEST(Lists, TypedListsRaiseTheListErrorAndMoveItems) {
    TListOf<int> list;
    for (int i : {1, 2, 3, 4}) list.Add(i);
    list.Move(0, 3);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{2, 3, 4, 1}));
    list.Exchange(0, 1);
    EXPECT_EQ(list.First(), 3);
    EXPECT_EQ(list.Remove(4), 2);
    EXPECT_EQ(list.IndexOf(4), -1);
    ExpectRaises<EListError>([&] { list.Items(3); }, "List index out of bounds (3)");
    ExpectRaises<EListError>([&] { list.Delete(-1); }, "List index out of bounds (-1)");
    ExpectRaises<EListError>([&] { list.SetCount(-2); }, "List count out of bounds (-2)");

    TList pointers;
    int x = 0;
    pointers.Add(&x);
    pointers.Add(nullptr);
    pointers.Pack();
    EXPECT_EQ(pointers.Count(), 1);
    EXPECT_EQ(pointers[0], &x);

    TThreadList shared;
    shared.Add(&x);
    shared.Add(&x);
    TList* locked = shared.LockList();
    EXPECT_EQ(locked->Count(), 1);
    shared.Add(nullptr);  // the lock is re-entrant for its holder
    EXPECT_EQ(locked->Count(), 2);
    shared.UnlockList();
}

}  // namespace
