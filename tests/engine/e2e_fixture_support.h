// The whole engine against a loopback web server that serves the files of fixtures/e2e/remote, with
// "@SERVER@" in them replaced by the server's address, as a package's web site would.
#pragma once

#include <memory>
#include <string>

#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "tests/support/Waits.h"

// Served paths:
//   /files/NAME   the fixture file NAME (404 when there is none)
//   /signed/NAME  the same file for a query whose token is kSignedLinkToken (403 for any other)
//   /stall/NAME   the same file, its first half at once and the rest once the test calls Release()
//   /answer/NAME  what its query says: ?to=PATH a redirect there; else the fixture serve=FILE or the text body=TEXT,
//                 typed type=TYPE (application/octet-stream), with disposition=VALUE as its Content-Disposition
// The token of /signed/, as a query carries it once its escapes are read ("?token=ab%2Fcd.zip" too).
inline constexpr char kSignedLinkToken[] = "ab/cd.zip";

class EndToEndFixture : public QueueFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies fixtures/e2e/<folder> into the packages folder, "@SERVER@" replaced.
    void CopyPackages(const std::string& folder);
    // Writes packages/<file> from the key values, "@SERVER@" replaced, without rescanning.
    void WritePackage(const std::string& file, const std::map<std::string, std::string>& local);
    std::string Served(const std::string& text) const;
    // The version check as the window runs it: CheckAll(false), RequestAllVersions(true), then the timer
    // steps until no version is pending and nothing is queued.
    bool CheckNow();

    std::unique_ptr<LoopbackServer> server;
};
