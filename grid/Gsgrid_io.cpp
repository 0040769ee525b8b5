// Save and load: the delimited text of a stream, separated-values text files and the column layout in an ini
// file or the registry. The text formats are read by other programs, so their bytes (CR LF line ends included)
// stay as those programs expect them; everything read is bounded and damaged input loads what it can.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "grid/Gsgrid.h"
#include "grid/GsgridInternal.h"
#include "util/Kxutils_fd.h"
#include "util/Kxutils_utf8.h"

namespace gsgrid_detail {

void AppendUtf16(String& Out, char32_t C, bool BigEndian) {
  auto unit = [&](char32_t u) {
    const char high = static_cast<char>((u >> 8) & 0xFF), low = static_cast<char>(u & 0xFF);
    Out += BigEndian ? high : low;
    Out += BigEndian ? low : high;
  };
  if (C >= 0x10000) {
    unit(0xD800 + ((C - 0x10000) >> 10));
    unit(0xDC00 + ((C - 0x10000) & 0x3FF));
  } else {
    unit(C);
  }
}

void RaiseTooLarge(const String& FileName, Int64 Size, Int64 Limit) {
  const String what = FileName.empty() ? String("The stream") : "The file \"" + FileName + "\"";
  const String message =
      what + " is too large to load into the grid (" + IntToStr(Size) + " bytes; at most " + IntToStr(Limit) + ")";
  if (FileName.empty()) throw EReadError(message);
  throw EInOutError(message);
}

void RaiseTooManyRows(const String& FileName, int Limit) {
  const String what = FileName.empty() ? String("The stream") : "The file \"" + FileName + "\"";
  const String message = what + " holds more than " + IntToStr(Limit) + " rows, more than the grid loads";
  if (FileName.empty()) throw EReadError(message);
  throw EInOutError(message);
}

String ReadWholeFile(const String& FileName, Int64 Limit) {
  String bytes;
  if (KxReadRegularFile(FileName, Limit, bytes)) return bytes;
  const int error = errno;
  if (error == EFBIG) {
    // Past the limit by its size or while it was read (it grew): at least one byte more than the limit.
    struct stat st {};
    const Int64 size = ::stat(FileName.c_str(), &st) == 0 ? static_cast<Int64>(st.st_size) : 0;
    RaiseTooLarge(FileName, std::max(size, Limit + 1), Limit);
  }
  if (error == EISDIR || error == EINVAL) throw EInOutError("\"" + FileName + "\" is not a file the grid can load");
  RaiseInOutError(error);
}

void WriteWholeFile(const String& FileName, const String& Bytes) {
  // A pipe, device or folder of that name is another program's, never replaced by a file of rows (a pipe would
  // also wait for a reader for ever if it were written to).
  struct stat st {};
  if (::stat(FileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw EInOutError("\"" + FileName + "\" is not a file the grid can save to");
  // The file is the user's, wherever they chose to put it: it gets the mode their other new files get (one it
  // replaces keeps its own), and no lock file of the program's saves is made beside it.
  KxSaveOptions options;
  options.keepPermissions = true;
  options.usersFile = true;
  KxSafeSave save(FileName, options);
  if (!save.Write(Bytes) || !save.Commit()) RaiseInOutError(save.Error() != 0 ? save.Error() : EIO);
}

}  // namespace gsgrid_detail

using namespace gsgrid_detail;

namespace {

// Holds repainting back for a bulk change and lets it go on every way out.
class TUpdateScope {
 public:
  explicit TUpdateScope(TGsCustomGridControl* Grid) : grid_(Grid) { grid_->BeginUpdate(); }
  ~TUpdateScope() { grid_->EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TGsCustomGridControl* grid_;
};

String ColumnKey(int Index) { return "Column" + IntToStr(Index); }

}  // namespace

// ---- Delimited text ------------------------------------------------------------------------------------------

String TGsCustomGridControl::GetTextStr(char Delimiter) {
  const int rows = GetRowCount();
  const int cols = columns_->GetCount();
  // A line break inside a cell is marked with '%' so that the reader can tell it from the end of a row.
  auto marked = [](const String& text) {
    std::size_t breaks = 0;
    for (std::size_t at = text.find("\r\n"); at != String::npos; at = text.find("\r\n", at + 2)) ++breaks;
    return breaks;
  };
  std::vector<String> texts;
  texts.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  std::size_t length = 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      texts.push_back(GetCells(c, r));
      length += texts.back().size() + marked(texts.back()) + (c < cols - 1 ? 1 : 0);
    }
    if (cols > 0 && r < rows - 1) length += 3;
  }
  String result;
  result.reserve(length);
  result += Delimiter;
  std::size_t k = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const String& text = texts[k++];
      std::size_t from = 0;
      for (std::size_t at = text.find("\r\n"); at != String::npos; at = text.find("\r\n", from)) {
        result.append(text, from, at - from);
        result += "%\r\n";
        from = at + 2;
      }
      result.append(text, from, String::npos);
      if (c < cols - 1) result += Delimiter;
    }
    if (cols > 0 && r < rows - 1) {
      result += Delimiter;
      result += "\r\n";
    }
  }
  return result;
}

void TGsCustomGridControl::SetTextStr(const String& Value, char Delimiter) {
  TUpdateScope update(this);
  ClearRows();
  if (Value.empty()) return;
  bool newRow = true;
  int row = -1;
  int col = 0;
  std::size_t pos = 0;
  for (;;) {
    std::size_t end = Value.find(Delimiter, pos);
    if (end == String::npos) end = Value.size();
    String text;
    text.reserve(end - pos);
    for (std::size_t i = pos; i < end; ++i) {
      if (Value[i] == '%' && i + 3 <= end && Value.compare(i, 3, "%\r\n") == 0) {
        text += "\r\n";
        i += 2;
      } else {
        text += Value[i];
      }
    }
    if (newRow) {
      newRow = false;
      AddRow(1);
      ++row;
      col = 0;
    } else {
      ++col;
    }
    SetCells(col, row, text);
    if (end >= Value.size()) break;
    pos = end + 1;
    if (Value.compare(pos, 2, "\r\n") == 0) {
      newRow = true;
      pos += 2;
    }
  }
}

void TGsCustomGridControl::SaveToStream(TStream* Stream, char Delimiter) {
  const String text = GetTextStr(Delimiter);
  Stream->WriteBuffer(text.data(), static_cast<Int64>(text.size()));
}

void TGsCustomGridControl::LoadFromStream(TStream* Stream) {
  const Int64 size = Stream->Size();
  const Int64 position = Stream->Position();
  if (size == 1 || position >= size) return;
  if (size - position > MaxLoadBytes) RaiseTooLarge("", size - position, MaxLoadBytes);
  TUpdateScope update(this);
  String bytes(static_cast<std::size_t>(size - position), '\0');
  Stream->ReadBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
  std::size_t rowEnds = 0;
  for (std::size_t at = bytes.find("\r\n"); at != String::npos; at = bytes.find("\r\n", at + 2)) ++rowEnds;
  if (rowEnds > static_cast<std::size_t>(MaxLoadRows)) RaiseTooManyRows("", MaxLoadRows);
  SetTextStr(bytes.substr(1), bytes[0]);
}

// ---- Separated-values text files -----------------------------------------------------------------------------

void TGsCustomGridControl::SaveToTextFile(const String& FileName, char16_t Separator, char16_t LineBreakChar,
                                          TEncodingKind Encoding) {
  // ekUnicode and ekUnicodeBigEndian write 16-bit units after their byte-order mark.
  const bool wide = Encoding != ekAnsi;
  const bool bigEndian = Encoding == ekUnicodeBigEndian;
  String out;
  auto put = [&](char32_t c) {
    if (wide) {
      AppendUtf16(out, c, bigEndian);
    } else {
      KxAppendUtf8(out, c);
    }
  };
  if (wide) put(0xFEFF);
  const int rows = GetRowCount();
  const int cols = columns_->GetCount();
  std::u32string field;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (c > 0) put(Separator);
      field.clear();
      bool quote = false;
      ForEachUtf8(GetCells(c, r), [&](char32_t ch) {
        if (ch == Separator || ch == U'"') quote = true;
        if (ch == U'\r') {
          field += LineBreakChar;
        } else if (ch == U'"') {
          field += U"\"\"";
        } else if (ch != U'\n') {
          field += ch;
        }
      });
      if (quote) put(U'"');
      for (char32_t ch : field) put(ch);
      if (quote) put(U'"');
    }
    put(U'\r');
    put(U'\n');
  }
  WriteWholeFile(FileName, out);
}

void TGsCustomGridControl::LoadFromTextFile(const String& FileName, char16_t Separator, char16_t LineBreakChar) {
  // The file is read whole before the rows go: a file that cannot be read leaves the grid as it was.
  const String bytes = ReadWholeFile(FileName, MaxLoadBytes);
  const bool wide =
      bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
  const bool bigEndian = wide && bytes[0] == '\xFE';
  std::size_t lineEnds = 0;
  if (wide) {
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      lineEnds += bytes[i + (bigEndian ? 1 : 0)] == '\n' && bytes[i + (bigEndian ? 0 : 1)] == 0;
  } else {
    lineEnds = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  }
  if (lineEnds > static_cast<std::size_t>(MaxLoadRows)) RaiseTooManyRows(FileName, MaxLoadRows);
  // Adding rows one at a time outside an update costs time in proportion to the rows already there, which makes
  // a file of many thousand lines take minutes; the update makes it one repaint at the end.
  TUpdateScope update(this);
  ClearRows();
  int row = -1;
  int col = -1;
  int quotes = 0;
  bool newRow = true;
  String text;
  auto complete = [&](bool lineEnd) {
    quotes = 0;
    if (newRow) {
      newRow = false;
      AddRow(1);
      ++row;
      col = -1;
    }
    ++col;
    SetCells(col, row, text);
    DoLoadProgress(col, row);
    text.clear();
    if (lineEnd) newRow = true;
  };
  auto each = [&](char32_t c) {
    if (c == Separator) {
      if (quotes % 2 == 0) {
        complete(false);
      } else {
        KxAppendUtf8(text, c);
      }
    } else if (c == LineBreakChar) {
      text += "\r\n";
    } else if (c == U'"') {
      ++quotes;
      if (quotes % 2 == 1 && (!text.empty() || quotes == 3)) text += '"';
    } else if (c == U'\r') {
    } else if (c == U'\n') {
      complete(true);
    } else {
      KxAppendUtf8(text, c);
    }
  };
  const std::string_view all(bytes);
  if (wide) {
    ForEachUtf16(all.substr(2), bigEndian, each);
  } else {
    ForEachUtf8(all, each);
  }
  if (!text.empty()) complete(false);
}

// ---- Column layout -------------------------------------------------------------------------------------------

void TGsCustomGridControl::SaveToIniFile(const String& /*FileName*/, TCustomIniFile* IniFile, const String& Section) {
  const int count = columns_->GetCount();
  IniFile->WriteInteger("Common" + Section, "ColumnsCount", count);
  for (int i = 0; i < count; ++i) {
    TGsCustomColumn* column = columns_->GetItem(i);
    const String key = ColumnKey(i);
    IniFile->WriteString("Columns Sort Kind" + Section, key,
                         column->SortKind() == skAscending ? "Ascending" : "Descending");
    IniFile->WriteBool("Visible Columns" + Section, key, column->Visible());
    IniFile->WriteBool("Sorted" + Section, key, column->Sorted());
    IniFile->WriteInteger("Positions" + Section, key, column->Position());
    IniFile->WriteInteger("Columns Sizes" + Section, key, column->Width());
  }
  IniFile->UpdateFile();
}

void TGsCustomGridControl::LoadFromIniFile(const String& /*FileName*/, TCustomIniFile* IniFile, const String& Section) {
  // Widths outside this range come from a damaged or foreign file; the column keeps its own.
  constexpr int MinStoredWidth = 1;
  constexpr int MaxStoredWidth = 100000;
  struct TStored {
    bool Ascending;
    bool Visible;
    bool Sorted;
    int Position;
    int Width;
  };
  const int count = columns_->GetCount();
  std::vector<TStored> stored;
  stored.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    TGsCustomColumn* column = columns_->GetItem(i);
    const String key = ColumnKey(i);
    stored.push_back(TStored{IniFile->ReadString("Columns Sort Kind" + Section, key, "Ascending") == "Ascending",
                             IniFile->ReadBool("Visible Columns" + Section, key, true),
                             IniFile->ReadBool("Sorted" + Section, key, false),
                             IniFile->ReadInteger("Positions" + Section, key, i),
                             IniFile->ReadInteger("Columns Sizes" + Section, key, column->Width())});
  }
  // Stored positions are taken only as a whole and only when each names one place of its own: a repeated or
  // out-of-range position would drop a column from the display order.
  std::vector<bool> taken(static_cast<std::size_t>(count), false);
  bool permutation = true;
  for (const TStored& s : stored) {
    if (s.Position < 0 || s.Position >= count || taken[static_cast<std::size_t>(s.Position)]) {
      permutation = false;
      break;
    }
    taken[static_cast<std::size_t>(s.Position)] = true;
  }
  for (int i = 0; i < count; ++i) {
    TGsCustomColumn* column = columns_->GetItem(i);
    const TStored& s = stored[static_cast<std::size_t>(i)];
    column->SetSortKind(s.Ascending ? skAscending : skDescending);
    column->SetVisible(s.Visible);
    column->SetSorted(s.Sorted);
    if (s.Width >= MinStoredWidth && s.Width <= MaxStoredWidth) column->SetWidth(s.Width);
  }
  // The display order changes in one step, so no column is ever missing from it in between.
  if (permutation) {
    for (int i = 0; i < count; ++i)
      columns_->SetPositionItem(stored[static_cast<std::size_t>(i)].Position, columns_->GetItem(i));
  }
  columns_->UpdateColumns(true);
}

void TGsCustomGridControl::SaveToIni(const String& FileName, const String& Section) {
  TMemIniFile ini(FileName);
  SaveToIniFile(FileName, &ini, Section);
}

void TGsCustomGridControl::LoadFromIni(const String& FileName, const String& Section) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) == 0 && st.st_size > MaxLoadBytes)
    RaiseTooLarge(FileName, st.st_size, MaxLoadBytes);
  TMemIniFile ini(FileName);
  LoadFromIniFile(FileName, &ini, Section);
}

void TGsCustomGridControl::SaveToRegistry(const String& Key, const String& Section, HKEY RootKey) {
  TRegistryIniFile registry(Key);
  registry.RegIniFile()->SetRootKey(RootKey);
  SaveToIniFile(Key, &registry, Section);
}

void TGsCustomGridControl::LoadFromRegistry(const String& Key, const String& Section, HKEY RootKey) {
  TRegistryIniFile registry(Key);
  registry.RegIniFile()->SetRootKey(RootKey);
  LoadFromIniFile(Key, &registry, Section);
}
