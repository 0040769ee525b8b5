// Generated package description files (*.trovu) for the benchmarks.
#pragma once

#include <string>

struct PackageDescription {
    std::string label;
    std::string version;
    std::string versionFileRemote;  // "n/a" when the package has no remote version file
    std::string updateFile;         // the update's address; none when empty
    std::string updateMethod;       // what to do with the update ("run"); none when empty
};

// Writes the description file; false when it cannot be written.
bool WritePackageDescription(const std::string& path, const PackageDescription& package);

// A remote version-information file naming the version.
std::string VersionFileXml(const std::string& version);
