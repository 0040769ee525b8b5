// An update file's kind by its extension, the command that runs it, and making it executable for its owner.
#include "engine/UpdateFileRules.h"

#include <sys/stat.h>

#include "util/Kxutils.h"

std::string UpdateFileExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : KX_LowerCase(name.substr(dot + 1));
}

bool IsRunnableUpdateFile(const std::string& name) {
    if (name.empty()) return false;
    const std::string ext = UpdateFileExtension(name);
    return ext.empty() || ext == "sh" || ext == "run" || ext == "bin" || ext == "appimage";
}

bool IsZipUpdateFile(const std::string& name) {
    const std::string ext = UpdateFileExtension(name);
    return ext == "zip" || ext == "trovuzip";
}

bool IsWebPageType(const std::string& contentType) {
    std::string type = KX_LowerCase(contentType.substr(0, contentType.find(';')));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!type.empty() && blank(type.back())) type.pop_back();
    size_t first = 0;
    while (first < type.size() && blank(type[first])) ++first;
    type.erase(0, first);
    return type == "text/html" || type == "application/xhtml+xml";
}

bool StartsAsProgram(const std::string& head) { return head.rfind("\177ELF", 0) == 0 || head.rfind("#!", 0) == 0; }

UpdateFileKind KindOfArrivedUpdate(const std::string& name, const std::string& contentType, const std::string& head) {
    const std::string ext = UpdateFileExtension(name);
    if (IsWebPageType(contentType) || ext == "html" || ext == "htm" || ext == "xhtml") return UpdateFileKind::WebPage;
    if (IsZipUpdateFile(name)) return UpdateFileKind::Archive;
    if (!IsRunnableUpdateFile(name)) return UpdateFileKind::Other;
    // Only a .sh is handed to the shell. Anything else runnable is started as it is, and where the system cannot load
    // it (a text, a page typed as something else) the shell that starts it would fall back to reading it as a script. A
    // name without an extension says nothing of what the file is at all.
    if (ext != "sh" && !StartsAsProgram(head)) return UpdateFileKind::NotAProgram;
    return UpdateFileKind::Program;
}

std::vector<std::string> RunCommandForUpdateFile(const std::string& path, const std::string& name) {
    if (!IsRunnableUpdateFile(name)) return {};
    // A bare name would be looked up in PATH instead of being taken as this file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    if (UpdateFileExtension(name) == "sh") return {kUpdateShell, file};
    return {file};
}

std::vector<std::string> RemovingFileAfterwards(const std::vector<std::string>& argv, const std::string& file,
                                                const std::string& folder) {
    std::vector<std::string> wrapped{kUpdateShell, "-c", "\"$@\"; status=$?; rm -f -- \"$0\"; exit $status", file};
    // One rm for both, as a batch of a thousand installs starts a thousand of these: -d removes nothing but an empty
    // folder, so whatever the program left beside the file stays. Where it fails (a folder not empty, an rm without
    // -d) the file alone goes.
    // The shell steps into the folder first and so holds it until it ends: the rm only takes the folder's name away,
    // under the lock of the private temporary folder that holds every download's folder, and the folder's blocks are
    // freed as the shell ends, under no lock. Freed by the rm (on some disks with a discard that waits for the disk),
    // they held that lock for each of a thousand removals in turn, and the window's thread waited behind them all to
    // make the next download's folder there.
    if (!folder.empty())
        wrapped = {kUpdateShell, "-c",
                   "folder=$1; shift; \"$@\"; status=$?; cd -- \"$folder\" 2>/dev/null; "
                   "rm -f -d -- \"$0\" \"$folder\" 2>/dev/null || rm -f -- \"$0\"; exit $status",
                   file, folder};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

bool MakeOwnerExecutable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (st.st_mode & S_IXUSR) return true;
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IXUSR) == 0;
}
