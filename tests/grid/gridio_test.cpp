// The grid's save and load formats on real files: delimited text in streams, separated-values text files in the
// three encodings, the column layout in ini files and the registry, and what the loaders do with damaged or
// oversized input.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/rtl/Registry.h"
#include "tests/grid/gridio_support.h"
#include "tests/support/Waits.h"

using grid_test::OpenFileCount;
using grid_test::TTable;
using grid_test::Utf16Bytes;

namespace {

class GridIo : public grid_test::GridFiles {};

// ---- Delimited text ------------------------------------------------------------------------------------------

TEST_F(GridIo, DelimitedTextMarksLineBreaksAndEndsWithTheLastCell) {
  MakeGrid({"A", "B"});
  EXPECT_EQ(grid_->GetTextStr(';'), ";") << "no rows: the delimiter alone";
  Fill({{"a", "b"}, {"c", "d"}});
  EXPECT_EQ(grid_->GetTextStr(';'), ";a;b;\r\nc;d");

  grid_->SetCells(1, 0, "two\r\nlines");
  grid_->SetCells(0, 1, "50%\r\n");
  EXPECT_EQ(grid_->GetTextStr('\t'), "\ta\ttwo%\r\nlines\t\r\n50%%\r\n\td");

  TMemoryStream stream;
  grid_->SaveToStream(&stream, '\t');
  grid_->ClearRows();
  stream.SetPosition(0);
  grid_->LoadFromStream(&stream);
  EXPECT_EQ(Cells(), (TTable{{"a", "two\r\nlines"}, {"50%\r\n", "d"}}));
}

TEST_F(GridIo, SetTextStrReplacesTheRowsAndDropsCellsPastTheColumns) {
  MakeGrid({"A", "B"});
  Fill({{"old", "rows"}});
  grid_->SetTextStr("1;2;3;\r\n4", ';');
  EXPECT_EQ(Cells(), (TTable{{"1", "2"}, {"4", ""}}));
  grid_->SetTextStr("", ';');
  EXPECT_EQ(grid_->GetRowCount(), 0);
  EXPECT_EQ(grid_->UpdateCount(), 0);
}

TEST_F(GridIo, LoadFromStreamSkipsAOneByteStreamAndOneReadToTheEnd) {
  MakeGrid({"A"});
  Fill({{"keep"}});
  TStringStream one(";");
  grid_->LoadFromStream(&one);
  EXPECT_EQ(Cells(), (TTable{{"keep"}}));
  TStringStream atEnd(";x");
  atEnd.Seek(0, soEnd);
  grid_->LoadFromStream(&atEnd);
  EXPECT_EQ(Cells(), (TTable{{"keep"}}));
  TStringStream two(";x");
  grid_->LoadFromStream(&two);
  EXPECT_EQ(Cells(), (TTable{{"x"}}));
}

// A stream that claims more bytes than any grid loads, and has none to give.
class THugeStream : public TStream {
 public:
  Int64 Read(void*, Int64) override {
    ++reads;
    return 0;
  }
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Origin == soBeginning) position_ = Offset;
    if (Origin == soEnd) position_ = Size() + Offset;
    return position_;
  }
  Int64 Size() override { return TGsCustomGridControl::MaxLoadBytes + 2; }
  int reads = 0;

 private:
  Int64 position_ = 0;
};

TEST_F(GridIo, AStreamOverTheLimitFailsBeforeAnythingIsRead) {
  MakeGrid({"A"});
  Fill({{"keep"}});
  THugeStream huge;
  try {
    grid_->LoadFromStream(&huge);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(e.Message().find("too large"), String::npos) << e.Message();
  }
  EXPECT_EQ(huge.reads, 0);
  EXPECT_EQ(Cells(), (TTable{{"keep"}}));
  EXPECT_EQ(grid_->UpdateCount(), 0);
  huge.SetPosition(3);  // what is left is within the limit, and the stream then fails its own read
  EXPECT_THROW(grid_->LoadFromStream(&huge), EReadError);
  EXPECT_EQ(grid_->UpdateCount(), 0) << "the update ends on failure too";
}

// ---- Separated-values text files -----------------------------------------------------------------------------

const TTable kTextRows = {{"a;\"b", "plain"}, {"line1\r\nline2", "\u00FC\u20AC\U0001F600"}, {"", "say \"hi\""}};
const char16_t kTextFile[] =
    u"\"a;\"\"b\";plain\r\n"
    u"line1|line2;\u00FC\u20AC\U0001F600\r\n"
    u";\"say \"\"hi\"\"\"\r\n";

TEST_F(GridIo, TextFilesInTheThreeEncodingsAndBack) {
  MakeGrid({"A", "B"});
  Fill(kTextRows);
  const std::string ansi =
      "\"a;\"\"b\";plain\r\n"
      "line1|line2;\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\r\n"
      ";\"say \"\"hi\"\"\"\r\n";
  struct Case {
    TEncodingKind Encoding;
    std::string Bytes;
  } cases[] = {
      {ekAnsi, ansi},
      {ekUnicode, "\xFF\xFE" + Utf16Bytes(kTextFile, false)},
      {ekUnicodeBigEndian, "\xFE\xFF" + Utf16Bytes(kTextFile, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Encoding));
    const std::string file = dir_ / "rows.csv";
    grid_->SaveToTextFile(file, u';', u'|', c.Encoding);
    EXPECT_EQ(ReadAll(file), c.Bytes);
    grid_->ClearRows();
    grid_->LoadFromTextFile(file, u';', u'|');
    EXPECT_EQ(Cells(), kTextRows);
  }
}

TEST_F(GridIo, QuotesAreReadAsTheyCount) {
  MakeGrid({"A", "B"});
  const struct {
    const char* Line;
    TTable Rows;
  } cases[] = {
      {"\"a;\"\"b\"", {{"a;\"b", ""}}}, {"\"\"\"x\"", {{"\"x", ""}}}, {"a\"b", {{"a\"b", ""}}},
      {"x\"\"y", {{"x\"y", ""}}},       {"\"a\";b", {{"a", "b"}}},    {"\"\";\"\"\"\"", {{"", "\""}}},
      {"  \"a\"", {{"  \"a", ""}}},     {"\"a;b", {{"a;b", ""}}},  // an unclosed quote holds the separator; the line
                                                                   // end still ends the field
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    WriteAll(dir_ / "q.csv", std::string(c.Line) + "\r\n");
    grid_->LoadFromTextFile(dir_ / "q.csv", u';', u'|');
    EXPECT_EQ(Cells(), c.Rows);
  }
}

TEST_F(GridIo, TheLastLineNeedsNoLineEndAndProgressIsToldPerField) {
  MakeGrid({"A", "B"});
  std::vector<std::pair<int, int>> progress;
  grid_->OnLoadProgress = [&](TObject* Sender, int ACol, int ARow) {
    EXPECT_EQ(Sender, grid_);
    progress.emplace_back(ACol, ARow);
  };
  WriteAll(dir_ / "t.csv", "a;b\nc;d\r\n\ne");
  grid_->LoadFromTextFile(dir_ / "t.csv", u';', u'|');
  EXPECT_EQ(Cells(), (TTable{{"a", "b"}, {"c", "d"}, {"", ""}, {"e", ""}}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {0, 3}}));
}

TEST_F(GridIo, AnAnsiFileIsUtf8AndOtherBytesAreTheirOwnCharacters) {
  MakeGrid({"A", "B", "C"});
  WriteAll(dir_ / "a.csv", "caf\xE9;\xC3\xA9t\xC3\xA9;\xED\xA0\x80\x80\xC3\r\n");
  grid_->LoadFromTextFile(dir_ / "a.csv", u';', u'|');
  // An encoded surrogate, a stray continuation byte and a cut sequence are no UTF-8: each byte is one character.
  EXPECT_EQ(Cells(), (TTable{{"caf\u00E9", "\u00E9t\u00E9", "\u00ED\u00A0\u0080\u0080\u00C3"}}));
}

TEST_F(GridIo, AFileThatCannotBeReadLeavesTheRows) {
  MakeGrid({"A"});
  Fill({{"keep"}});
  ::mkdir((dir_ / "folder").c_str(), 0700);
  ::mkfifo((dir_ / "pipe").c_str(), 0600);
  const struct {
    const char* Name;
    const char* Message;
  } cases[] = {{"missing.csv", "File not found"}, {"folder", "not a file"}, {"pipe", "not a file"}};
  const int open = OpenFileCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      grid_->LoadFromTextFile(dir_ / c.Name, u';', u'|');
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_NE(e.Message().find(c.Message), String::npos) << e.Message();
    }
    EXPECT_EQ(Cells(), (TTable{{"keep"}}));
  }
  EXPECT_EQ(OpenFileCount(), open);
}

TEST_F(GridIo, AnUnwritableTargetRaisesAndLeavesNothingOpen) {
  MakeGrid({"A"});
  Fill({{"x"}});
  ::mkdir((dir_ / "folder").c_str(), 0700);
  const int open = OpenFileCount();
  EXPECT_THROW(grid_->SaveToTextFile(dir_ / "folder", u';', u'|', ekAnsi), EInOutError);
  EXPECT_THROW(grid_->SaveToTextFile(dir_ / "none/rows.csv", u';', u'|', ekUnicode), EInOutError);
  EXPECT_EQ(OpenFileCount(), open);
}

// A pipe named as the file is another program's: neither the load nor the save waits on it for a writer or a
// reader, and the save leaves it a pipe. A save whose writing fails (the file size limit here) leaves the old file
// whole and no temporary file beside it.
TEST_F(GridIo, APipeIsRefusedAndAFailedSaveLeavesTheOldFile) {
  MakeGrid({"A", "B"});
  Fill({{"first row", "of the new file"}, {"second row", "of it"}});
  const std::string pipe = dir_ / "pipe.csv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    const Watchdog watchdog("a grid saving to or loading from a pipe", std::chrono::seconds(30));
    EXPECT_THROW(grid_->SaveToTextFile(pipe, u';', u'|', ekAnsi), EInOutError);
    EXPECT_THROW(grid_->LoadFromTextFile(pipe, u';', u'|'), EInOutError);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  const std::string target = dir_ / "rows.csv";
  const std::string old = "old;rows\r\n";
  WriteAll(target, old);
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const struct rlimit small = {16, limit.rlim_max};
  void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool raised = false;
  try {
    grid_->SaveToTextFile(target, u';', u'|', ekUnicode);
  } catch (const EInOutError&) {
    raised = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous);
  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadAll(target), old);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"pipe.csv", "rows.csv"}));
}

// Damaged and oversized input: each loads what it can or fails with a clear error, leaving the rows it had.
TEST_F(GridIo, DamagedAndOversizedFiles) {
  MakeGrid({"A", "B"});
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + i / 7) & 0xFF);
  const std::string huge(8 * 1024 * 1024, 'x');
  const struct Case {
    const char* Name;
    std::function<void(const std::string& path)> Make;
    std::optional<TTable> Rows;  // what loads; none: the load fails with Error
    const char* Error;
    std::function<void()> Check;  // more to check when the rows are too many to list
  } cases[] = {
      {"odd byte count, low byte first",
       [](auto& p) {
         WriteAll(p, std::string("\xFF\xFE"
                                 "a\0;\0b\0\n\0c",
                                 11));
       },
       TTable{{"a", "b"}},
       nullptr,
       {}},
      {"odd byte count, high byte first",
       [](auto& p) { WriteAll(p, std::string("\xFE\xFF\0x\0", 5)); },
       TTable{{"x", ""}},
       nullptr,
       {}},
      {"lone surrogates",
       [](auto& p) {
         WriteAll(p, std::string("\xFF\xFE\x00\xD8"
                                 "a\0;\0\x00\xDC",
                                 10));
       },
       TTable{{"\uFFFDa", "\uFFFD"}},
       nullptr,
       {}},
      {"NUL bytes",
       [](auto& p) { WriteAll(p, std::string("a\0b;c\r\n", 7)); },
       TTable{{std::string("a\0b", 3), "c"}},
       nullptr,
       {}},
      {"unbalanced quotes",
       [](auto& p) { WriteAll(p, "\"a;b\r\nc;\"\"\"d"); },
       TTable{{"a;b", ""}, {"c", "\"d"}},
       nullptr,
       {}},
      {"binary data", [&](auto& p) { WriteAll(p, binary); }, std::nullopt, nullptr,
       [&] { EXPECT_GT(grid_->GetRowCount(), 0); }},
      {"one huge line", [&](auto& p) { WriteAll(p, huge); }, std::nullopt, nullptr,
       [&] {
         EXPECT_EQ(grid_->GetRowCount(), 1);
         EXPECT_EQ(grid_->GetCells(0, 0).size(), huge.size());
       }},
      {"over the size limit",
       [](auto& p) {
         WriteAll(p, "a;b\r\n");
         ASSERT_EQ(::truncate(p.c_str(), TGsCustomGridControl::MaxLoadBytes + 1), 0);
       },
       std::nullopt,
       "too large",
       {}},
      {"more rows than the grid loads",
       [](auto& p) { WriteAll(p, std::string(TGsCustomGridControl::MaxLoadRows + 1, '\n')); },
       std::nullopt,
       "rows, more than",
       {}},
      {"more rows than the grid loads, 16-bit",
       [](auto& p) {
         std::string s = "\xFE\xFF";
         for (int i = 0; i <= TGsCustomGridControl::MaxLoadRows; ++i) s += std::string("\0\n", 2);
         WriteAll(p, s);
       },
       std::nullopt,
       "rows, more than",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    grid_->ClearRows();
    Fill({{"keep", "me"}});
    const std::string path = dir_ / "damaged.csv";
    c.Make(path);
    if (c.Error) {
      try {
        grid_->LoadFromTextFile(path, u';', u'|');
        ADD_FAILURE() << "no error";
      } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find(c.Error), String::npos) << e.Message();
      }
      EXPECT_EQ(Cells(), (TTable{{"keep", "me"}}));
      continue;
    }
    ASSERT_NO_THROW(grid_->LoadFromTextFile(path, u';', u'|'));
    if (c.Rows) {
      EXPECT_EQ(Cells(), *c.Rows);
    }
    if (c.Check) c.Check();
  }
  // The same bytes through a stream: binary data loads as text and nothing breaks.
  TStringStream stream(binary);
  ASSERT_NO_THROW(grid_->LoadFromStream(&stream));
  EXPECT_GT(grid_->GetRowCount(), 0);
  const int rows = grid_->GetRowCount();
  String manyRows = ";";
  for (int i = 0; i <= TGsCustomGridControl::MaxLoadRows; ++i) manyRows += ";\r\n";
  TStringStream many(manyRows);
  EXPECT_THROW(grid_->LoadFromStream(&many), EReadError);
  EXPECT_EQ(grid_->GetRowCount(), rows);
}

// ---- Column layout -------------------------------------------------------------------------------------------

class GridLayout : public grid_test::GridFiles {
 protected:
  // Three columns laid out so that every stored value differs from a new grid's.
  void Arrange() {
    MakeGrid({"A", "B", "C"});
    TGsColumns* columns = grid_->Columns();
    columns->GetItem(1)->SetSortKind(skDescending);
    columns->GetItem(2)->SetVisible(false);
    columns->GetItem(0)->SetSorted(true);
    columns->ChangePosition(0, 2);  // display order B, C, A
    for (int i = 0; i < 3; ++i) columns->GetItem(i)->SetWidth(50 + 10 * i);
  }
  struct TState {
    TSortKind Kind;
    bool Visible;
    bool Sorted;
    int Position;
    int Width;
    bool operator==(const TState&) const = default;
  };
  std::vector<TState> State() {
    std::vector<TState> out;
    for (int i = 0; i < grid_->Columns()->GetCount(); ++i) {
      TGsCustomColumn* c = grid_->Columns()->GetItem(i);
      out.push_back({c->SortKind(), c->Visible(), c->Sorted(), c->Position(), c->Width()});
    }
    return out;
  }
  // Puts every column back as a new grid has it.
  void Reset() {
    TGsColumns* columns = grid_->Columns();
    for (int i = 0; i < columns->GetCount(); ++i) {
      TGsCustomColumn* c = columns->GetItem(i);
      c->SetSortKind(skAscending);
      c->SetVisible(true);
      c->SetSorted(false);
      c->SetWidth(80);
    }
    columns->ChangePosition(columns->GetItem(0)->Position(), 0);
    columns->ChangePosition(columns->GetItem(1)->Position(), 1);
  }
};

TEST_F(GridLayout, TheIniFileHoldsEachValueBySectionAndKey) {
  Arrange();
  grid_->SaveToIni(dir_ / "layout.ini", "Grid1");
  TMemIniFile ini(dir_ / "layout.ini");
  EXPECT_EQ(ini.ReadString("CommonGrid1", "ColumnsCount", ""), "3");
  const struct {
    const char* Section;
    std::vector<String> Values;
  } expected[] = {
      {"Columns Sort KindGrid1", {"Ascending", "Descending", "Ascending"}},
      {"Visible ColumnsGrid1", {"1", "1", "0"}},
      {"SortedGrid1", {"1", "0", "0"}},
      {"PositionsGrid1", {"2", "0", "1"}},
      {"Columns SizesGrid1", {"50", "60", "70"}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Section);
    std::vector<String> values;
    for (int i = 0; i < 3; ++i) values.push_back(ini.ReadString(e.Section, "Column" + IntToStr(i), "?"));
    EXPECT_EQ(values, e.Values);
  }
  TStringList sections;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.Count(), 6);
}

TEST_F(GridLayout, IniAndRegistryRoundTrips) {
  Arrange();
  const std::vector<TState> arranged = State();
  grid_->SaveToIni(dir_ / "layout.ini", "X");
  Reset();
  ASSERT_NE(State(), arranged);
  grid_->LoadFromIni(dir_ / "layout.ini", "X");
  EXPECT_EQ(State(), arranged);

  // The registry store lives below the configuration folder; the test gives it a private one.
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  grid_->SaveToRegistry("Software\\Trovix\\Grid", "X", HKEY_LOCAL_MACHINE);
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\Trovix\\Grid\\PositionsX"));
  EXPECT_EQ(registry.ReadString("Column0"), "2");
  Reset();
  const std::vector<TState> fresh = State();
  grid_->LoadFromRegistry("Software\\Trovix\\Grid", "X");
  EXPECT_EQ(State(), fresh) << "nothing under the current user: the defaults of a new grid";
  grid_->LoadFromRegistry("Software\\Trovix\\Grid", "X", HKEY_LOCAL_MACHINE);
  EXPECT_EQ(State(), arranged);
  if (saved) {
    ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(GridLayout, StoredValuesAreTakenOnlyWhenTheyFit) {
  MakeGrid({"A", "B", "C"});
  const struct {
    const char* Name;
    const char* Ini;
    std::vector<int> Positions;
    std::vector<int> Widths;
    std::vector<TSortKind> Kinds;
  } cases[] = {
      {"a permutation", "[Positions]\nColumn0=2\nColumn1=0\nColumn2=1\n", {2, 0, 1}, {80, 80, 80}, {}},
      {"in hexadecimal", "[Positions]\nColumn0=0x1\nColumn1=0x0\nColumn2=0x2\n", {1, 0, 2}, {80, 80, 80}, {}},
      {"no positions stored: each column at its index", "", {0, 1, 2}, {80, 80, 80}, {}},
      {"a repeated position", "[Positions]\nColumn0=0\nColumn1=0\nColumn2=1\n", {1, 2, 0}, {80, 80, 80}, {}},
      {"a position out of range", "[Positions]\nColumn0=0\nColumn1=1\nColumn2=3\n", {1, 2, 0}, {80, 80, 80}, {}},
      {"a negative position", "[Positions]\nColumn0=-1\nColumn1=0\nColumn2=1\n", {1, 2, 0}, {80, 80, 80}, {}},
      {"widths in and out of range",
       "[Columns Sizes]\nColumn0=0\nColumn1=100001\nColumn2=100000\n",
       {0, 1, 2},
       {80, 80, 100000},
       {}},
      // 1 is taken, and the column holds it at its MinWidth.
      {"a width of 1 and one no number", "[Columns Sizes]\nColumn0=1\nColumn1=wide\n", {0, 1, 2}, {8, 80, 80}, {}},
      {"sort kinds match exactly",
       "[Columns Sort Kind]\nColumn0=Ascending\nColumn1=ascending\nColumn2=Descending\n",
       {0, 1, 2},
       {80, 80, 80},
       {skAscending, skDescending, skDescending}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TGsColumns* columns = grid_->Columns();
    for (int i = 0; i < 3; ++i) columns->GetItem(i)->SetWidth(80);
    // Current display order C, A, B: positions 1, 2, 0.
    columns->ChangePosition(columns->GetItem(2)->Position(), 0);
    columns->ChangePosition(columns->GetItem(0)->Position(), 1);
    WriteAll(dir_ / "l.ini", c.Ini);
    grid_->LoadFromIni(dir_ / "l.ini", "");
    std::vector<int> positions, widths;
    std::vector<TSortKind> kinds;
    for (int i = 0; i < 3; ++i) {
      positions.push_back(columns->GetItem(i)->Position());
      widths.push_back(columns->GetItem(i)->Width());
      kinds.push_back(columns->GetItem(i)->SortKind());
    }
    EXPECT_EQ(positions, c.Positions);
    EXPECT_EQ(widths, c.Widths);
    if (!c.Kinds.empty()) {
      EXPECT_EQ(kinds, c.Kinds);
    }
    // Every column is still in the display order once.
    std::vector<TGsCustomColumn*> order = columns->PositionItems();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(order.size(), 3u);
  }
}

TEST_F(GridLayout, AnIniFileOverTheLimitFailsAndChangesNothing) {
  Arrange();
  const std::vector<TState> arranged = State();
  const std::string path = dir_ / "big.ini";
  WriteAll(path, "[Positions]\nColumn0=0\n");
  ASSERT_EQ(::truncate(path.c_str(), TGsCustomGridControl::MaxLoadBytes + 1), 0);
  EXPECT_THROW(grid_->LoadFromIni(path, ""), EInOutError);
  EXPECT_EQ(State(), arranged);
}

}  // namespace
