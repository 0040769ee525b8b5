// Ini files with the private-profile rules: sections and keys match without regard to case, order is
// kept, values come back as written (a line break in a value is written as a space), integers may be
// written "0x1F", booleans are "1"/"0", LF and CR LF both end a line, and a missing file reads as empty.
// Files are written with LF.
#pragma once

#include <memory>

#include "platform/rtl/Classes.h"

namespace rtl_detail {
class IniData;
}

TROVIX_EXCEPTION(EIniFileException, Exception);

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(const String& FileName) : fileName_(FileName) {}

    const String& FileName() const { return fileName_; }

    virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    // The keys of a section, in file order.
    virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
    virtual void ReadSections(TStrings* Strings) = 0;
    // "key=value" lines of a section.
    virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
    virtual void EraseSection(const String& Section) = 0;
    virtual void DeleteKey(const String& Section, const String& Ident) = 0;
    // Writes pending changes to the file.
    virtual void UpdateFile() = 0;
    virtual bool SectionExists(const String& Section);
    virtual bool ValueExists(const String& Section, const String& Ident);

    // Decimal, or hexadecimal after "0x" (or any prefix StrToInt takes); Default for anything else.
    Integer ReadInteger(const String& Section, const String& Ident, Integer Default);
    void WriteInteger(const String& Section, const String& Ident, Integer Value);
    // Any non-zero integer is true; written as "1"/"0".
    bool ReadBool(const String& Section, const String& Ident, bool Default);
    void WriteBool(const String& Section, const String& Ident, bool Value);
    double ReadFloat(const String& Section, const String& Ident, double Default);
    void WriteFloat(const String& Section, const String& Ident, double Value);
    TDateTime ReadDateTime(const String& Section, const String& Ident, TDateTime Default);
    void WriteDateTime(const String& Section, const String& Ident, TDateTime Value);

private:
    String fileName_;
};

// Keeps the whole file in memory: reads it once at creation, writes it on UpdateFile only.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const String& FileName);
    ~TMemIniFile() override;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    // Raises EIniFileException "Unable to write to <file>" when the file cannot be replaced.
    void UpdateFile() override;

    // Drops everything and re-reads the file.
    void Rename(const String& FileName, bool Reload);
    void Clear();
    void GetStrings(TStrings* List);
    void SetStrings(TStrings* List);

private:
    void Load();
    std::unique_ptr<rtl_detail::IniData> data_;
    String target_;
};

// Reads the file at every call and writes every change through at once, as the private-profile
// functions do: each change re-reads, changes and replaces the file under an advisory lock on its folder.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const String& FileName);
    ~TIniFile() override;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    // Raises EIniFileException "Unable to write to <file>" when the file cannot be written.
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    void UpdateFile() override {}

private:
    rtl_detail::IniData Load() const;
};
