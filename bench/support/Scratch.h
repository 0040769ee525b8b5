// A fresh folder for one benchmark run, removed with everything in it when the run ends. The engine's
// private temporary folder is made inside it, so a run leaves nothing behind and meets no other run's files.
#pragma once

#include <string>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Points the engine's temporary folder into the scratch folder and clears proxy variables, so that
// transfers (the engine's and child tools') reach the loopback server directly. Call before any thread starts.
void PrepareBenchEnvironment(const ScratchFolder& scratch);
