// The engine's only way to the window: a log line with a colour level, the status-bar text, a pop-up notice, the
// word on a file (the status bar and a notice at once), and word that work began which the window's timers drive.
// The program installs its main window as the sink at start-up; until then (and in tools that have no window)
// everything sent here is dropped.
#pragma once

#include <string>

struct KxStartFailure;

// What a package's failure was refused by: the network (the server's answer, or none), the disk (the folder it was to
// go to), the trust rule (how it came), the digest (what it holds), or its start (the program that was to fetch,
// open or install it could not be started, or failed). The notices tell the failures of one kind together.
enum class FailureKind { None, Network, Disk, Trust, Digest, Start };

// What the engine tells of a package's download: where its file went, or why it failed. The package is named as the
// grid names it, since the file a failure leaves behind is often gone (or was never more than a private cache file).
struct FileNews {
    std::string title;    // "Download Complete:" or "Download FAILED:"
    std::string package;  // the package's label; "" for none
    std::string path;     // the file kept, or the folder or address that failed; "" when nothing is left to show
    std::string why;      // in a few words; "" when nothing more needs saying
    bool failed = false;
    bool notice = false;                   // a notice shows it too
    FailureKind kind = FailureKind::None;  // a failure's
    // The words of `why` that say what happened ("The server answered 404 Not Found", "Not run"): a line too short
    // for all of it gives up the path before them. "" when every word may give way.
    std::string key{};
};

// The status bar's line about a package's file, in parts, so that a window may shorten the path alone: the title and
// the package, the path, then the reason after an em dash when there is one: "Download FAILED: Atlas: " "/dl/gone"
// " \xE2\x80\x94 The folder could not be written: No such file or directory."; without a path,
// "Download FAILED: Atlas" "" " \xE2\x80\x94 SHA-256 did not match; the file was removed.".
struct FileStatusLine {
    std::string lead, path, tail;
    std::string Text() const { return lead + path + tail; }
};
FileStatusLine MakeFileStatusLine(const FileNews& news);
// A notice's lines for the news, for a sink that cannot lay out a path: the package, the path, the reason.
std::string FileNewsNoticeText(const FileNews& news);

// What the window offers the engine. The main window implements it; tests install a recording one.
class BridgeSink {
public:
    virtual ~BridgeSink() = default;
    virtual void AddNetworkLogLine(const std::string& text, int level) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ShowNewUpdatePopup(const std::string& title, const std::string& text) = 0;
    // The engine has work the window's timers move on (a pass, a transfer, an install start) or something the
    // window's tick reads changed (an entry, the flags it derives from the entries). The window's timers sleep
    // while nothing is under way, and this wakes them; a sink without timers ignores it.
    virtual void WorkBegan() {}
    // A package's download the engine tells of, where it went or why it failed: the status bar reads its line
    // (MakeFileStatusLine); with `notice`, a notice of that title shows the package, the path and the reason. A sink
    // that cannot shorten a path shows the plain texts.
    virtual void TellFile(const FileNews& news) {
        SetStatusText(MakeFileStatusLine(news).Text());
        if (news.notice) ShowNewUpdatePopup(news.title, FileNewsNoticeText(news));
    }
    // A package's version check that failed ("Version check FAILED:"): the address it asked and why, in a few words.
    // No notice: a server down for a day would nag at every check. The window counts them at the check's end.
    virtual void TellCheckFailed(const FileNews& news) { SetStatusText(MakeFileStatusLine(news).Text()); }
};

// Installs the sink (nullptr removes it) and returns the one it replaces. Not owned.
BridgeSink* SetBridgeSink(BridgeSink* sink);
BridgeSink* GetBridgeSink();

// Log levels: 0 normal (black), 1 error (red). No other level exists.
void BridgeLogMessage(const std::string& text, int level);
void BridgeSetStatusText(const std::string& text);
void BridgeShowPopup(const std::string& title, const std::string& text);
void BridgeWorkBegan();
void BridgeTellFile(const FileNews& news);
void BridgeTellCheckFailed(const FileNews& news);

void LogMessage(const std::string& text, int level = 0);
// "ERROR: " + text to the log at level 1, then the same line to the status bar.
void LogErrorMessage(const std::string& text);
// "ERROR: " + text to the log at level 1 only: a failure of a package's version check, download or install, which
// its news tells the status bar (and a notice) in the user's words.
void LogFailure(const std::string& text);
// The program that was to open what the user asked for (the desktop's opener, or the browser of the options) could
// not be started. The log keeps the detail as an error line ("ERROR: Could not start the browser for
// https://x/forum: xdg-open: No such file or directory."); the status bar says it in a few words, for what it opens
// (`opens`: "web pages", "folders"): "No program to open web pages was found (xdg-open)." when there is no such
// program, else "The program to open web pages could not be started (xdg-open: Permission denied).".
void LogOpenerFailure(const std::string& failure, const KxStartFailure& why, const std::string& opens);
// Those words for an opener that is not there ("No program to open web pages was found (xdg-open)."); "" when it
// is there and could not be started all the same.
std::string MissingOpenerText(const KxStartFailure& why, const std::string& opens);
