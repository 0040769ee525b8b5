// Path variables, the configuration folder, the program's own folder, the launcher by action word, the two
// process primitives the engine starts programs with, and the starter and reaper every start goes through.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/Kxutils.h"
#include "util/Kxutils_fd.h"

// ---- The program folder ----

// Makes the program folder a given one (tests, tools); empty text restores the folder of /proc/self/exe.
void KX_SetExeFolderOverride(const std::string& folder);
// The program folder with a trailing '/'; with a name, "<folder>/<name>/".
std::string KX_GetExeFolderPath(const std::string& name = std::string());
// Makes KX_GetExeFolderPath(name) the current folder; false when that fails.
bool KX_SetCurrentDirectoryToExeFolder(const std::string& name);

// ---- %VARIABLES% and special folders ----

// Unchanged without '%'; else every %NAME% that is an environment variable is expanded, then
// KX_LaunchFileReplaceEnvVars. A result longer than 4095 bytes leaves the text unexpanded.
std::string KX_ExpandEnvStringsAndVars(const std::string& text);
// Replaces %SystemRoot%, %WinDir%, the special-folder tokens, then %APPDIR% and %APPDRIVE%, in place.
void KX_LaunchFileReplaceEnvVars(std::string& text);
// The same as KX_LaunchFileReplaceEnvVars.
void KX_ReplaceEnvVars(std::string& text);
// Replaces every token such as "%WinDir%" by that variable's value (empty when unset); false when absent.
bool KX_ReplaceEnvVarToken(std::string& text, const std::string& token);
// Replaces every token by the special folder's path, or the fallback's (-1 for none); false when absent.
bool KX_ReplaceSpecialFolderToken(std::string& text, const std::string& token, int folderId, int fallbackId);
// The special folder with the given id (the CSIDL numbers), without trailing '/', followed by suffix;
// empty text for a folder that has no path here.
std::string KX_GetSpecialFolderPath(int folderId, const std::string& suffix);
// The user's download folder, without trailing '/': XDG_DOWNLOAD_DIR of the user-dirs file in
// ${XDG_CONFIG_HOME:-~/.config}, else ~/Downloads, whether or not it exists; empty text without a home folder.
std::string KX_GetUserDownloadFolder();
// The folder that the text of a user-dirs file ("user-dirs.dirs", a shell fragment the desktop writes) names for
// key, without trailing '/'; "" when it names none. The last line `KEY="VALUE"` decides (blanks before it, and
// blanks or a '#' comment after the closing quote, are allowed). VALUE has its backslash escapes undone (\", \$,
// \\, a backslash before any other character) and is "$HOME" or "$HOME/..." (home + the rest) or "/...". Anything else
// names none: "$HOMEX/dl", "\$HOME" (an escaped dollar is a dollar), another '$' or '`' that a shell would expand, a
// relative path, a value without quotes, and "$HOME" without a home folder.
std::string KX_UserDirFromText(const std::string& text, const std::string& key, const std::string& home);
// Replaces %APPDIR% and %APPDRIVE% tokens from the left; stops at the first other token; true when any was.
bool KX_LaunchFileReplace_Specials(std::string& text);

// ---- Configuration folder ----

// The value of the first KEY=VALUE line with this key; false (value empty) when none or unreadable.
bool KX_GetValueFromKeyValueFile(const std::string& file, const std::string& key, std::string& value);
// Resolves the configuration folder (trailing '/') from ConfigDir.ini / ConfigDir_Default.ini beside the
// program; true when the folder returned is writable.
bool KX_GetConfigDirectory(const std::string& programFolder, std::string& configFolder, bool create,
                           const std::string& programName, const std::string& subPath, bool& portable);
// Copies sourceFolder/fileName into targetFolder unless already there; false only when the target folder
// is missing and cannot be made, or the copy fails.
bool KX_CopySettingsFileToConfigDirectory(const std::string& sourceFolder, const std::string& fileName,
                                          const std::string& targetFolder, bool create);
// There is no VirtualStore shadow copy here: always false, touches nothing.
bool KX_DeleteVirtualStoreCopy(const std::string& path);

// ---- Launcher ----

// The program and why it did not start, for the user: "abc: No such file or directory".
std::string KX_StartFailureText(const std::string& program, int error);
// A start that failed: the program it was to run and the errno it met (0 when there was none to tell), so that a
// caller can tell a program that is not there (ENOENT) from one that would not start.
struct KxStartFailure {
    std::string program;
    int error = 0;
    std::string Text() const { return KX_StartFailureText(program, error); }
};
// Opens or runs target by action word: "", "download", "nothing" and unknown words do nothing (true);
// "hiddenexecute" and "execute" start target (with parameters split into words for "hiddenexecute");
// "url" opens it with xdg-open or browserCommand ("$$1" marks the target). False when a start fails, with
// the program and the reason in `failure` when given ({"abc", ENOENT}). What a started program does later (a
// browser that cannot show the page) is not seen here.
bool KX_LaunchFileByAction(const std::string& target, const std::string& action,
                           const std::string& browserCommand = std::string(),
                           const std::string& parameters = std::string(), KxStartFailure* failure = nullptr);
// Whether program (a path, or a name looked up in PATH when it holds no '/') is a file this user may run: 0, or
// the errno a start would meet (ENOENT, EACCES). For a program started through a wrapper such as /bin/sh, whose
// own start would succeed whatever became of the program inside it.
int KX_CheckStartable(const std::string& program);
// The file a start of name would run: name itself when it holds a '/', else the first runnable file of that name
// in PATH; "" when there is none, with the errno a start would meet in `error` (when given).
std::string KX_FindProgram(const std::string& name, int* error = nullptr);

// ---- Processes ----

// Starts argv (argv[0] searched in PATH when it holds no '/') detached in its own session, standard streams
// on /dev/null, in workdir (empty: the current folder). No zombie is left; false when it cannot be started, errno
// then saying why.
bool KX_StartProcess(const std::vector<std::string>& argv, const std::string& workdir);
// Starts argv like KX_StartProcess but waits up to timeout_ms (negative: no limit) and stores its exit code
// (128 + signal when killed). False when it cannot start or is still running at the time-out (left running).
bool KX_RunProcessAndWait(const std::vector<std::string>& argv, const std::string& workdir, int timeout_ms,
                          int* exit_code);

// A program started as KX_StartProcess starts it, whose end its starter learns instead of the reaper: its standard
// error goes into a pipe, of which the last kKxWatchedErrorBytes are kept, and Poll collects it once it has ended.
// It belongs to one thread at a time.
inline constexpr size_t kKxWatchedErrorBytes = 4096;
class KxWatchedProcess {
public:
    KxWatchedProcess(pid_t pid, int errorPipe) : m_pid(pid), m_pipe(errorPipe) {}
    // One still running is handed to the reaper; what it writes from then on goes nowhere.
    ~KxWatchedProcess();
    KxWatchedProcess(const KxWatchedProcess&) = delete;
    KxWatchedProcess& operator=(const KxWatchedProcess&) = delete;

    // Takes what it wrote since, and whether it has ended: true once it has (never waits).
    bool Poll();
    // Once it has ended: its wait status, or -1 when someone else collected it, so that nobody knows.
    int WaitStatus() const { return m_status; }
    // The last of what it wrote to its standard error, and whether more came before that.
    const std::string& ErrorTail() const { return m_tail; }
    bool ErrorCut() const { return m_cut; }

private:
    void Drain();

    pid_t m_pid;
    KxFd m_pipe;  // the reading end, not blocking
    std::string m_tail;
    bool m_cut = false;
    bool m_ended = false;
    int m_status = -1;
};
// Starts argv as KX_StartProcess does, watched; false when it cannot be started, errno then saying why. A starter
// set by a test (KX_SetProcessStarter) starts it instead, and leaves `watch` empty.
bool KX_StartWatchedProcess(const std::vector<std::string>& argv, const std::string& workdir,
                            std::unique_ptr<KxWatchedProcess>& watch);

// What a starter is asked to do: detached start (wait false) or start and wait up to timeout_ms.
struct KX_ProcessRequest {
    std::vector<std::string> argv;
    std::string workdir;
    bool wait = false;
    int timeout_ms = -1;
};
// Replaces the real starter for both primitives (tests record argument lists); empty restores it.
using KX_ProcessStarter = std::function<bool(const KX_ProcessRequest& request, int* exit_code)>;
void KX_SetProcessStarter(KX_ProcessStarter starter);

// ---- The starter and the reaper (the primitives above and the window layer's child processes) ----

struct KX_SpawnRequest {
    std::string program;                                  // a path, or a name looked up in PATH when it holds no '/'
    std::vector<std::string> args;                        // what the program sees as its arguments, its own name first
    std::optional<std::vector<std::string>> environment;  // "NAME=value" entries; none: this process's
    std::string directory;                                // the folder it starts in; empty: the current one
    bool redirect = false;                                // false: it shares our standard streams
    int streams[3] = {-1, -1, -1};  // with redirect, its standard input, output and error; -1: /dev/null
    bool newSession = false;        // detached from our terminal and process group
};
// Starts the program with no signal blocked and every signal at its default, whatever this process or the
// calling thread blocks or ignores. Answers 0 and the child's id, or the errno that says why it did not start
// (a program that is missing or cannot be run is reported here, not by the child).
int KX_Spawn(const KX_SpawnRequest& request, pid_t* pid);
// Hands a started child that nobody will wait for to the reaper thread, which collects it as soon as it ends, so
// that it never stays behind as a zombie.
void KX_ReapWhenEnded(pid_t pid);
// A process descriptor of a child of this process (readable once the child has ended; the caller closes it), or -1
// on kernels without them.
int KX_OpenPidfd(pid_t pid);
// Waits up to timeout_ms (negative: no limit) until the child has ended, without collecting it, so that whoever
// owns it takes its status when it suits them. `pidfd` is its process descriptor, or -1: the child is then looked
// at every few milliseconds. True once it has ended (or is no child of this process any more).
bool KX_WaitUntilEnded(pid_t pid, int pidfd, int timeout_ms);
// Collects the child if it has ended: 1 with its wait status, 0 while it runs, -1 when it is no child of this
// process any more (someone else collected it).
int KX_CollectIfEnded(pid_t pid, int* status);
