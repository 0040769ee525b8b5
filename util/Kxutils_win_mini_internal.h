// Helpers shared by the bodies of Kxutils_win_mini.h; not part of the library's interface.
#pragma once

// An open-file-description lock over the whole file (F_RDLCK or F_WRLCK), without waiting: the kernel drops it with
// the last descriptor of its opening, so with the process that took it, however that ends. False with errno (EAGAIN
// or EACCES: someone holds it).
bool KxLockWhole(int fd, short type);
