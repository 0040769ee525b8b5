#pragma once
// The OLE GUID calls over the class library's GUID unit: a new GUID, and the braced text form both ways.
//
// CLSIDFromString reads only the braced form "{01234567-89AB-CDEF-0123-456789ABCDEF}" (hexadecimal digits in
// any case); registered program identifiers do not exist here, so any other text is refused.

#include "platform/rtl/Guid.h"
#include "platform/win/Windows.h"

using GUID = TGUID;
using CLSID = TGUID;
using REFCLSID = const CLSID&;

constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

// A new random GUID; E_FAIL when the system has no random bytes to give.
HRESULT CoCreateGuid(GUID* guid);
// The braced upper-case text of the GUID. The text is returned as our string, so there is nothing to free.
HRESULT StringFromCLSID(REFCLSID clsid, String* text);
// CO_E_CLASSSTRING for any text that is not a braced GUID; the GUID is left untouched then.
HRESULT CLSIDFromString(const String& text, CLSID* clsid);
