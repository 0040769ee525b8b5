// TStrings: what every string list does on top of Count/Strings/Insert/Delete.
#include "platform/rtl/Classes.h"
#include "platform/rtl/UpdateScope.h"

void TStrings::SetStrings(int Index, const String& S) {
    TObject* object = Objects(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

TObject* TStrings::Objects(int /*Index*/) const { return nullptr; }

void TStrings::SetObjects(int /*Index*/, TObject* /*AObject*/) {}

int TStrings::Add(const String& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
    const int index = Add(S);
    SetObjects(index, AObject);
    return index;
}

void TStrings::AddStrings(TStrings* Strings) {
    WithinUpdate(*this, [&] {
        for (int i = 0; i < Strings->Count(); ++i) AddObject(Strings->Strings(i), Strings->Objects(i));
    });
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
    Insert(Index, S);
    SetObjects(Index, AObject);
}

void TStrings::Exchange(int Index1, int Index2) {
    const String s1 = Strings(Index1);
    TObject* o1 = Objects(Index1);
    SetStrings(Index1, Strings(Index2));
    SetObjects(Index1, Objects(Index2));
    SetStrings(Index2, s1);
    SetObjects(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    const String s = Strings(CurIndex);
    TObject* o = Objects(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

int TStrings::IndexOf(const String& S) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Strings(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const String& Name) const {
    for (int i = 0; i < Count(); ++i) {
        const String line = Strings(i);
        const std::size_t at = line.find(nameValueSeparator_);
        if (at != String::npos && CompareStrings(line.substr(0, at), Name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (Objects(i) == AObject) return i;
    return -1;
}

bool TStrings::Equals(TStrings* Strings) const {
    if (Strings->Count() != Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (this->Strings(i) != Strings->Strings(i)) return false;
    return true;
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* source = dynamic_cast<TStrings*>(Source)) {
        if (source == this) return;
        WithinUpdate(*this, [&] {
            Clear();
            lineBreak_ = source->lineBreak_;
            delimiter_ = source->delimiter_;
            quoteChar_ = source->quoteChar_;
            nameValueSeparator_ = source->nameValueSeparator_;
            strictDelimiter_ = source->strictDelimiter_;
            AddStrings(source);
        });
        return;
    }
    TPersistent::Assign(Source);
}

String TStrings::Names(int Index) const {
    const String line = Strings(Index);
    const std::size_t at = line.find(nameValueSeparator_);
    return at == String::npos ? String() : line.substr(0, at);
}

String TStrings::Values(const String& Name) const {
    const int i = IndexOfName(Name);
    return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
    int i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const String line = Name + nameValueSeparator_ + Value;
    if (i < 0) {
        Add(line);
    } else {
        SetStrings(i, line);
    }
}

String TStrings::ValueFromIndex(int Index) const {
    const String line = Strings(Index);
    const std::size_t at = line.find(nameValueSeparator_);
    return at == String::npos ? String() : line.substr(at + 1);
}

String TStrings::Text() const {
    String text;
    for (int i = 0; i < Count(); ++i) text += Strings(i) + lineBreak_;
    return text;
}

void TStrings::SetText(const String& Value) {
    WithinUpdate(*this, [&] {
        Clear();
        std::size_t start = 0;
        while (start < Value.size()) {
            std::size_t end = start;
            while (end < Value.size() && Value[end] != '\n' && Value[end] != '\r') ++end;
            Add(Value.substr(start, end - start));
            if (end < Value.size() && Value[end] == '\r') ++end;
            if (end < Value.size() && Value[end] == '\n') ++end;
            start = end;
        }
    });
}

String TStrings::DelimitedText() const {
    String text;
    for (int i = 0; i < Count(); ++i) {
        const String s = Strings(i);
        bool quote = s.empty() && Count() == 1;
        for (char c : s)
            if (c == delimiter_ || c == quoteChar_ || (!strictDelimiter_ && static_cast<unsigned char>(c) <= ' '))
                quote = true;
        if (quote) {
            String quoted(1, quoteChar_);
            for (char c : s) {
                quoted += c;
                if (c == quoteChar_) quoted += c;
            }
            quoted += quoteChar_;
            text += quoted;
        } else {
            text += s;
        }
        if (i + 1 < Count()) text += delimiter_;
    }
    return text;
}

void TStrings::SetDelimitedText(const String& Value) {
    auto blank = [this](char c) { return !strictDelimiter_ && c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    WithinUpdate(*this, [&] {
        Clear();
        std::size_t p = 0;
        const std::size_t n = Value.size();
        while (p < n && blank(Value[p])) ++p;
        while (p < n) {
            String item;
            if (Value[p] == quoteChar_) {
                // Quoted: a doubled quote stands for one; the item ends at the lone closing quote.
                ++p;
                while (p < n) {
                    if (Value[p] == quoteChar_) {
                        if (p + 1 < n && Value[p + 1] == quoteChar_) {
                            item += quoteChar_;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    item += Value[p++];
                }
            } else {
                const std::size_t start = p;
                while (p < n && Value[p] != delimiter_ && !blank(Value[p])) ++p;
                item = Value.substr(start, p - start);
            }
            Add(item);
            while (p < n && blank(Value[p])) ++p;
            if (p < n && Value[p] == delimiter_) {
                if (p + 1 == n) Add("");
                ++p;
                while (p < n && blank(Value[p])) ++p;
            }
        }
    });
}

String TStrings::CommaText() const {
    TStringList copy;
    copy.SetDelimiter(',');
    copy.SetQuoteChar('"');
    copy.SetStrictDelimiter(false);
    for (int i = 0; i < Count(); ++i) copy.Add(Strings(i));
    return copy.DelimitedText();
}

void TStrings::SetCommaText(const String& Value) {
    const char delimiter = delimiter_, quote = quoteChar_;
    const bool strict = strictDelimiter_;
    delimiter_ = ',';
    quoteChar_ = '"';
    strictDelimiter_ = false;
    try {
        SetDelimitedText(Value);
    } catch (...) {
        delimiter_ = delimiter, quoteChar_ = quote, strictDelimiter_ = strict;
        throw;
    }
    delimiter_ = delimiter, quoteChar_ = quote, strictDelimiter_ = strict;
}

void TStrings::LoadFromFile(const String& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TStrings::SaveToFile(const String& FileName) {
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
}

void TStrings::LoadFromStream(TStream* Stream) {
    String data;
    char buffer[64 * 1024];
    for (Int64 n; (n = Stream->Read(buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<std::size_t>(n));
    // A UTF-8 byte-order mark is not part of the first line.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
    SetText(data);
}

void TStrings::SaveToStream(TStream* Stream) {
    const String text = Text();
    Stream->WriteBuffer(text.data(), static_cast<Int64>(text.size()));
}

void TStrings::BeginUpdate() {
    // The state change is announced while the count is still zero, so OnChanging fires once.
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}
