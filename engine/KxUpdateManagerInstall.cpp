// The folder a zipped update is unpacked into: the package's own folder, or the folder of the package its
// "Local.BaseDirectory" names, plus its "Local.InstallDirectory".
#include "engine/Globalbridge.h"
#include "engine/KxUpdateManager.h"
#include "util/Kxutils.h"

std::string KxUpdateManager::ResolveInstallTargetDirectory(KxUpdateEntry* entry, bool create) {
    const std::string label = entry->GetLocalLabel();
    const std::string prefix = "Installation target directory for " + label;
    std::string base = entry->GetLocalBaseDirectory();
    if (!base.empty()) {
        const KxUpdateEntry* basePackage = FindEntryByLabel(base);
        if (basePackage && basePackage->IsInstalled()) {
            base = basePackage->GetPackageDirectory();
        } else {
            LogErrorMessage(prefix + " is based on a package (" + (basePackage ? basePackage->GetLocalLabel() : base) +
                            (basePackage ? ") that is not yet installed." : ") that could not be found."));
            base.clear();
        }
    } else {
        // A zipped package installs beside its archive: the folder it was unpacked into goes at the next rescan.
        base = entry->GetPackageDirectory();
    }

    std::string install = entry->GetLocalInstallDirectory();
    if (install == "x" || base.empty()) {
        LogErrorMessage(prefix + " could not be determined.");
        return "";
    }
    // Description files written on Windows say "..\Tools".
    KX_ForwardToBackslashes(install);
    // A description file on disk was put there by whoever installed the package, and may name a folder beside
    // it ("../tools"). One from inside a zipped package came with the archive: it does not choose where else
    // to write, so its install folder stays below the archive's folder.
    const bool fromArchive = entry->IsUnpackedPackage();
    if (fromArchive && install.find("..") != std::string::npos &&
        KX_ResolveRelativePath(base, install, false).empty()) {
        LogErrorMessage(prefix + " was not allowed: \"" + install + "\" climbs above the package's folder.");
        return "";
    }
    std::string folder = KX_ResolveRelativeFolder(base, install, !fromArchive, create);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) {
        LogErrorMessage(prefix + " was not allowed.");
        return "";
    }
    return folder;
}
