#include "bench/support/Packages.h"

#include <fstream>

bool WritePackageDescription(const std::string& path, const PackageDescription& package) {
    return WritePackageDescription(path, package, "", "");
}

bool WritePackageDescription(const std::string& path, const PackageDescription& package, const std::string& updateFile,
                             const std::string& updateMethod, const std::string& installDirectory) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" ?>\n<root>\n<Local>\n"
        << "<Label>" << package.label << "</Label>\n"
        << "<Version>" << package.version << "</Version>\n"
        << "<VersionFileRemote>" << package.versionFileRemote << "</VersionFileRemote>\n";
    if (!updateFile.empty()) out << "<UpdateFile>" << updateFile << "</UpdateFile>\n";
    if (!updateMethod.empty()) out << "<UpdateMethod>" << updateMethod << "</UpdateMethod>\n";
    if (!installDirectory.empty()) out << "<InstallDirectory>" << installDirectory << "</InstallDirectory>\n";
    out << "</Local>\n</root>\n";
    return static_cast<bool>(out.flush());
}

std::string VersionFileXml(const std::string& version) {
    return "<?xml version=\"1.0\" ?>\n<root>\n<Program_Version>" + version +
           "</Program_Version>\n<Program_Release_Year>2024</Program_Release_Year>\n</root>\n";
}
