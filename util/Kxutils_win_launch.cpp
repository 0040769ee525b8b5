// Opening or running a file or web address by an action word.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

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

// Starts argv; on failure names its program and the reason in `failure` (when given).
bool Start(const std::vector<std::string>& argv, const std::string& workdir, KxStartFailure* failure) {
    if (KX_StartProcess(argv, workdir)) return true;
    const int error = errno;
    if (failure != nullptr) *failure = KxStartFailure{argv.empty() ? std::string() : argv[0], error};
    return false;
}

bool RunFile(const std::string& target, const std::string& parameters, const std::string& workdir,
             KxStartFailure* failure) {
    std::vector<std::string> argv = ProgramWords(target);
    for (std::string& word : SplitCommandWords(parameters)) argv.push_back(std::move(word));
    return Start(argv, workdir, failure);
}

// "$$1" marks where the target goes, inside whichever word holds it; without one the target comes last.
bool OpenAddress(const std::string& target, const std::string& browserCommand, KxStartFailure* failure) {
    std::vector<std::string> argv = SplitCommandWords(browserCommand);
    if (argv.empty()) return Start({"xdg-open", target}, std::string(), failure);
    int placed = 0;
    for (std::string& word : argv) placed += KX_ReplaceAll(word, "$$1", target, false);
    if (placed == 0) argv.push_back(target);
    return Start(argv, std::string(), failure);
}

// 0 when path is a regular file this user may run, else the errno a start would meet.
int RunnableFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

}  // namespace

bool KX_LaunchFileByAction(const std::string& target, const std::string& action, const std::string& browserCommand,
                           const std::string& parameters, KxStartFailure* failure) {
    if (action == "hiddenexecute") return RunFile(target, parameters, TargetFolder(target), failure);
    if (action == "execute") return RunFile(target, std::string(), std::string(), failure);
    if (action == "url") return OpenAddress(target, browserCommand, failure);
    return true;  // "", "download", "nothing" and unknown words: nothing to do
}

std::string KX_StartFailureText(const std::string& program, int error) {
    const std::string reason = error != 0 ? std::generic_category().message(error) : "it could not be started";
    return (program.empty() ? std::string("(no program)") : program) + ": " + reason;
}

std::string KX_FindProgram(const std::string& name, int* error) {
    int why = ENOENT;
    std::string found;
    if (name.find('/') != std::string::npos) {
        why = RunnableFile(name);
        if (why == 0) found = name;
    } else if (!name.empty()) {
        // As the start looks a name up: the first runnable file of that name in PATH (an empty entry is the
        // current folder); EACCES when only files that may not be run were found.
        const char* path = std::getenv("PATH");
        const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
        for (size_t from = 0;;) {
            const size_t end = folders.find(':', from);
            const std::string folder = folders.substr(from, end == std::string::npos ? std::string::npos : end - from);
            const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
            const int runnable = RunnableFile(candidate);
            if (runnable == 0) {
                found = candidate;
                break;
            }
            if (runnable == EACCES) why = EACCES;
            if (end == std::string::npos) break;
            from = end + 1;
        }
    }
    if (error != nullptr) *error = found.empty() ? why : 0;
    return found;
}

int KX_CheckStartable(const std::string& program) {
    int error = 0;
    KX_FindProgram(program, &error);
    return error;
}
