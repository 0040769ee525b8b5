// Streams over the program's resources.

#include "platform/vcl/Graphics.h"
#include "platform/win/Resources.h"

TResourceStream::TResourceStream(HINSTANCE Instance, const String& ResName, LPCSTR ResType)
    : TResourceStream(Instance, ResName.c_str(), ResName, ResType) {}

std::unique_ptr<TResourceStream> TResourceStream::CreateFromID(HINSTANCE Instance, int ResID, LPCSTR ResType) {
  return std::unique_ptr<TResourceStream>(
      new TResourceStream(Instance, MAKEINTRESOURCE(static_cast<UINT_PTR>(ResID)), "#" + IntToStr(ResID), ResType));
}

TResourceStream::TResourceStream(HINSTANCE Instance, LPCSTR Name, const String& Shown, LPCSTR ResType) {
  HRSRC res = FindResourceA(Instance, Name, ResType);
  if (!res) throw EResNotFound(Format(graphicsmsg::ResNotFound, Shown));
  const auto* bytes = static_cast<const Byte*>(LockResource(LoadResource(Instance, res)));
  data_.assign(bytes, bytes + SizeofResource(Instance, res));
}

Int64 TResourceStream::Write(const void* /*Buffer*/, Int64 /*Count*/) {
  throw EStreamError("Can't write to a read-only resource stream");
}
