// A found file's key is its path below the search root without the extension, as the key mode shapes it.
#include "engine/ConfigEntry.h"

#include "util/Kxutils.h"

ConfigEntry::ConfigEntry(const std::string& fullPath, const std::string& root, int keyMode)
    : key(KX_GetRelativeNameWithoutExtension(fullPath, root, keyMode)), fullPath(fullPath) {}
