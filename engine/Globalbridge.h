// The engine's only way to the window: a log line with a colour level, the status-bar text, a pop-up notice, the
// word on a file (the status bar and a notice at once), and word that work began which the window's timers drive.
// The program installs its main window as the sink at start-up; until then (and in tools that have no window)
// everything sent here is dropped.
#pragma once

#include <string>

// The status bar's line about a file, in parts, so that a window may shorten the path alone: the title and a
// blank, the path, and after it the reason when there is one: "Download FAILED: " "/dl/atlas.zip"
// " \xE2\x80\x94 SHA-256 did not match; the file was removed." (an em dash before the reason).
struct FileStatusLine {
    std::string lead, path, tail;
    std::string Text() const { return lead + path + tail; }
};
FileStatusLine MakeFileStatusLine(const std::string& title, const std::string& path, const std::string& why);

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
    // A file the engine tells of, where a download went or why it failed (`why`, in a few words): the status bar
    // reads its line (MakeFileStatusLine); with `notice`, a notice of that title shows the path and the reason
    // below it. A sink that cannot shorten a path shows the plain texts.
    virtual void TellFile(const std::string& title, const std::string& path, const std::string& why, bool notice) {
        SetStatusText(MakeFileStatusLine(title, path, why).Text());
        if (notice) ShowNewUpdatePopup(title, why.empty() ? path : path.empty() ? why : path + "\n" + why);
    }
};

// Installs the sink (nullptr removes it) and returns the one it replaces. Not owned.
BridgeSink* SetBridgeSink(BridgeSink* sink);
BridgeSink* GetBridgeSink();

// Log levels: 0 normal (black), 1 error (red). No other level exists.
void BridgeLogMessage(const std::string& text, int level);
void BridgeSetStatusText(const std::string& text);
void BridgeShowPopup(const std::string& title, const std::string& text);
void BridgeWorkBegan();
void BridgeTellFile(const std::string& title, const std::string& path, const std::string& why, bool notice);

void LogMessage(const std::string& text, int level = 0);
// "ERROR: " + text to the log at level 1, then the same line to the status bar.
void LogErrorMessage(const std::string& text);
// A program that could not be started, as an error line naming what it was for, the program and why:
// "ERROR: Tool: Could not start the installer: /dl/setup.bin: Permission denied." `whyNot` is what the launcher
// said ("/dl/setup.bin: Permission denied"); the second form says it from the program and its start's errno.
void LogStartFailure(const std::string& failure, const std::string& whyNot);
void LogStartFailure(const std::string& failure, const std::string& program, int error);
