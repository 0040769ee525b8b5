// The shared record's layout: little-endian numbers, ten bounded argument slots; and the count that tells whether
// arguments wait in it, changed in place by both copies.
#include <atomic>
#include <bit>
#include <cstring>

#include "components/OneInstance.h"
#include "platform/testing/StopPoints.h"

// The window and the count are read and written as whole numbers in place (the other copy may be at them at the
// same time), which keeps the record's byte order only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::size_t WindowOffset = 0, CountOffset = 4;

std::atomic_ref<std::uint32_t> Field(std::uint8_t* record, std::size_t offset) {
  return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(record + offset));
}

std::atomic_ref<std::uint32_t> Count(std::uint8_t* record) { return Field(record, CountOffset); }

constexpr std::uint32_t NothingWaitingValue = static_cast<std::uint32_t>(TInstInfo::NothingWaiting);

}  // namespace

std::uint32_t TInstInfo::ReadU32(const std::uint8_t* at) {
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void TInstInfo::WriteU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<String> TInstInfo::ReadArguments(const std::uint8_t* record) {
  return ReadSlots(record, static_cast<std::int32_t>(ReadU32(record + CountOffset)));
}

std::vector<String> TInstInfo::ReadSlots(const std::uint8_t* record, std::int32_t count) {
  if (count < 0) count = 0;
  if (count > MaxArguments) count = MaxArguments;
  std::vector<String> arguments;
  for (int i = 0; i < count; ++i) {
    const char* slot = reinterpret_cast<const char*>(record + 8 + std::size_t(i) * SlotSize);
    arguments.emplace_back(slot, ::strnlen(slot, SlotSize - 1));
  }
  return arguments;
}

std::int32_t TInstInfo::WriteArguments(std::uint8_t* record, const std::vector<String>& arguments) {
  const int count = arguments.size() > std::size_t(MaxArguments) ? MaxArguments : int(arguments.size());
  for (int i = 0; i < count; ++i) {
    const String text = CutUtf8(arguments[i], SlotSize - 1);
    std::uint8_t* slot = record + 8 + std::size_t(i) * SlotSize;
    std::memcpy(slot, text.data(), text.size());
    slot[text.size()] = 0;
  }
  // Last: a first copy that sees the count sees the slots whole.
  Count(record).store(static_cast<std::uint32_t>(count), std::memory_order_release);
  return count;
}

std::uint32_t TInstInfo::Window(std::uint8_t* record) {
  return Field(record, WindowOffset).load(std::memory_order_acquire);
}

void TInstInfo::SetWindow(std::uint8_t* record, std::uint32_t window) {
  Field(record, WindowOffset).store(window, std::memory_order_release);
}

void TInstInfo::MarkEnding(std::uint8_t* record) {
  Field(record, WindowOffset).fetch_or(Ending, std::memory_order_acq_rel);
}

bool TInstInfo::FirstEnding(std::uint8_t* record) {
  return (Field(record, WindowOffset).load(std::memory_order_acquire) & Ending) != 0;
}

void TInstInfo::ClearArguments(std::uint8_t* record) {
  Count(record).store(NothingWaitingValue, std::memory_order_release);
}

bool TInstInfo::NothingWaits(std::uint8_t* record) {
  return Count(record).load(std::memory_order_acquire) == NothingWaitingValue;
}

bool TInstInfo::TakeArguments(std::uint8_t* record, std::vector<String>& arguments) {
  std::uint32_t count = Count(record).load(std::memory_order_acquire);
  if (count == NothingWaitingValue) return false;
  arguments = ReadSlots(record, static_cast<std::int32_t>(count));
  platform_detail::testing::Reached(platform_testing::StopPoint::InstanceArgumentsRead);
  // Taken only if the later copy has not taken them back meanwhile.
  return Count(record).compare_exchange_strong(count, NothingWaitingValue, std::memory_order_acq_rel);
}

bool TInstInfo::TakeBackArguments(std::uint8_t* record, std::int32_t count) {
  auto written = static_cast<std::uint32_t>(count);
  return Count(record).compare_exchange_strong(written, NothingWaitingValue, std::memory_order_acq_rel);
}

String TInstInfo::CutUtf8(const String& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  // Step back over continuation bytes so that the cut falls before a character's first byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
