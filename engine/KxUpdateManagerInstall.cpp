// The folder a zipped update is unpacked into: the package's own folder, or the folder of the package its
// "Local.BaseDirectory" names, plus its "Local.InstallDirectory"; and the starts of install programs.
#include <cerrno>
#include <system_error>

#include "engine/Globalbridge.h"
#include "engine/KxUpdateManager.h"
#include "engine/KxUpdateManagerInternal.h"
#include "util/Kxutils.h"
#include "util/Kxutils_win.h"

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

// ---- install programs ----

KxUpdateManager::InstallStarter::InstallStarter() : m_thread([this] { Run(); }) {}

void KxUpdateManager::InstallStarter::Stop() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void KxUpdateManager::InstallStarter::Add(Start start) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_waiting.push_back(std::move(start));
        ++m_unfinished;
    }
    m_wake.notify_one();
}

std::vector<KxUpdateManager::InstallStarter::Start> KxUpdateManager::InstallStarter::TakeOver() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<Start> over;
    over.swap(m_over);
    m_unfinished -= static_cast<int>(over.size());
    return over;
}

int KxUpdateManager::InstallStarter::Unfinished() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_unfinished;
}

void KxUpdateManager::InstallStarter::Run() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_stop || !m_waiting.empty(); });
        if (m_waiting.empty()) return;
        Start start = std::move(m_waiting.front());
        m_waiting.pop_front();
        hold.unlock();
        start.started = KX_StartProcess(start.argv, start.workdir);
        start.error = start.started ? 0 : errno;
        hold.lock();
        m_over.push_back(std::move(start));
    }
}

void KxUpdateManager::SetStartInstallsInBackground(bool background) {
    if (!background) {
        if (!m_installStarter) return;
        // What was handed over starts first, and its outcomes reach their entries now.
        m_installStarter->Stop();
        FinishStartedInstalls();
        m_installStarter.reset();
        return;
    }
    if (m_installStarter) return;
    try {
        m_installStarter = std::make_unique<InstallStarter>();
    } catch (const std::system_error&) {
        // No thread to be had: programs start at once, as they would without the option.
    }
}

KxInstallStart KxUpdateManager::StartInstallProgram(const KxUpdateEntry& entry, const std::vector<std::string>& argv,
                                                    const std::string& workdir, const std::string& failure,
                                                    bool handOver) {
    if (handOver && m_installStarter) {
        m_installStarter->Add({entry.GetId(), argv, workdir, failure, false});
        // The window's tick hands the outcome back.
        BridgeWorkBegan();
        return KxInstallStart::Pending;
    }
    if (KX_StartProcess(argv, workdir)) return KxInstallStart::Started;
    LogStartFailure(failure, argv.empty() ? std::string() : argv.front(), errno);
    return KxInstallStart::Failed;
}

int KxUpdateManager::FinishStartedInstalls() {
    if (!m_installStarter) return 0;
    const std::vector<InstallStarter::Start> over = m_installStarter->TakeOver();
    for (const InstallStarter::Start& start : over) {
        if (!start.started)
            LogStartFailure(start.failure, start.argv.empty() ? std::string() : start.argv.front(), start.error);
        // An entry deleted since (a rescan) has no install to end.
        if (KxUpdateEntry* entry = FindEntryById(start.entryId)) entry->SetInstallState(false, start.started);
    }
    return static_cast<int>(over.size());
}

int KxUpdateManager::GetUnfinishedInstallStarts() const {
    return m_installStarter ? m_installStarter->Unfinished() : 0;
}
