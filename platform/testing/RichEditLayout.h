#pragma once
// Test API: how many lines of a rich edit's text hold a layout now. A rich edit lays out only the lines it shows,
// and none while it is not on screen, so a long log costs what is visible.

#include <string>

class TCustomRichEdit;

namespace platform_testing {

int LaidOutLines(TCustomRichEdit* edit);
// How many lines (blocks) the edit's document holds now: lines added while the edit is not on screen wait outside
// it, so a long log costs its bytes until it is shown.
int DocumentLines(TCustomRichEdit* edit);
// Whether lines appended to an edit out of sight may wait outside its document: only text the document would read
// back byte for byte.
bool HoldableRichEditLines(const std::string& text);
// Whether `text`, put into a rich edit's kind of document, reads back as the same bytes.
bool DocumentReadsBack(const std::string& text);

}  // namespace platform_testing
