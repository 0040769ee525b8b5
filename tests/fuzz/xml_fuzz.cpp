// Description and version files: the guarded loader must never let TinyXML recurse deeper than the limit, the
// nesting walk must agree with the depth TinyXML reaches, a file that does not read is told at a line it has, and
// flattening into an entry's keys must hold.
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/KxUpdateEntry.h"
#include "engine/KxUpdateManager.h"
#include "engine/XmlFileGuard.h"
#include "tests/engine/xml_tree_support.h"

namespace {

// A text or attribute value of the guarded parse that holds a NUL: "&#0;" must be dropped, not cut the text.
bool HoldsNul(const TiXmlNode* node) {
  for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    if (child->ValueStr().find('\0') != std::string::npos || HoldsNul(child)) return true;
    if (const TiXmlElement* element = child->ToElement())
      for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (a->ValueStr().find('\0') != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The walk against the parser itself, on inputs short enough for TinyXML's recursion: as it reads the text by
  // itself, and as it reads it when told it is UTF-8.
  if (size <= 8192) {
    const std::string padded = text + std::string(kXmlParsePadding, '\0');
    for (const bool utf8 : {false, true}) {
      TiXmlDocument raw;
      raw.Parse(padded.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_DEFAULT_ENCODING);
      if (MeasureXmlNesting(text, 1 << 20, utf8) != XmlTreeDepth(&raw)) std::abort();
    }
  }

  TiXmlDocument doc;
  XmlReadProblem problem;
  const std::string reason = ParseXmlTextGuarded(text, doc, &problem);
  // A file that does not read is told in plain words, at a line the file has (0: none told).
  if (!reason.empty() && (problem.why.empty() || problem.line < 0 ||
                          problem.line > 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                                              std::count(text.begin(), text.end(), '\r'))))
    std::abort();
  if (reason.empty()) {
    if (XmlTreeDepth(&doc) > kMaxXmlNesting || HoldsNul(&doc)) std::abort();
    static KxUpdateManager manager;
    KxUpdateEntry entry(&manager);
    entry.FlattenXmlNode(&doc, "", "Local", "Local.", false);
    entry.FlattenXmlNode(&doc, "", "", "VersionFile.", false);
    (void)entry.GetVersionFileProgramVersion();
  }
  // A version file as it arrives from a server, read from memory with its header mended.
  if (size <= static_cast<std::size_t>(kMaxVersionFileBytes)) {
    static KxUpdateManager manager;
    KxUpdateEntry entry(&manager);
    (void)entry.ParseVersionText(text, "http://127.0.0.1/v.xml");
  }
  return 0;
}
