// A bridge sink for the benchmarks: the window's log would cost time of its own, so lines are only counted;
// error lines are kept (a few at most are printed) so that a failed run says why.
#pragma once

#include <string>
#include <vector>

#include "engine/Globalbridge.h"

class CountingBridge : public BridgeSink {
public:
    CountingBridge() : m_previous(SetBridgeSink(this)) {}
    ~CountingBridge() override { SetBridgeSink(m_previous); }
    CountingBridge(const CountingBridge&) = delete;
    CountingBridge& operator=(const CountingBridge&) = delete;

    void AddNetworkLogLine(const std::string& text, int level) override;
    void SetStatusText(const std::string&) override {}
    void ShowNewUpdatePopup(const std::string&, const std::string&) override {}
    // Counted, and told as any sink without a window tells it.
    void TellFile(const FileNews& news) override;

    long lines() const { return m_lines; }
    long errorCount() const { return m_errorCount; }
    // Downloads told of, where they went or why they failed.
    long filesTold() const { return m_filesTold; }
    const std::vector<std::string>& firstErrors() const { return m_firstErrors; }
    void Clear();

private:
    BridgeSink* m_previous;
    long m_lines = 0;
    long m_errorCount = 0;
    long m_filesTold = 0;
    std::vector<std::string> m_firstErrors;
};
