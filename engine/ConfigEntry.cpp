#include "engine/ConfigEntry.h"

#include "util/Kxutils.h"

ConfigEntry::ConfigEntry(const std::string& fullPath, const std::string& root, int keyMode)
    : key(KX_GetRelativeNameWithoutExtension(fullPath, root, keyMode)), fullPath(fullPath) {}
