// Ini files: any text parses, serializes and parses again to the same text; a value written (the part of the
// input after the first NUL) reads back as one value on one line and plants no section or key.
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/IniData.h"

using rtl_detail::IniData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string text = input.substr(0, nul);
  const std::string value = nul == std::string::npos ? std::string("v") : input.substr(nul + 1);

  IniData first;
  first.Parse(text);
  const std::string once = first.Serialize();
  IniData second;
  second.Parse(once);
  if (second.Serialize() != once) std::abort();

  const auto sections = second.Sections();
  second.Write("FuzzSection", "FuzzKey", value);
  IniData third;
  third.Parse(second.Serialize());
  std::string back;
  if (!third.Read("FuzzSection", "FuzzKey", back)) std::abort();
  if (back.find('\n') != std::string::npos || back.find('\r') != std::string::npos) std::abort();
  auto expected = sections;
  bool had = false;
  // Section names match without regard to case.
  for (const std::string& s : sections) had = had || strcasecmp(s.c_str(), "FuzzSection") == 0;
  if (!had) expected.push_back("FuzzSection");
  if (third.Sections().size() != expected.size()) std::abort();
  return 0;
}
