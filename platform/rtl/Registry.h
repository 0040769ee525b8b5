// A registry for the parts that keep settings there: keys and values live in one ini file,
// $XDG_CONFIG_HOME/Brelmont/Trovix/Registry.ini (default ~/.config), one section per key path
// ("HKEY_CURRENT_USER\Software\Brelmont\Trovix"), values as text. Every change is written at once.
#pragma once

#include "platform/rtl/IniFiles.h"

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

TROVIX_EXCEPTION(ERegistryException, Exception);

class TRegistry : public TObject {
public:
    TRegistry() = default;

    HKEY RootKey() const { return rootKey_; }
    void SetRootKey(HKEY Value);
    // The open key's path below the root, without a leading '\'; empty when none is open.
    const String& CurrentPath() const { return currentPath_; }

    // Key is relative to the open key, or to the root when it starts with '\'. Answers false when the
    // key does not exist and may not be created.
    bool OpenKey(const String& Key, bool CanCreate);
    bool OpenKeyReadOnly(const String& Key);
    void CloseKey();
    bool CreateKey(const String& Key);
    // Deletes the key with its values and subkeys.
    bool DeleteKey(const String& Key);
    bool KeyExists(const String& Key);
    bool HasSubKeys();
    void GetKeyNames(TStrings* Strings);

    // Values of the open key.
    bool ValueExists(const String& Name);
    void GetValueNames(TStrings* Strings);
    bool DeleteValue(const String& Name);
    // The empty text for a value that does not exist.
    String ReadString(const String& Name);
    void WriteString(const String& Name, const String& Value);
    // Raise ERegistryException "Invalid data type for '<name>'" when the value is missing or no integer.
    Integer ReadInteger(const String& Name);
    void WriteInteger(const String& Name, Integer Value);
    bool ReadBool(const String& Name);
    void WriteBool(const String& Name, bool Value);
    double ReadFloat(const String& Name);
    void WriteFloat(const String& Name, double Value);

    // The file that holds the registry.
    static String StoreFileName();

private:
    String Resolve(const String& Key) const;
    String Section(const String& path) const;
    bool PathExists(const String& path) const;

    HKEY rootKey_ = HKEY_CURRENT_USER;
    String currentPath_;
    bool open_ = false;
};

// An ini-file view of a registry key: each section is a subkey of FileName, each key a value.
class TRegistryIniFile : public TCustomIniFile {
public:
    explicit TRegistryIniFile(const String& FileName);

    TRegistry* RegIniFile() { return &registry_; }

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;
    void UpdateFile() override {}

private:
    bool Open(const String& Section, bool CanCreate);
    TRegistry registry_;
};
