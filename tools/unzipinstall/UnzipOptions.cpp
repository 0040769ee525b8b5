// Reading unzipinstall's command line into its options, and the usage text.
#include "UnzipOptions.h"

namespace {

// Options that take the next word as their value.
std::string* ValueSlot(const std::string& word, UnzipOptions& options) {
    if (word == "-d") return &options.folder;
    if (word == "-ws") return &options.signalName;
    if (word == "-wc") return &options.closeName;
    if (word == "-wu") return &options.updaterName;
    return nullptr;
}

}  // namespace

bool ParseUnzipOptions(int argc, const char* const* argv, UnzipOptions& options, std::string& error) {
    options = UnzipOptions{};
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        if (!optionsDone && !options.archive.empty()) optionsDone = true;  // after the archive: patterns only
        if (optionsDone) {
            if (options.archive.empty())
                options.archive = word;
            else
                options.patterns.push_back(word);
            continue;
        }
        if (word == "--help" || word == "-h") {
            options.help = true;
            return true;
        }
        if (word == "--") {
            optionsDone = true;
            continue;
        }
        if (word == "-qq") {
            options.quiet = true;
        } else if (word == "-o") {
            options.overwrite = true;
        } else if (word == "-maxbytes") {
            const std::string value = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
            if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) {
                error = "option -maxbytes needs a number of bytes";
                return false;
            }
            options.maxBytes = std::stoll(value);
            ++i;
        } else if (std::string* slot = ValueSlot(word, options)) {
            if (i + 1 >= argc || !argv[i + 1] || argv[i + 1][0] == '\0') {
                error = "option " + word + " needs a value";
                return false;
            }
            *slot = argv[++i];
        } else if (word.size() > 1 && word[0] == '-') {
            error = "unknown option " + word;
            return false;
        } else {
            options.archive = word;
        }
    }
    if (options.folder.empty()) {
        error = "no target folder given (-d DIR)";
        return false;
    }
    if (options.archive.empty()) {
        error = "no archive given";
        return false;
    }
    return true;
}

std::string UnzipUsageText() {
    return "Usage: unzipinstall [-qq] [-o] [-ws NAME] [-wc NAME] [-wu NAME] [-maxbytes N] -d DIR ARCHIVE "
           "[PATTERNS...]\n"
           "\n"
           "Unpacks a zip archive into DIR for the updater. Nothing is ever written outside DIR: entries with\n"
           "absolute names or \"..\" steps, links that point outside DIR, and paths through links are refused.\n"
           "\n"
           "  -d DIR     the folder to unpack into (created when missing)\n"
           "  -o         replace files that already exist (without it they are kept and reported)\n"
           "  -qq        quiet: no list of unpacked files and no notices; errors are still printed\n"
           "  -ws NAME   the package's update signal; noted only, no signal is sent on this system\n"
           "  -wc NAME   first wait, at most 60 seconds, until no program of that name runs\n"
           "  -wu NAME   the updater's program name: when the archive carries that program, first wait, at\n"
           "             most 60 seconds, until the updater has exited\n"
           "  -maxbytes N  refuse an archive whose entries declare more than N bytes together (default 8 GiB);\n"
           "             one that declares more than DIR's free space is refused too\n"
           "  PATTERNS   unpack only the entries whose path matches one of these shell patterns\n"
           "             (case-insensitive, '*' also matches '/': \"*.trovu\" finds \"sub/a.trovu\")\n"
           "  --help     this text\n"
           "\n"
           "After a wait that runs out, unpacking goes ahead: a running program keeps the files it opened.\n"
           "\n"
           "Names marked as UTF-8 in the archive are written as they are (one that is not UTF-8 after all is not\n"
           "unpacked); other names are written as they are when they are UTF-8, else read as code page 437.\n"
           "\n"
           "An entry whose data is damaged, larger than it declares, or cannot be written whole (a full disk) is\n"
           "not unpacked, and a file it would replace stays as it was. A link that, through other links, ends\n"
           "outside DIR is removed after unpacking.\n"
           "\n"
           "Exit status: 0 done; 1 some entries were refused or could not be written, or the archive is too big;\n"
           "2 bad command line;\n"
           "3 the archive is missing, unreadable or broken, or DIR cannot be used.\n";
}
