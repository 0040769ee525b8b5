#pragma once
// Reading a file named by someone else's word (a package's icon or picture).

#include "platform/rtl/System.h"

// Reads the whole of such a file into `bytes`: opened without blocking, so that a pipe of that name is refused
// instead of waited on for ever, and refused too when it is no regular file or holds more than `maxBytes`. False,
// with errno telling why, when it cannot be read so.
bool ReadRegularFile(const String& fileName, Int64 maxBytes, String& bytes);
