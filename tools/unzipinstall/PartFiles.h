// The files an entry's data is written into until it is whole, and the removal of those that a run killed midway
// left behind. Their names carry the writing process (its id and start time), so a later run can tell its own
// leftovers from a file of the user's and from the files of a run that is still writing.
#pragma once

#include <string>
#include <vector>

// A name beside the entry's own ("dir/x.bin" gives "dir/.unzipinstall-<pid>-<start>-<n>.part"), new on every call.
std::string PartFileName(const std::string& clean);

// Removes, in each of the folders (relative to the current folder and clean, "" for the current folder itself),
// the part files of runs that are gone: regular files of this user whose names are made by PartFileName for a
// process that no longer runs. Links are not followed. Answers how many were removed; each is reported on stderr
// unless quiet.
int RemoveLeftoverPartFiles(const std::vector<std::string>& folders, bool quiet);
