// The open-file limit. A check of many packages runs all its transfers at once: two sockets (client and
// server in this process) and one output file each, more than a common soft limit of 1,024 allows.
#pragma once

struct FileLimit {
    long before = 0;
    long after = 0;
};

// Raises the soft limit to at least `wanted` when the hard limit allows it; reports both values.
FileLimit RaiseOpenFileLimit(long wanted);
