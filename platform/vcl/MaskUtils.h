#pragma once
// Edit-mask formatting: a value laid into a mask of character places and literals.
#include "platform/rtl/SysUtils.h"

// EditMask is "mask[;save[;blank]]": save '0' means Value holds no literals (they are inserted), anything else
// that it holds them; blank (default '_') fills the places Value leaves empty. Mask places: L l (letter),
// A a (letter or digit), C c (any character), 0 9 (digit), # (digit or sign); \ makes the next character a
// literal; > and < switch the following places to upper and lower case, <> back to as typed; ! is accepted;
// : and / are the locale's time and date separators; every other character is a literal.
String FormatMaskText(const String& EditMask, const String& Value);
