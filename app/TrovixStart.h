#pragma once
// The program's start: makes the two forms, sets them up, reads the command line, loads the settings and
// runs the message loop until the main window closes.

#include <string>
#include <vector>

// `programFolder` ends with '/'. `arguments` are the program's own arguments without its path; by default
// those of the process. Answers the exit status: 0, or 1 when an exception escaped and was shown.
int TrovixStart(const std::string& programFolder);
int TrovixStart(const std::string& programFolder, const std::vector<std::string>& arguments);

// The start-up without the message loop (the program's tests drive the loop themselves): steps up to
// showing the window; false when "-exit" closed the window before anything was loaded.
bool TrovixBoot(const std::string& programFolder, const std::vector<std::string>& arguments);
