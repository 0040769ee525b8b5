#include "bench/support/CountingBridge.h"

namespace {

constexpr size_t kKeptErrors = 5;

}  // namespace

void CountingBridge::AddNetworkLogLine(const std::string& text, int level) {
    ++m_lines;
    if (level != 1) return;
    ++m_errorCount;
    if (m_firstErrors.size() < kKeptErrors) m_firstErrors.push_back(text);
}

void CountingBridge::TellFile(const FileNews& news) {
    ++m_filesTold;
    BridgeSink::TellFile(news);
}

void CountingBridge::Clear() {
    m_lines = 0;
    m_errorCount = 0;
    m_filesTold = 0;
    m_firstErrors.clear();
}
