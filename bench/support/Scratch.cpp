#include "bench/support/Scratch.h"

#include <stdlib.h>

#include <filesystem>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "trovix-bench-XXXXXX").string();
    if (!ec && ::mkdtemp(pattern.data())) m_path = fs::canonical(pattern, ec).string();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
}

void PrepareBenchEnvironment(const ScratchFolder& scratch) {
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
    // The runtime folder would take precedence over TMPDIR and is shared with a running updater.
    ::unsetenv("XDG_RUNTIME_DIR");
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
}
