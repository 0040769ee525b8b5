// The guard's shared record as a later copy (or anything else) may have left it: the input fills the record
// from its start (the rest is zero). The reader stays inside it and hands out at most ten arguments of at most
// 8191 bytes, and so does the first copy's taking of them, which leaves nothing waiting; cutting a text on a
// character boundary gives a prefix no longer than asked.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "components/OneInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> record(TInstInfo::Size, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());
  const std::vector<String> arguments = TInstInfo::ReadArguments(record.data());
  if (arguments.size() > std::size_t(TInstInfo::MaxArguments)) std::abort();
  for (const String& a : arguments)
    if (a.size() > std::size_t(TInstInfo::SlotSize - 1)) std::abort();

  std::vector<String> taken;
  const bool waited = !TInstInfo::NothingWaits(record.data());
  if (TInstInfo::TakeArguments(record.data(), taken) != waited) std::abort();
  if (waited && taken != arguments) std::abort();
  if (!TInstInfo::NothingWaits(record.data()) || !TInstInfo::ReadArguments(record.data()).empty()) std::abort();

  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t limit = size / 2;
  const String cut = TInstInfo::CutUtf8(text, limit);
  if (cut.size() > limit || text.compare(0, cut.size(), cut) != 0) std::abort();
  // The cut never leaves a character's continuation bytes behind (unless nothing is left at all).
  if (!cut.empty() && cut.size() < text.size() && (static_cast<unsigned char>(text[cut.size()]) & 0xC0) == 0x80)
    std::abort();
  return 0;
}
