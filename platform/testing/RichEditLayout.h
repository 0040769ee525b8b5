#pragma once
// Test API: how many lines of a rich edit's text hold a layout now. A rich edit lays out only the lines it shows,
// and none while it is not on screen, so a long log costs what is visible.

class TCustomRichEdit;

namespace platform_testing {

int LaidOutLines(TCustomRichEdit* edit);
// How many lines (blocks) the edit's document holds now: a log's document holds the lines of its view only (none
// before it was first painted), so a long log costs its bytes and the lines it shows.
int DocumentLines(TCustomRichEdit* edit);

}  // namespace platform_testing
