// The shared record's layout: little-endian numbers, ten bounded argument slots.
#include <cstring>

#include "components/OneInstance.h"

std::uint32_t TInstInfo::ReadU32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void TInstInfo::WriteU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<String> TInstInfo::ReadArguments(const std::uint8_t* record) {
  std::int32_t count = static_cast<std::int32_t>(ReadU32(record + 4));
  if (count < 0) count = 0;
  if (count > MaxArguments) count = MaxArguments;
  std::vector<String> arguments;
  for (int i = 0; i < count; ++i) {
    const char* slot = reinterpret_cast<const char*>(record + 8 + std::size_t(i) * SlotSize);
    arguments.emplace_back(slot, ::strnlen(slot, SlotSize - 1));
  }
  return arguments;
}

void TInstInfo::WriteArguments(std::uint8_t* record, const std::vector<String>& arguments) {
  const int count = arguments.size() > std::size_t(MaxArguments) ? MaxArguments : int(arguments.size());
  WriteU32(record + 4, static_cast<std::uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    const String text = CutUtf8(arguments[i], SlotSize - 1);
    std::uint8_t* slot = record + 8 + std::size_t(i) * SlotSize;
    std::memcpy(slot, text.data(), text.size());
    slot[text.size()] = 0;
  }
}

String TInstInfo::CutUtf8(const String& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  // Step back over continuation bytes so that the cut falls before a character's first byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
