// A loopback web server that plays the packages' web sites: cpp-httplib bound to 127.0.0.1 on a port the
// system picks, serving on its own thread, stopped and joined by the destructor.
//   /v/<n>.xml         a version-information file naming the version given to the constructor, for any n
//   /u/<n>/setup.sh    an update: a shell script that does nothing, for any n
//   /f/<name>          each of the files given, at its path ("/f/update.sh"), as it is
#pragma once

#include <map>
#include <memory>
#include <string>

// Paths ("/f/<name>") and the bodies served at them.
using ServedFiles = std::map<std::string, std::string>;

class VersionServer {
public:
    // On `port` when it is above 0 (a server that starts again where the packages expect it), else on one the system
    // picks.
    explicit VersionServer(const std::string& version, int port = 0, const ServedFiles& files = {});
    ~VersionServer();
    VersionServer(const VersionServer&) = delete;
    VersionServer& operator=(const VersionServer&) = delete;

    bool ok() const;
    // "http://127.0.0.1:<port>" + path
    std::string Url(const std::string& path) const;
    int RequestCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
