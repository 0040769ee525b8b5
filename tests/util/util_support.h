// Shared pieces of the utility tests: a fresh folder per test, small file helpers, and scopes that give the
// library an injected environment, program folder and process starter for the life of the object.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/TempDir.h"
#include "tests/support/Waits.h"
#include "util/Kxutils_win.h"

void MakeFolder(const std::string& path);
// Names of the entries of folder, sorted.
std::vector<std::string> ListFolder(const std::string& folder);
// Permission bits of path (lstat).
unsigned ModeOf(const std::string& path);

// The environment as the library sees it: only these variables exist while the object lives.
class EnvScope {
public:
    explicit EnvScope(std::map<std::string, std::string> variables);
    ~EnvScope();
    void Set(const std::string& name, const std::string& value) { m_variables[name] = value; }

private:
    std::map<std::string, std::string> m_variables;
};

// The program folder the library reports while the object lives.
class ExeFolderScope {
public:
    explicit ExeFolderScope(const std::string& folder) { KX_SetExeFolderOverride(folder); }
    ~ExeFolderScope() { KX_SetExeFolderOverride(std::string()); }
};

// Records every start instead of running it; answers with the given result.
class RecordingStarter {
public:
    explicit RecordingStarter(bool result = true);
    ~RecordingStarter();
    std::vector<KX_ProcessRequest> requests;

private:
    bool m_result;
};
