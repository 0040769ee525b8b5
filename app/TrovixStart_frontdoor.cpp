// What the program answers before it opens a window: its usage text, its version, and a refusal to start where
// no display could show the window (ssh, cron) instead of running unseen until killed.
#include <cstdio>
#include <cstdlib>

#include "app/TrovixStart.h"

namespace {

constexpr const char* kUsage =
    "Usage: trovix [SWITCH...] [FILE-OR-FOLDER...]\n"
    "Checks the programs that ship an update-description file (*.trovu) for new versions and installs them.\n"
    "\n"
    "  -show                 show the window at start, even when the options start it in the tray\n"
    "  -shownew              start in the tray; come forward when a check finds new updates\n"
    "  -check                check for updates at start\n"
    "  -nocheck              do not check for updates at start\n"
    "  -closexits            closing the window quits the program\n"
    "  -closetotray          closing the window does what the \"Close to tray\" option says (off by default:\n"
    "                        closing quits), also after the switches before it that make closing quit (-closexits,\n"
    "                        -nothingexit, -scandir=, -nodefaultdirs, a file or folder)\n"
    "  -nothingexit          quit when the check at start finds nothing new; closing the window quits\n"
    "  -dontoffertrovixpage  accepted and ignored\n"
    "  -silenterror          accepted and ignored\n"
    "  -scandir=FOLDER       search FOLDER for update files, not the default folders; closing the window quits\n"
    "  -nodefaultdirs        do not search the default folders; closing the window quits\n"
    "  -scandefaultdirs      search the default folders also when -scandir= names a folder\n"
    "  -noselfdir            do not search the program's own folder\n"
    "  -gotonewtab           open on the second tab (packages available for installation)\n"
    "  -exit                 close at once without loading anything\n"
    "  -rtitle=TITLE         the title of the box that says the search is restricted\n"
    "  FILE-OR-FOLDER        an existing update file or folder: show only its packages and check them\n"
    "  -h, --help            print this text and exit\n"
    "  --version             print the version and exit\n"
    "\n"
    "Switches may be written in any case; other arguments that name no existing file or folder are ignored.\n"
    "A second start hands its arguments to the Trovix already running and ends; when that one does not take them\n"
    "within 20 s, it says so and exits with status 1 (the running one leaves them untaken). A start while Trovix\n"
    "quits waits for it to end (at most 120 s), then starts with its own arguments.\n"
    "A running Trovix also takes control messages on its Unix socket, $XDG_RUNTIME_DIR/trovix/<pid>.sock (README).\n";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

int TrovixFrontDoor(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, out);
      return 0;
    }
    if (argument == "--version") {
      std::fprintf(out, "trovix %s\n", TROVIX_VERSION);
      return 0;
    }
  }
  // A platform the caller chose (the offscreen one of the tests and benchmarks) is theirs to answer for.
  if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return -1;
  std::fputs(
      "trovix: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
      "start it in a desktop session\n",
      err);
  return 2;
}
