// Generated package description files (*.trovu) for the benchmarks.
#pragma once

#include <string>

struct PackageDescription {
    std::string label;
    std::string version;
    std::string versionFileRemote;  // "n/a" when the package has no remote version file
};

// Writes the description file; false when it cannot be written.
bool WritePackageDescription(const std::string& path, const PackageDescription& package);
// The same with an update: its address and what to do with it once downloaded ("run", "unzip"), and where an archive
// is unpacked below the package's folder ("" for that folder).
bool WritePackageDescription(const std::string& path, const PackageDescription& package, const std::string& updateFile,
                             const std::string& updateMethod, const std::string& installDirectory = "");

// A remote version-information file naming the version.
std::string VersionFileXml(const std::string& version);
