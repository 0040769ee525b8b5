// The GUID calls, as thin wrappers over the class library's GUID functions.
#include "platform/win/Ole.h"

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return E_POINTER;
  try {
    *guid = CreateGUID();
  } catch (const EOSError&) {
    return E_FAIL;
  }
  return S_OK;
}

HRESULT StringFromCLSID(REFCLSID clsid, String* text) {
  if (!text) return E_POINTER;
  *text = GUIDToString(clsid);
  return S_OK;
}

HRESULT CLSIDFromString(const String& text, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  CLSID parsed;
  if (!TryStringToGUID(text, parsed)) return CO_E_CLASSSTRING;
  *clsid = parsed;
  return S_OK;
}
