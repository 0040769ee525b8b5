// When a finished transfer counts as a download, and what is logged when it does not: every case against a
// real loopback server, seen through the entry that asked for its version file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/KxDownloaderQueueManager.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kVersionFile = VersionXml("2.0");

// Routes for every case of the table below.
void CompletionRoutes(httplib::Server& s, LoopbackServer& self) {
    s.Get("/ok.xml",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(kVersionFile, "text/xml"); });
    s.Get("/missing.xml", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/forbidden.xml", [](const httplib::Request&, httplib::Response& res) { res.status = 403; });
    s.Get("/broken.xml", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Get("/empty.xml", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/xml"); });
    // /hop/N redirects N more times, then serves the version file.
    s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const int left = std::stoi(req.matches[1]);
        if (left == 0)
            res.set_content(kVersionFile, "text/xml");
        else
            res.set_redirect("/hop/" + std::to_string(left - 1));
    });
    // Too big for a version file, announced in Content-Length.
    s.Get("/big-announced.xml",
          [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(1601, 'x'), "text/xml"); });
    // Too big and of unknown length: the body simply runs until the connection closes.
    s.Get("/big-unannounced.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider("text/xml", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 4000) {
                sink.done();
                return true;
            }
            const std::string chunk(400, 'y');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    // Announces 1000 bytes, sends 100, stalls, then hangs up.
    s.Get("/stall.xml", [&self](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "text/xml", [&self](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(std::string(100, 'z').data(), 100);
            self.WaitForRelease(std::chrono::milliseconds(200));
            return false;
        });
    });
    // A redirect off the web: must not be followed.
    s.Get("/to-file.xml",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
}

struct CompletionCase {
    const char* name;
    std::string path;  // on the server; "REFUSED" for a port nothing listens on
    bool ok;
    // Why it failed, in the user's words; "@PORT@" stands for the address's port.
    std::string why;
    // What the log's line adds beside them. Matched whole unless prefixOnly.
    std::string detail;
    bool prefixOnly = false;
    // Where it failed when a redirect led elsewhere, as the log names it: its path on the server.
    std::string failedAt = "";
};

std::string WithPort(std::string text, const std::string& url) {
    const size_t at = text.find("@PORT@");
    if (at != std::string::npos)
        text.replace(at, 6, url.substr(url.rfind(':') + 1, url.find('/', 7) - url.rfind(':') - 1));
    return text;
}

class QueueCompletion : public QueueFixture, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(QueueCompletion, LogsItsMessageAndSettlesTheEntry) {
    const CompletionCase& c = GetParam();
    LoopbackServer server(CompletionRoutes);
    ASSERT_TRUE(server.ok());
    const std::string url = c.path == "REFUSED" ? "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/v.xml"
                                                : server.Url(c.path);

    KxUpdateEntry* entry =
        AddPackage("editor.trovu", {{"Label", "Editor"}, {"Version", "1.0"}, {"VersionFileRemote", url}});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->RequestVersion());
    EXPECT_EQ(manager->GetActiveDownloadCount(), 1);
    EXPECT_TRUE(bridge.Logged("Queued download of '" + url + "' into memory.", 0));
    ASSERT_TRUE(PumpUntilIdle());
    server.Release();

    EXPECT_TRUE(bridge.Logged(c.ok ? "Editor: Completed download of " : "Editor: Failed download of ", 0))
        << "the entry is told either way";
    EXPECT_FALSE(bridge.Logged(c.ok ? "Editor: Failed download of " : "Editor: Completed download of "));
    if (c.ok) {
        EXPECT_THAT(ErrorLines(), ::testing::IsEmpty());
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion);
        EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultNeedsUpdate);
    } else {
        // The log's line: the package, the address, the user's words and the detail beside them.
        const std::string why = WithPort(c.why, url);
        const std::string expected = "ERROR: Editor: Could not download " + url +
                                     (c.failedAt.empty() ? "" : " (at " + server.Url(c.failedAt) + ")") + ": " + why +
                                     (c.detail.empty() ? "" : " " + c.detail);
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_FALSE(errors.empty());
        if (c.prefixOnly)
            EXPECT_THAT(errors.front(), StartsWith(expected));
        else
            EXPECT_EQ(errors.front(), expected);
        // Told by the package in those words, without the log's; the row keeps it.
        ASSERT_EQ(bridge.checks.size(), 1u);
        EXPECT_EQ(bridge.checks.front().title, "Version check FAILED:");
        EXPECT_EQ(bridge.checks.front().package, "Editor");
        EXPECT_EQ(bridge.checks.front().path, url);
        EXPECT_EQ(bridge.checks.front().why, why);
        EXPECT_EQ(bridge.status,
                  std::vector<std::string>{"Version check FAILED: Editor: " + url + " \xE2\x80\x94 " + why});
        ASSERT_NE(entry->GetFailureNews(), nullptr);
        EXPECT_EQ(entry->GetFailureNews()->why, why);
        EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetVersionFailed);
        EXPECT_EQ(entry->GetResultCode(), KxUpdateEntry::ResultVersionError);
    }
    // Nothing is left behind in the temporary folder, whatever happened.
    EXPECT_THAT(EverythingUnder(TempFolder()), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QueueCompletion,
    ::testing::Values(CompletionCase{"Ok200", "/ok.xml", true, "", ""},
                      CompletionCase{"NotFound404", "/missing.xml", false, "The server answered 404 Not Found.",
                                     "[HTTP status code error 404]"},
                      CompletionCase{"Forbidden403", "/forbidden.xml", false, "The server answered 403 Forbidden.",
                                     "[HTTP status code error 403]"},
                      CompletionCase{"ServerError500", "/broken.xml", false,
                                     "The server answered 500 Internal Server Error.", "[HTTP status code error 500]"},
                      CompletionCase{"Empty200", "/empty.xml", false, "The server sent an empty file.",
                                     "[HTTP status code 200, no bytes]"},
                      CompletionCase{"TenRedirects", "/hop/10", true, "", ""},
                      CompletionCase{"ElevenRedirects", "/hop/11", false, "There were too many redirects.",
                                     "[libcurl: Maximum (10) redirects followed]", false, "/hop/1"},
                      CompletionCase{"TooBigAnnounced", "/big-announced.xml", false,
                                     "The file is larger than 1,600 bytes.", "[libcurl: Maximum file size exceeded]"},
                      CompletionCase{"TooBigUnannounced", "/big-unannounced.xml", false,
                                     "The file is larger than 1,600 bytes.", "[libcurl: Maximum file size exceeded]"},
                      CompletionCase{"StallThenClose", "/stall.xml", false,
                                     "The download ended after 100 of 1,000 bytes.", "[libcurl: ", true},
                      CompletionCase{"RedirectOffTheWeb", "/to-file.xml", false,
                                     "An address whose host cannot be read (file:///etc/hostname) was refused.", ""},
                      CompletionCase{"ConnectionRefused", "REFUSED", false,
                                     "Nothing answered at 127.0.0.1 port @PORT@.", "[libcurl: ", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A server may end its connections as often as it likes (here after every one or two answers, or by saying
// "Connection: close"); a long redirect chain still ends in the version file, run after run.
TEST_F(QueueFixture, ALongRedirectChainSurvivesAServerThatClosesConnectionsOften) {
    for (const int keepAlive : {1, 2, 3}) {
        for (const bool sayClose : {false, true}) {
            LoopbackServer server([&](httplib::Server& s, LoopbackServer& self) {
                CompletionRoutes(s, self);
                s.set_keep_alive_max_count(static_cast<size_t>(keepAlive));
                if (sayClose)
                    s.set_post_routing_handler(
                        [](const httplib::Request&, httplib::Response& res) { res.set_header("Connection", "close"); });
            });
            ASSERT_TRUE(server.ok());
            KxUpdateEntry* entry =
                AddPackage("e.trovu", {{"Label", "E"}, {"Version", "1"}, {"VersionFileRemote", server.Url("/hop/10")}});
            ASSERT_NE(entry, nullptr);
            for (int run = 0; run < 5; ++run) {
                ASSERT_TRUE(entry->RequestVersion());
                ASSERT_TRUE(PumpUntilIdle());
                ASSERT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGotVersion)
                    << "keep-alive " << keepAlive << (sayClose ? ", closing" : "") << ", run " << run;
            }
        }
    }
    EXPECT_THAT(ErrorLines(), ::testing::IsEmpty());
}

TEST_F(QueueFixture, OnlyWebAddressesAreFetched) {
    const std::string target = scratch / "copy.txt";
    WriteAll(scratch / "secret.txt", "secret");
    KxUpdateEntry* entry = AddPackage("p.trovu", {{"Label", "P"}, {"Version", "1"}});
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->DownloadAndStore("file://" + scratch / "secret.txt", target, false));
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_FALSE(PathExists(target));
    ASSERT_FALSE(ErrorLines().empty());
    EXPECT_THAT(ErrorLines().front(), StartsWith("ERROR: P: Could not download file://"));
    EXPECT_EQ(entry->GetStatusCode(), KxUpdateEntry::StatusGetUpdateFailed);
}

TEST_F(QueueFixture, RequestsAsTheUpdaterAlwaysHasAndShowsNoCredentials) {
    std::string version, agent, auth;
    LoopbackServer server([&](httplib::Server& s, LoopbackServer&) {
        s.Get("/v.xml", [&](const httplib::Request& req, httplib::Response& res) {
            version = req.version;
            agent = req.get_header_value("User-Agent");
            auth = req.get_header_value("Authorization");
            res.status = 404;
        });
    });
    ASSERT_TRUE(server.ok());
    const std::string url = "http://alice:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/v.xml";
    KxUpdateEntry* entry = AddPackage("p.trovu", {{"Label", "P"}, {"Version", "1"}, {"VersionFileRemote", url}});
    ASSERT_NE(entry, nullptr);
    entry->RequestVersion();
    ASSERT_TRUE(PumpUntilIdle());

    EXPECT_EQ(version, "HTTP/1.0");
    EXPECT_EQ(agent, "Mozilla/4.0 (compatible;MSIE 5.01; Windows NT 5.0)");
    EXPECT_FALSE(auth.empty()) << "the address's credentials are still used for the request";
    EXPECT_THAT(ErrorLines(), ElementsAre("ERROR: P: Could not download " + server.Url("/v.xml") +
                                              ": The server answered 404 Not Found. [HTTP status code error 404]",
                                          "P: get version failed"));
    for (const auto& line : bridge.log) EXPECT_THAT(line.text, ::testing::Not(HasSubstr("s3cret")));
    for (const auto& text : bridge.status) EXPECT_THAT(text, ::testing::Not(HasSubstr("s3cret")));
    ASSERT_EQ(bridge.checks.size(), 1u);
    EXPECT_EQ(bridge.checks.front().path, server.Url("/v.xml"));
}

}  // namespace
