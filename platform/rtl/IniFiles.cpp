// The ini-file classes over the IniData text model: TIniFile reads the file for every call and rewrites it for
// every change; TMemIniFile keeps it in memory until UpdateFile.
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/IniData.h"
#include "platform/rtl/UpdateScope.h"

using rtl_detail::IniData;

namespace {

// Settings files are small; anything far bigger is not one.
constexpr std::size_t MaxIniBytes = 16 * 1024 * 1024;

void Fill(TStrings* Strings, const std::vector<String>& lines) {
    WithinUpdate(*Strings, [&] {
        Strings->Clear();
        for (const String& s : lines) Strings->Add(s);
    });
}

std::vector<String> ValueLines(const IniData& data, const String& section) {
    std::vector<String> lines;
    for (auto& [key, value] : data.Entries(section)) lines.push_back(key + "=" + value);
    return lines;
}

IniData ParseFile(const String& fileName) {
    IniData data;
    data.Parse(rtl_detail::ReadTextFile(fileName, MaxIniBytes));
    return data;
}

void WriteFile(const String& fileName, const IniData& data) {
    if (!rtl_detail::ReplaceFile(fileName, data.Serialize()))
        throw EIniFileException(Format("Unable to write to %s", fileName));
}

// A write through to the file as the private-profile functions make it: read, change and replace under the
// folder's lock, so two writers never lose each other's keys. `change` answers false when nothing changed.
template <class Change>
void ChangeFile(const String& fileName, Change change) {
    const KxFolderLock lock(fileName);
    IniData data = ParseFile(fileName);
    if (!change(data)) return;
    if (!rtl_detail::ReplaceFile(lock, fileName, data.Serialize()))
        throw EIniFileException(Format("Unable to write to %s", fileName));
}

}  // namespace

// ---- TCustomIniFile

bool TCustomIniFile::SectionExists(const String& Section) {
    TStringList keys;
    ReadSection(Section, &keys);
    if (keys.Count() > 0) return true;
    TStringList sections;
    ReadSections(&sections);
    return sections.IndexOf(Section) >= 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default) {
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) {
    return StrToFloatDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Ident, TDateTime Default) {
    TDateTime value = Default;
    return TryStrToDateTime(ReadString(Section, Ident, ""), value, FormatSettings) ? value : Default;
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Ident, TDateTime Value) {
    WriteString(Section, Ident, DateTimeToStr(Value));
}

// ---- TMemIniFile

TMemIniFile::TMemIniFile(const String& FileName)
    : TCustomIniFile(FileName), data_(std::make_unique<IniData>()), target_(FileName) {
    Load();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Load() { *data_ = ParseFile(target_); }

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    String value;
    return data_->Read(Section, Ident, value) ? value : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    data_->Write(Section, Ident, Value);
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) { Fill(Strings, data_->Keys(Section)); }

void TMemIniFile::ReadSections(TStrings* Strings) { Fill(Strings, data_->Sections()); }

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
    Fill(Strings, ValueLines(*data_, Section));
}

void TMemIniFile::EraseSection(const String& Section) { data_->EraseSection(Section); }

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) { data_->DeleteKey(Section, Ident); }

void TMemIniFile::UpdateFile() { WriteFile(target_, *data_); }

void TMemIniFile::Rename(const String& FileName, bool Reload) {
    target_ = FileName;
    if (Reload) Load();
}

void TMemIniFile::Clear() { data_->Clear(); }

void TMemIniFile::GetStrings(TStrings* List) { List->SetText(data_->Serialize()); }

void TMemIniFile::SetStrings(TStrings* List) { data_->Parse(List->Text()); }

// ---- TIniFile

TIniFile::TIniFile(const String& FileName) : TCustomIniFile(FileName) {}

TIniFile::~TIniFile() = default;

IniData TIniFile::Load() const { return ParseFile(FileName()); }

String TIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    String value;
    return Load().Read(Section, Ident, value) ? value : Default;
}

void TIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    ChangeFile(FileName(), [&](IniData& data) {
        data.Write(Section, Ident, Value);
        return true;
    });
}

void TIniFile::ReadSection(const String& Section, TStrings* Strings) { Fill(Strings, Load().Keys(Section)); }

void TIniFile::ReadSections(TStrings* Strings) { Fill(Strings, Load().Sections()); }

void TIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
    Fill(Strings, ValueLines(Load(), Section));
}

void TIniFile::EraseSection(const String& Section) {
    ChangeFile(FileName(), [&](IniData& data) {
        if (!data.SectionExists(Section)) return false;
        data.EraseSection(Section);
        return true;
    });
}

void TIniFile::DeleteKey(const String& Section, const String& Ident) {
    ChangeFile(FileName(), [&](IniData& data) {
        String old;
        if (!data.Read(Section, Ident, old)) return false;
        data.DeleteKey(Section, Ident);
        return true;
    });
}
