#include "bench/support/Packages.h"

#include <fstream>

bool WritePackageDescription(const std::string& path, const PackageDescription& package) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" ?>\n<root>\n<Local>\n"
        << "<Label>" << package.label << "</Label>\n"
        << "<Version>" << package.version << "</Version>\n"
        << "<VersionFileRemote>" << package.versionFileRemote << "</VersionFileRemote>\n";
    if (!package.updateFile.empty()) out << "<UpdateFile>" << package.updateFile << "</UpdateFile>\n";
    if (!package.updateMethod.empty()) out << "<UpdateMethod>" << package.updateMethod << "</UpdateMethod>\n";
    out << "</Local>\n</root>\n";
    return static_cast<bool>(out.flush());
}

std::string VersionFileXml(const std::string& version) {
    return "<?xml version=\"1.0\" ?>\n<root>\n<Program_Version>" + version +
           "</Program_Version>\n<Program_Release_Year>2024</Program_Release_Year>\n</root>\n";
}
