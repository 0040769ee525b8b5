// The key store of a package entry: dotted keys ("Local.Version", "VersionFile.Program_Version", ...) to text.
// Ordered and case-sensitive; keys are only ever added or overwritten, never erased.
#pragma once

#include <map>
#include <string>

using Tstrstrmap = std::map<std::string, std::string>;
