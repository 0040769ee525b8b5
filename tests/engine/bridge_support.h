// A bridge sink that records what the engine sends to the window, installed for the life of the object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Globalbridge.h"
#include "engine/KxUpdateEntry.h"

// What the window's status bar says when the row of `entry` is selected: the failure its entry keeps for the row, as
// the window reads it ("Download FAILED: Atlas: /home/ann/Downloads — The folder is full."); "" when it keeps none.
inline std::string RowFailureLine(const KxUpdateEntry* entry) {
    const FileNews* news = entry ? entry->GetFailureNews() : nullptr;
    return news ? MakeFileStatusLine(*news).Text() : std::string();
}

struct RecordingBridge : BridgeSink {
    struct Line {
        std::string text;
        int level;
    };
    std::vector<Line> log;
    std::vector<std::string> status;
    std::vector<std::pair<std::string, std::string>> popups;
    std::vector<FileNews> files;   // the engine's word on each package's file, as told (also in status and popups)
    std::vector<FileNews> checks;  // the engine's word on each failed version check (also in status)
    int wakeUps = 0;               // the engine's word that work began (WorkBegan)
    // Sees each word on a file as it is told, before it is recorded: what the engine's state is at that moment.
    std::function<void(const FileNews&)> onFile;
    BridgeSink* previous;

    RecordingBridge() : previous(SetBridgeSink(this)) {}
    ~RecordingBridge() override { SetBridgeSink(previous); }

    void AddNetworkLogLine(const std::string& text, int level) override { log.push_back({text, level}); }
    void SetStatusText(const std::string& text) override { status.push_back(text); }
    void ShowNewUpdatePopup(const std::string& title, const std::string& text) override {
        popups.push_back({title, text});
    }
    void WorkBegan() override { ++wakeUps; }
    void TellFile(const FileNews& news) override {
        if (onFile) onFile(news);
        files.push_back(news);
        BridgeSink::TellFile(news);
    }
    void TellCheckFailed(const FileNews& news) override {
        checks.push_back(news);
        BridgeSink::TellCheckFailed(news);
    }

    // The log's lines about failures: its errors, and the line of each failed download.
    std::vector<std::string> FailureLines() const {
        std::vector<std::string> lines;
        for (const auto& l : log)
            if (l.level == 1 || l.text.find("Failed download") != std::string::npos) lines.push_back(l.text);
        return lines;
    }

    // True when some log line contains the text.
    bool Logged(const std::string& part, int level = -1) const {
        for (const auto& l : log)
            if (l.text.find(part) != std::string::npos && (level < 0 || l.level == level)) return true;
        return false;
    }
};
