// The bridge's one sink and the calls that forward to it; with no sink installed they drop what they get.
#include "engine/Globalbridge.h"

#include <cerrno>

#include "util/Kxutils_win.h"

namespace {
BridgeSink* g_sink = nullptr;
}

BridgeSink* SetBridgeSink(BridgeSink* sink) {
    BridgeSink* old = g_sink;
    g_sink = sink;
    return old;
}

BridgeSink* GetBridgeSink() { return g_sink; }

void BridgeLogMessage(const std::string& text, int level) {
    if (g_sink) g_sink->AddNetworkLogLine(text, level);
}

void BridgeSetStatusText(const std::string& text) {
    if (g_sink) g_sink->SetStatusText(text);
}

void BridgeShowPopup(const std::string& title, const std::string& text) {
    if (g_sink) g_sink->ShowNewUpdatePopup(title, text);
}

FileStatusLine MakeFileStatusLine(const FileNews& news) {
    FileStatusLine line{news.title + " ", news.path, ""};
    if (!news.package.empty()) line.lead += news.package + (news.path.empty() ? "" : ": ");
    const bool before = !news.path.empty() || !news.package.empty();
    if (!news.why.empty()) line.tail = (before ? " \xE2\x80\x94 " : "") + news.why;
    return line;
}

std::string FileNewsNoticeText(const FileNews& news) {
    std::string text;
    for (const std::string* part : {&news.package, &news.path, &news.why})
        if (!part->empty()) text += (text.empty() ? "" : "\n") + *part;
    return text;
}

void BridgeTellFile(const FileNews& news) {
    if (g_sink) g_sink->TellFile(news);
}

void BridgeTellCheckFailed(const FileNews& news) {
    if (g_sink) g_sink->TellCheckFailed(news);
}

void BridgeWorkBegan() {
    if (g_sink) g_sink->WorkBegan();
}

void LogMessage(const std::string& text, int level) { BridgeLogMessage(text, level); }

void LogErrorMessage(const std::string& text) {
    const std::string line = "ERROR: " + text;
    LogMessage(line, 1);
    BridgeSetStatusText(line);
}

void LogFailure(const std::string& text) { LogMessage("ERROR: " + text, 1); }

std::string MissingOpenerText(const KxStartFailure& why, const std::string& opens) {
    return why.error == ENOENT ? "No program to open " + opens + " was found (" + why.program + ")." : std::string();
}

void LogOpenerFailure(const std::string& failure, const KxStartFailure& why, const std::string& opens) {
    LogFailure(failure + ": " + why.Text() + ".");
    const std::string missing = MissingOpenerText(why, opens);
    BridgeSetStatusText(
        !missing.empty() ? missing : "The program to open " + opens + " could not be started (" + why.Text() + ").");
}
