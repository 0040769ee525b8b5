#pragma once
// A window hears a typed character one UTF-8 byte at a time (WM_CHAR); a control's KeyPress hears a character of
// several bytes once, whole: Key is its first byte, and TypedCharacter(Key) answers all of it while KeyPress runs
// (Key itself for any other Key). Key = 0 drops the whole character; another Key replaces it. So a search, a
// completion or an editor started by the key acts on "é", not on half of it.

#include "platform/rtl/System.h"

String TypedCharacter(char Key);
