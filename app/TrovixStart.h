#pragma once
// The program's start: makes the two forms, sets them up, reads the command line, loads the settings and
// runs the message loop until the main window closes.

#include <cstdio>
#include <string>
#include <vector>

// `programFolder` ends with '/'. `arguments` are the program's own arguments without its path; by default
// those of the process. Answers the exit status: 0, or 1 when an exception escaped and was shown.
int TrovixStart(const std::string& programFolder);
int TrovixStart(const std::string& programFolder, const std::vector<std::string>& arguments);

// The start-up without the message loop (the program's tests drive the loop themselves): steps up to
// showing the window; false when "-exit" closed the window before anything was loaded.
bool TrovixBoot(const std::string& programFolder, const std::vector<std::string>& arguments);

// Before any window: "--help" or "-h" prints the usage text and "--version" the version on `out` (answers 0);
// without a display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) it says so on `err` and answers 2.
// Answers -1 when the start goes on.
int TrovixFrontDoor(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);
