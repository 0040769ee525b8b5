// Opening or running a file or web address by an action word.
#include <unistd.h>

#include <climits>

#include "util/Kxutils_win.h"

namespace {

// Words separated by blanks outside double quotes; the quotes only group and are dropped. No backslash
// escapes: commands written on Windows carry backslashes in their paths.
std::vector<std::string> SplitCommandWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// The target's folder: cut at the last '/' after the first byte; none there means the current folder.
std::string TargetFolder(const std::string& target) {
    for (size_t i = target.size(); i-- > 1;) {
        if (target[i] == '/') return target.substr(0, i);
    }
    return std::string();
}

// How a file is started: shell scripts through /bin/sh, everything else directly. A bare name that is a
// file here means that file, not a program of the same name somewhere in PATH; a relative path is made
// absolute first, as the program starts in a folder of its own.
std::vector<std::string> ProgramWords(const std::string& target) {
    std::string program = target;
    if (program.find('/') == std::string::npos && KX_FileExists(program)) program = "./" + program;
    if (!program.empty() && program[0] != '/' && program.find('/') != std::string::npos) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) != nullptr) program = std::string(cwd) + "/" + program;
    }
    if (KX_GetLowerCaseExtension(KX_GetFileNamePart(program)) == "sh") return {"/bin/sh", program};
    return {program};
}

bool RunFile(const std::string& target, const std::string& parameters, const std::string& workdir) {
    std::vector<std::string> argv = ProgramWords(target);
    for (std::string& word : SplitCommandWords(parameters)) argv.push_back(std::move(word));
    return KX_StartProcess(argv, workdir);
}

// "$$1" marks where the target goes, inside whichever word holds it; without one the target comes last.
bool OpenAddress(const std::string& target, const std::string& browserCommand) {
    std::vector<std::string> argv = SplitCommandWords(browserCommand);
    if (argv.empty()) return KX_StartProcess({"xdg-open", target}, std::string());
    int placed = 0;
    for (std::string& word : argv) placed += KX_ReplaceAll(word, "$$1", target, false);
    if (placed == 0) argv.push_back(target);
    return KX_StartProcess(argv, std::string());
}

}  // namespace

bool KX_LaunchFileByAction(const std::string& target, const std::string& action, const std::string& browserCommand,
                           const std::string& parameters) {
    if (action == "hiddenexecute") return RunFile(target, parameters, TargetFolder(target));
    if (action == "execute") return RunFile(target, std::string(), std::string());
    if (action == "url") return OpenAddress(target, browserCommand);
    return true;  // "", "download", "nothing" and unknown words: nothing to do
}
