// TRegistry over its one ini file (key paths, subkeys, typed values) and TRegistryIniFile's ini view of a key.
#include "platform/rtl/Registry.h"

#include <cstdlib>

#include "platform/rtl/IniData.h"

using rtl_detail::IniData;

namespace {

constexpr std::size_t MaxRegistryBytes = 16 * 1024 * 1024;

String RootName(HKEY key) {
    switch (key) {
        case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
        case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
        case HKEY_USERS: return "HKEY_USERS";
        case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
        default: return "HKEY_CURRENT_USER";
    }
}

// "a\\b\" and "a/b" are both "a\b": separators are folded, empty parts dropped.
String NormalisePath(const String& path) {
    String out, part;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const char c = i < path.size() ? path[i] : '\\';
        if (c == '\\' || c == '/') {
            if (!part.empty()) out += (out.empty() ? "" : "\\") + part;
            part.clear();
        } else {
            part += c;
        }
    }
    return out;
}

bool StartsWithNoCase(const String& s, const String& prefix) {
    return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

IniData Load() {
    IniData data;
    data.Parse(rtl_detail::ReadTextFile(TRegistry::StoreFileName(), MaxRegistryBytes));
    return data;
}

void Store(const IniData& data) {
    const String file = TRegistry::StoreFileName();
    if (!ForceDirectories(ExtractFileDir(file)) || !rtl_detail::ReplaceFile(file, data.Serialize()))
        throw ERegistryException(Format("Failed to set data for '%s'", file));
}

}  // namespace

String TRegistry::StoreFileName() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    String base = config && *config == '/' ? String(config) : String();
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        base = String(home && *home ? home : "/tmp") + "/.config";
    }
    return IncludeTrailingPathDelimiter(base) + "Brelmont/Trovix/Registry.ini";
}

void TRegistry::SetRootKey(HKEY Value) {
    CloseKey();
    rootKey_ = Value;
}

String TRegistry::Resolve(const String& Key) const {
    if (!Key.empty() && (Key[0] == '\\' || Key[0] == '/')) return NormalisePath(Key);
    return NormalisePath(currentPath_ + "\\" + Key);
}

String TRegistry::Section(const String& path) const {
    return path.empty() ? RootName(rootKey_) : RootName(rootKey_) + "\\" + path;
}

bool TRegistry::PathExists(const String& path) const {
    if (path.empty()) return true;
    const IniData data = Load();
    const String section = Section(path);
    for (const String& s : data.Sections())
        if (AnsiSameText(s, section) || StartsWithNoCase(s, section + "\\")) return true;
    return false;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
    const String path = Resolve(Key);
    if (!PathExists(path)) {
        if (!CanCreate) return false;
        IniData data = Load();
        data.AddSection(Section(path));
        Store(data);
    }
    currentPath_ = path;
    open_ = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) { return OpenKey(Key, false); }

void TRegistry::CloseKey() {
    currentPath_.clear();
    open_ = false;
}

bool TRegistry::CreateKey(const String& Key) {
    const String path = Resolve(Key);
    if (path.empty()) return false;
    if (PathExists(path)) return true;
    IniData data = Load();
    data.AddSection(Section(path));
    Store(data);
    return true;
}

bool TRegistry::DeleteKey(const String& Key) {
    const String path = Resolve(Key);
    if (path.empty() || !PathExists(path)) return false;
    IniData data = Load();
    const String section = Section(path);
    for (const String& s : data.Sections())
        if (AnsiSameText(s, section) || StartsWithNoCase(s, section + "\\")) data.EraseSection(s);
    Store(data);
    return true;
}

bool TRegistry::KeyExists(const String& Key) { return PathExists(Resolve(Key)); }

bool TRegistry::HasSubKeys() {
    TStringList names;
    GetKeyNames(&names);
    return names.Count() > 0;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
    const String prefix = Section(currentPath_) + "\\";
    TStringList names;
    for (const String& s : Load().Sections()) {
        if (!StartsWithNoCase(s, prefix)) continue;
        const String rest = s.substr(prefix.size());
        const String child = rest.substr(0, rest.find('\\'));
        if (!child.empty() && names.IndexOf(child) < 0) names.Add(child);
    }
    Strings->Assign(&names);
}

bool TRegistry::ValueExists(const String& Name) {
    String value;
    return open_ && Load().Read(Section(currentPath_), Name, value);
}

void TRegistry::GetValueNames(TStrings* Strings) {
    TStringList names;
    if (open_)
        for (const String& k : Load().Keys(Section(currentPath_))) names.Add(k);
    Strings->Assign(&names);
}

bool TRegistry::DeleteValue(const String& Name) {
    if (!ValueExists(Name)) return false;
    IniData data = Load();
    data.DeleteKey(Section(currentPath_), Name);
    Store(data);
    return true;
}

String TRegistry::ReadString(const String& Name) {
    String value;
    if (!open_ || !Load().Read(Section(currentPath_), Name, value)) return String();
    return value;
}

void TRegistry::WriteString(const String& Name, const String& Value) {
    if (!open_) throw ERegistryException(Format("Failed to set data for '%s'", Name));
    // One line per value: a line break would end the entry early.
    if (Value.find_first_of("\r\n") != String::npos)
        throw ERegistryException(Format("Failed to set data for '%s'", Name));
    IniData data = Load();
    data.Write(Section(currentPath_), Name, Value);
    Store(data);
}

Integer TRegistry::ReadInteger(const String& Name) {
    Integer value = 0;
    if (!ValueExists(Name) || !TryStrToInt(ReadString(Name), value))
        throw ERegistryException(Format("Invalid data type for '%s'", Name));
    return value;
}

void TRegistry::WriteInteger(const String& Name, Integer Value) { WriteString(Name, IntToStr(Value)); }

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(const String& Name) {
    double value = 0;
    if (!ValueExists(Name) || !TextToFloat(ReadString(Name), value, TFormatSettings::Invariant()))
        throw ERegistryException(Format("Invalid data type for '%s'", Name));
    return value;
}

void TRegistry::WriteFloat(const String& Name, double Value) {
    WriteString(Name, FloatToStrF(Value, ffGeneral, 17, 0, TFormatSettings::Invariant()));
}

// ---- TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const String& FileName) : TCustomIniFile(FileName) {}

bool TRegistryIniFile::Open(const String& Section, bool CanCreate) {
    return registry_.OpenKey("\\" + FileName() + "\\" + Section, CanCreate);
}

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
    if (!Open(Section, false) || !registry_.ValueExists(Ident)) return Default;
    return registry_.ReadString(Ident);
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
    if (!Open(Section, true)) throw ERegistryException(Format("Failed to set data for '%s'", Ident));
    registry_.WriteString(Ident, Value);
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
    if (Open(Section, false)) {
        registry_.GetValueNames(Strings);
    } else {
        Strings->Clear();
    }
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
    if (registry_.OpenKey("\\" + FileName(), false)) {
        registry_.GetKeyNames(Strings);
    } else {
        Strings->Clear();
    }
}

void TRegistryIniFile::ReadSectionValues(const String& Section, TStrings* Strings) {
    TStringList names, lines;
    ReadSection(Section, &names);
    for (int i = 0; i < names.Count(); ++i) lines.Add(names[i] + "=" + registry_.ReadString(names[i]));
    Strings->Assign(&lines);
}

void TRegistryIniFile::EraseSection(const String& Section) { registry_.DeleteKey("\\" + FileName() + "\\" + Section); }

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) {
    if (Open(Section, false)) registry_.DeleteValue(Ident);
}
