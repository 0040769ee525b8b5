// A transfer that fails, a version check's or an update's whatever was to become of the file (run, unpacked, kept,
// stored in the download folder, stored at the path chosen in the save dialog), is told by its package, where it failed
// (the address for the network, the folder for the disk) and why in a few words, from one judge of the transfer: an
// update's with a notice, a check's without; the row says "get update failed" or "get version failed" and keeps the
// news, and the log's line says the same words with libcurl's or the server's beside them. No status line is in the
// log's words. Against a loopback server that answers 404 or 503, sends a part of the file that nobody asked for (206)
// or nothing (204), sends the file encoded though nobody asked for an encoding, cuts a body short, resets the
// connection, a port where nothing answers, one that never accepts, a name that cannot be found, and a download folder
// that fills up. A gzip file that a server types as gzip-encoded by its name is no failure: it is stored as it came.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/KxDownloaderQueueManager.h"
#include "engine/sha256.h"
#include "tests/engine/http_server_support.h"
#include "tests/engine/queue_fixture_support.h"
#include "util/Kxutils_fd.h"

namespace {

namespace fs = std::filesystem;

// A server that answers every request with the start of a 1,500-byte body, then resets the connection (a close with
// a zero linger sends RST), as a proxy or a crashed server does.
class ResettingServer {
public:
    ResettingServer() {
        m_socket.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (!m_socket.ok() || ::bind(m_socket.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_socket.get(), 8) != 0 ||
            ::getsockname(m_socket.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ResettingServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void Serve() {
        while (!m_stop) {
            pollfd ready{m_socket.get(), POLLIN, 0};
            if (::poll(&ready, 1, 50) != 1) continue;
            KxFd client(::accept4(m_socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client.ok()) continue;
            std::string request;
            char buffer[1024];
            // The request's head, within a bound.
            for (int reads = 0; reads < 64 && request.find("\r\n\r\n") == std::string::npos; ++reads) {
                pollfd in{client.get(), POLLIN, 0};
                if (::poll(&in, 1, 1000) != 1) break;
                const ssize_t got = ::read(client.get(), buffer, sizeof buffer);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            const std::string answer = "HTTP/1.0 200 OK\r\nContent-Length: 1500\r\n\r\n" + std::string(1000, 'r');
            (void)!::write(client.get(), answer.data(), answer.size());
            const linger abort{1, 0};
            ::setsockopt(client.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
    }
    KxFd m_socket;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The servers' pages about a missing or busy file: a body that is not the file, which is never written.
const std::string kNotFoundPage = "<html><body>" + std::string(2000, 'n') + "</body></html>";

// The whole update, of which a server that answers 206 sends the first 1,000 bytes: as it would to a request for that
// range, though none was asked for.
const std::string kWholeUpdate = std::string(300000, 'w');

// The update as its publisher made it, and as a misconfigured server or proxy sends it: gzip-encoded, though nobody
// asked for an encoding. Small enough encoded for a version file's limit.
const std::string kPlainUpdate = "#!/bin/sh\necho atlas 2.0\n" + std::string(20000, '#') + "\n";

std::string Gzipped(const std::string& data) {
    z_stream z{};
    // 16 more than the window's bits: a gzip stream, header and trailer, as a server's gzip writes it.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const bool whole = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    return whole ? out : "";
}

const std::string kGzippedUpdate = Gzipped(kPlainUpdate);

void Encoded(httplib::Response& res, const std::string& codings, const std::string& body) {
    res.set_header("Content-Encoding", codings);
    res.set_content(body, "application/octet-stream");
}

void FailingRoutes(httplib::Server& s, LoopbackServer&) {
    s.Get(R"(/gone/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content(kNotFoundPage, "text/html");
    });
    s.Get(R"(/busy/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content(kNotFoundPage, "text/html");
    });
    // The length announced (below a version file's limit), then 506 bytes, then the connection closed.
    s.Get(R"(/cut/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1500, "application/octet-stream", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) sink.write(std::string(506, 'c').data(), 506);
            return false;
        });
    });
    s.Get(R"(/part/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 206;
        res.set_header("Content-Range", "bytes 0-999/300000");
        res.set_content(kWholeUpdate.substr(0, 1000), "application/octet-stream");
    });
    // A part that does not say which (no Content-Range, as in an answer of several parts).
    s.Get(R"(/unsaid-part/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 206;
        res.set_content(kWholeUpdate.substr(0, 1000), "application/octet-stream");
    });
    s.Get(R"(/nothing/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    s.Get(R"(/gzip/.*)", [](const httplib::Request&, httplib::Response& res) { Encoded(res, "gzip", kGzippedUpdate); });
    // The length of the whole stream announced, its first half sent, then the connection closed.
    s.Get(R"(/gzip-cut/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content_provider(kGzippedUpdate.size(), "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) sink.write(kGzippedUpdate.data(), kGzippedUpdate.size() / 2);
                                     return false;
                                 });
    });
    // Said to be gzip, and no gzip stream after its first two bytes.
    s.Get(R"(/gzip-bogus/.*)", [](const httplib::Request&, httplib::Response& res) {
        Encoded(res, "gzip", "\x1f\x8b" + kPlainUpdate.substr(0, 600));
    });
    s.Get(R"(/br/.*)", [](const httplib::Request&, httplib::Response& res) { Encoded(res, "br", kGzippedUpdate); });
    s.Get(R"(/gzip-br/.*)",
          [](const httplib::Request&, httplib::Response& res) { Encoded(res, "Gzip , br", kGzippedUpdate); });
    s.Get(R"(/made-up/.*)",
          [](const httplib::Request&, httplib::Response& res) { Encoded(res, "\x1b[31matlas-pack", kGzippedUpdate); });
    s.Get(R"(/big/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(400000, 'b'), "application/octet-stream");
    });
}

// What the transfer is for: a version check, or an update and what is to become of its file.
struct Way {
    const char* name;
    int method;
    const char* file;    // the update's name, which says whether it can be run or unpacked
    const char* action;  // Local.UpdateMethod
    bool chosen;         // stored at the path chosen in the save dialog
    bool check = false;  // the package's version check
};

constexpr Way kWays[] = {
    {"version check", kMethodTempAndRun, "atlas.xml", "", false, true},
    {"run", kMethodTempAndRun, "setup.sh", "run", false},
    {"unpacked", kMethodTempAndRun, "atlas.zip", "unzip", false},
    {"kept (no install action)", kMethodTempAndRun, "setup.sh", "", false},
    {"stored in the download folder", kMethodFolderOnly, "setup.sh", "", false},
    {"stored at the path chosen", kMethodFolderOnly, "setup.sh", "", true},
};

class TransferFailure : public QueueFixture {
protected:
    void SetUp() override {
        QueueFixture::SetUp();
        server = std::make_unique<LoopbackServer>(FailingRoutes);
        ASSERT_TRUE(server->ok());
        downloads = scratch / "downloads";
        fs::create_directories(downloads);
        manager->SetDownloadFolderOptions(downloads, false, false, false);
    }
    void TearDown() override {
        QueueFixture::TearDown();
        server.reset();
    }

    // Updates the package "Atlas" from url the way asked, until the queue is idle; false when it could not start.
    // A version check asks url for the version file. sha256: the update's digest as its version file names it.
    bool Update(const Way& way, const std::string& url, const std::string& chosen, const std::string& sha256 = "") {
        return Begin(way, url, chosen, sha256) && PumpUntilIdle();
    }
    // The same, without waiting for the queue.
    bool Begin(const Way& way, const std::string& url, const std::string& chosen, const std::string& sha256 = "") {
        KxUpdateEntry* entry = AddPackage("atlas.trovu", {{"Label", "Atlas"},
                                                          {"Version", "1.0"},
                                                          {way.check ? "VersionFileRemote" : "UpdateFile", url},
                                                          {"UpdateMethod", way.action}});
        if (!entry) return false;
        entry->SetValue("VersionFile.Program_Sha256", sha256);
        manager->SetUpdateMethod(way.method);
        bridge.files.clear();
        bridge.checks.clear();
        bridge.log.clear();
        bridge.status.clear();
        bridge.popups.clear();
        if (way.check) {
            entry->RequestVersion();
            return true;
        }
        return way.chosen ? entry->DownloadAndStore("", chosen, false) : entry->DoUpdate(kSourceNormal);
    }

    // The one word on the transfer: the package, the place and the reason, as a failure of its kind; an update's with
    // a notice, a check's without. The row keeps it; no status line is in the log's words, and neither they, the
    // notice nor the log's failure lines name a file of the private temporary folder or a partial file.
    void ExpectFailureTold(const Way& way, const std::string& place, const std::string& why,
                           FailureKind kind = FailureKind::Network) {
        const std::vector<FileNews>& told = way.check ? bridge.checks : bridge.files;
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE((way.check ? bridge.files : bridge.checks).empty());
        const FileNews& news = told.front();
        EXPECT_EQ(news.title, way.check ? "Version check FAILED:" : "Download FAILED:");
        EXPECT_EQ(news.package, "Atlas");
        EXPECT_EQ(news.path, place);
        EXPECT_EQ(news.why, why);
        EXPECT_TRUE(news.failed);
        EXPECT_EQ(news.notice, !way.check);
        EXPECT_EQ(news.kind, kind);
        EXPECT_EQ(bridge.popups.size(), way.check ? 0u : 1u);
        const KxUpdateEntry* entry = EntryByLabel("Atlas");
        EXPECT_EQ(entry->GetStatusCode(),
                  way.check ? KxUpdateEntry::StatusGetVersionFailed : KxUpdateEntry::StatusGetUpdateFailed);
        EXPECT_EQ(RowFailureLine(entry), news.title + " Atlas: " + place + " \xE2\x80\x94 " + why);
        std::vector<std::string> said{bridge.status};
        for (const auto& [title, text] : bridge.popups) said.push_back(text);
        for (const std::string& line : bridge.status) {
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("ERROR:")));
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("libcurl")));
        }
        for (const std::string& line : bridge.FailureLines()) said.push_back(line);
        for (const std::string& line : said) {
            EXPECT_FALSE(NamesInside(line, TempFolder())) << line;
            EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(".partial")));
        }
    }

    // Whether `line` names something inside `folder` (a path that goes on past it), not the folder alone.
    static bool NamesInside(const std::string& line, const std::string& folder) {
        for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder, at + 1)) {
            const size_t after = at + folder.size();
            if (after < line.size() && std::string(" \n]:,").find(line[after]) == std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<LoopbackServer> server;
    std::string downloads;
};

TEST_F(TransferFailure, TheNetworksFailureIsToldByPackageAddressAndReasonWhateverItWasFor) {
    ResettingServer resetting;
    SilentListener neverAccepts(0);
    ASSERT_TRUE(neverAccepts.ok());
    ASSERT_TRUE(neverAccepts.Fill());
    // A connection that is never accepted ends at its time-out, here a second.
    manager->GetDownloadQueue()->SetTransferLimits({1, 100, 60, 120});
    const std::string nobody = "127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    // A name no resolver is asked about: a label longer than 63 characters fails before any query is sent.
    const std::string noSuchName = std::string(64, 'n') + ".example.test";
    const std::string kEncodedGzip = "The server sent the file encoded (gzip), which Trovix did not ask for.";
    struct Failure {
        const char* what;
        std::function<std::string(const std::string& file)> url;
        std::string why;
        std::string detail;       // what the log's line says beside the user's words, as far as it is given
        std::string sha256 = "";  // the update's digest as its version file names it; "" for none
    };
    const Failure failures[] = {
        {"404", [&](const std::string& f) { return server->Url("/gone/" + f); }, "The server answered 404 Not Found.",
         "[HTTP status code error 404]"},
        {"503", [&](const std::string& f) { return server->Url("/busy/" + f); },
         "The server answered 503 Service Unavailable.", "[HTTP status code error 503]"},
        // Only a part, though the whole file was asked for: never stored as the update, whether or not a digest would
        // find it out.
        {"206", [&](const std::string& f) { return server->Url("/part/" + f); },
         "The server sent only part of the file: 1,000 of 300,000 bytes.", "[HTTP status code 206 Partial Content]"},
        {"206, the version file naming the whole file's SHA-256",
         [&](const std::string& f) { return server->Url("/part/" + f); },
         "The server sent only part of the file: 1,000 of 300,000 bytes.", "[HTTP status code 206 Partial Content]",
         Sha256OfText(kWholeUpdate)},
        {"206 without a Content-Range", [&](const std::string& f) { return server->Url("/unsaid-part/" + f); },
         "The server sent only part of the file.", "[HTTP status code 206 Partial Content]"},
        // Another 2xx that brings no file stays a failure.
        {"204", [&](const std::string& f) { return server->Url("/nothing/" + f); }, "The server sent an empty file.",
         "[HTTP status code 204, no bytes]"},
        // Encoded, though nothing asked for an encoding: never stored as the file, whether the stream is whole, cut or
        // no gzip at all, and whether or not a digest would find it out.
        {"gzip", [&](const std::string& f) { return server->Url("/gzip/" + f); }, kEncodedGzip,
         "[Content-Encoding: gzip]"},
        {"gzip, the version file naming the decoded file's SHA-256",
         [&](const std::string& f) { return server->Url("/gzip/" + f); }, kEncodedGzip, "[Content-Encoding: gzip]",
         Sha256OfText(kPlainUpdate)},
        {"gzip, the version file naming the SHA-256 of the bytes sent",
         [&](const std::string& f) { return server->Url("/gzip/" + f); }, kEncodedGzip, "[Content-Encoding: gzip]",
         Sha256OfText(kGzippedUpdate)},
        {"gzip cut in half", [&](const std::string& f) { return server->Url("/gzip-cut/" + f); }, kEncodedGzip,
         "[Content-Encoding: gzip]"},
        {"gzip cut in half, the version file naming the decoded file's SHA-256",
         [&](const std::string& f) { return server->Url("/gzip-cut/" + f); }, kEncodedGzip, "[Content-Encoding: gzip]",
         Sha256OfText(kPlainUpdate)},
        {"no gzip stream said to be gzip", [&](const std::string& f) { return server->Url("/gzip-bogus/" + f); },
         kEncodedGzip, "[Content-Encoding: gzip]"},
        {"gzip and br", [&](const std::string& f) { return server->Url("/gzip-br/" + f); },
         "The server sent the file encoded (gzip, br), which Trovix did not ask for.", "[Content-Encoding: gzip, br]"},
        // The server's own name for it is not told.
        {"an encoding made up", [&](const std::string& f) { return server->Url("/made-up/" + f); },
         "The server sent the file encoded (unknown), which Trovix did not ask for.", "[Content-Encoding: unknown]"},
        {"a body cut short", [&](const std::string& f) { return server->Url("/cut/" + f); },
         "The download ended after 506 of 1,500 bytes.", "[libcurl: "},
        {"a reset", [&](const std::string& f) { return resetting.Url("/reset/" + f); }, "The connection was reset.",
         "[libcurl: "},
        {"nothing listening", [&](const std::string& f) { return "http://" + nobody + "/" + f; },
         "Nothing answered at " + std::string(nobody).replace(nobody.find(':'), 1, " port ") + ".", "[libcurl: "},
        {"a name not found", [&](const std::string& f) { return "http://" + noSuchName + "/" + f; },
         "The name " + noSuchName + " could not be found.", "[libcurl: "},
        {"a time-out", [&](const std::string& f) { return neverAccepts.Url("/" + f); },
         "The server took too long to answer.", "[libcurl: "},
    };
    for (const Failure& failure : failures) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(failure.what) + ", " + way.name);
            const std::string url = failure.url(way.file);
            const std::string chosen = downloads + "/chosen.sh";
            WriteAll(chosen, "the user's older file");
            ASSERT_TRUE(Update(way, url, chosen, failure.sha256));
            ExpectFailureTold(way, url, failure.why);
            // The log's line: the same words, what the server or libcurl said beside them.
            EXPECT_THAT(ErrorLines(),
                        ::testing::Contains(::testing::StartsWith("ERROR: Atlas: Could not download " + url + ": " +
                                                                  failure.why + " " + failure.detail)));
            // Nothing of the download is left: the chosen path keeps what it had, no partial file stays.
            EXPECT_EQ(FilesIn(downloads), std::vector<std::string>{"chosen.sh"});
            EXPECT_EQ(ReadAll(chosen), "the user's older file");
            EXPECT_THAT(EverythingUnder(TempFolder()), ::testing::IsEmpty());
        }
    }
}

// What a 206 is told with: the part and the whole as its Content-Range gives them, or no count where it gives none that
// can be read as one range of bytes; a "part" that is the whole file as the answer it is.
TEST(PartialAnswer, ItsReasonCountsWhatTheContentRangeSays) {
    const std::string part = "The server sent only part of the file";
    const std::pair<const char*, std::string> cases[] = {
        {"bytes 0-999/300000", part + ": 1,000 of 300,000 bytes."},
        {"  Bytes 1000-1999/300000 ", part + ": 1,000 of 300,000 bytes."},
        {"bytes 0-0/2", part + ": 1 of 2 bytes."},
        {"bytes 1-299999/300000", part + ": 299,999 of 300,000 bytes."},
        {"bytes 0-299999/300000", "The server answered 206 Partial Content."},
        {"bytes 0-999/*", part + ": 1,000 bytes."},
        {"", part + "."},
        {"bytes 0-300000/300000", part + "."},  // ends beyond the file
        {"bytes 1000-999/300000", part + "."},  // ends before it begins
        {"bytes */300000", part + "."},
        {"bytes 0-999", part + "."},
        {"bytes 0-999/300000, 2000-2999/300000", part + "."},
        {"items 0-999/300000", part + "."},
        {"bytes -1-999/300000", part + "."},
        {"bytes 0-9999999999999999999/*", part + "."},  // more than a count of bytes holds
    };
    for (const auto& [contentRange, why] : cases) EXPECT_EQ(KX_PartialAnswerReason(contentRange), why) << contentRange;
}

// Which answers are the file as it came: none encoded, or one gzip of a gzip file, told by its address's name (not its
// query's, not its server's); and how the codings of the others are told: each once, only names that HTTP knows.
TEST(EncodedAnswer, OnlyAPlainBodyOrAGzipFileServedAsGzipIsTheFile) {
    const struct {
        const char* value;    // the Content-Encoding header's value
        const char* told;     // the codings as told; "" for none
        bool gzipFileAsSent;  // of a gzip file, the file as it came
    } codings[] = {
        {"", "", true},
        {"identity", "", true},
        {" Identity ,, ", "", true},
        {"\r", "", true},  // an empty header, as libcurl hands it on
        {"\r\n", "", true},
        {"br\r", "br", false},
        {"gzip", "gzip", true},
        {"GZip", "gzip", true},
        {"x-gzip", "x-gzip", true},
        {"gzip, identity", "gzip", true},
        {"gzip,gzip", "gzip", false},  // a gzip file gzipped again
        {"br", "br", false},
        {"deflate", "deflate", false},
        {"compress", "compress", false},
        {"zstd", "zstd", false},
        {"gzip, br", "gzip, br", false},
        {"\tbr ,gzip", "br, gzip", false},
        {"gzip;q=1", "unknown", false},
        {"atlas-pack, made-up", "unknown", false},
    };
    for (const auto& c : codings) {
        SCOPED_TRACE(c.value);
        const std::vector<std::string> read = KX_ReadContentEncoding(c.value);
        EXPECT_EQ(KX_CodingsForDisplay(read), c.told);
        EXPECT_EQ(KX_IsFileAsSent(read, false), std::string(c.told).empty());
        EXPECT_EQ(KX_IsFileAsSent(read, true), c.gzipFileAsSent);
    }
    const std::pair<const char*, bool> addresses[] = {
        {"http://host/atlas-2.0.tar.gz", true},
        {"https://host/dl/ATLAS.TGZ", true},
        {"http://host/atlas.gz?sig=a/b.zip", true},
        {"http://host/atlas.tar.gz#top", true},
        {"http://host/get?file=atlas.tar.gz", false},
        {"http://host/get#atlas.gz", false},
        {"http://updates.gz", false},
        {"http://updates.gz?x=1", false},
        {"http://host/atlas.gz/", false},
        {"http://host/atlas.gzip", false},
        {"http://host/dist.gz/atlas.bin", false},
    };
    for (const auto& [url, gzipFile] : addresses) EXPECT_EQ(KX_AddressNamesGzipFile(url), gzipFile) << url;
}

// A gzip file that a server types as gzip-encoded by its name (a known habit) is the file itself: stored byte for byte
// as it came, whatever its address's query, with or without a SHA-256 of it, also where a redirect led to it; encoded
// otherwise, or gzipped once more, it is not. Nothing asks for an encoding: no request says Accept-Encoding. (A .tar.gz
// is only stored: no method runs it.)
TEST_F(TransferFailure, AGzipFileServedAsGzipEncodedIsStoredAsItCame) {
    std::atomic<int> askedForEncoding{0};
    LoopbackServer files([&](httplib::Server& s, LoopbackServer&) {
        s.Get(R"(/(gzip|x-gzip|br)/.*)", [&](const httplib::Request& req, httplib::Response& res) {
            if (req.has_header("Accept-Encoding")) ++askedForEncoding;
            Encoded(res, req.matches[1], kGzippedUpdate);
        });
        s.Get("/latest",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/gzip/atlas-2.0.tar.gz"); });
        // A Content-Encoding header with nothing in it, as some servers send one for a file they do not encode.
        s.Get(R"(/blank/.*)", [&](const httplib::Request& req, httplib::Response& res) {
            if (req.has_header("Accept-Encoding")) ++askedForEncoding;
            Encoded(res, "", kGzippedUpdate);
        });
        s.Get(R"(/twice/.*)", [&](const httplib::Request& req, httplib::Response& res) {
            if (req.has_header("Accept-Encoding")) ++askedForEncoding;
            Encoded(res, "gzip, gzip", Gzipped(kGzippedUpdate));
        });
    });
    ASSERT_TRUE(files.ok());
    const struct {
        const char* what;
        const char* path;
        std::string sha256;  // as the version file names it; "" for none
        std::string why;     // why it is refused; "" when it is stored
    } cases[] = {
        {"a .tar.gz", "/gzip/atlas-2.0.tar.gz", "", ""},
        {"a .tar.gz, the version file naming its SHA-256", "/gzip/atlas-2.0.tar.gz", Sha256OfText(kGzippedUpdate), ""},
        {"a .tgz whose address has a query, as x-gzip", "/x-gzip/atlas-2.0.tgz?sig=a1b2", "", ""},
        // Named by the address the answer came from.
        {"a .tar.gz redirected to", "/latest", "", ""},
        // An empty header names no coding: the file as it is, whatever its name.
        {"a file under an empty Content-Encoding", "/blank/atlas-2.0.bin", "", ""},
        {"a .tar.gz encoded br", "/br/atlas-2.0.tar.gz", "",
         "The server sent the file encoded (br), which Trovix did not ask for."},
        {"a .tar.gz gzipped once more", "/twice/atlas-2.0.tar.gz", Sha256OfText(kGzippedUpdate),
         "The server sent the file encoded (gzip), which Trovix did not ask for."},
    };
    const Way stored[] = {kWays[4], kWays[5]};
    int number = 0;
    for (const auto& c : cases) {
        for (const Way& way : stored) {
            SCOPED_TRACE(std::string(c.what) + ", " + way.name);
            const std::string url = files.Url(c.path);
            const std::string chosen = downloads + "/chosen-" + std::to_string(++number) + ".tar.gz";
            ASSERT_TRUE(Update(way, url, chosen, c.sha256));
            if (!c.why.empty()) {
                ExpectFailureTold(way, url, c.why);
                EXPECT_EQ(FilesIn(downloads), std::vector<std::string>{});
                continue;
            }
            ASSERT_EQ(bridge.files.size(), 1u);
            EXPECT_EQ(bridge.files[0].title, "Download Complete:");
            EXPECT_FALSE(bridge.files[0].failed);
            if (way.chosen) {
                EXPECT_EQ(bridge.files[0].path, chosen);
            }
            EXPECT_EQ(ReadAll(bridge.files[0].path), kGzippedUpdate);
            EXPECT_THAT(ErrorLines(), ::testing::IsEmpty());
            fs::remove(bridge.files[0].path);
        }
    }
    EXPECT_EQ(askedForEncoding, 0);
}

// A server's page about a missing file, or the file encoded though nobody asked for that, sent in two parts with a wait
// between them that only the test ends: the failure is told while the second part is still held back, since the
// body's first byte ended the transfer, and not a byte of it was written, whatever the update was for: none in the
// folder that stores it (its hidden partial file is still there when the failure is told) or in the private temporary
// folder.
TEST_F(TransferFailure, AnAnswerThatIsNotTheFileEndsTheTransferAtItsFirstByte) {
    const struct {
        const char* what;
        int status;
        const char* encoding;  // the Content-Encoding header; "" for none
        const std::string& body;
        std::string why;
    } answers[] = {
        {"a page about a missing file", 404, "", kNotFoundPage, "The server answered 404 Not Found."},
        {"the file gzip-encoded", 200, "gzip", kGzippedUpdate,
         "The server sent the file encoded (gzip), which Trovix did not ask for."},
    };
    for (const auto& answer : answers) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(answer.what) + ", " + way.name);
            std::atomic<bool> secondPartSent{false};
            LoopbackServer slow([&](httplib::Server& s, LoopbackServer& self) {
                s.Get(R"(/slow/.*)", [&](const httplib::Request&, httplib::Response& res) {
                    res.status = answer.status;
                    if (*answer.encoding) res.set_header("Content-Encoding", answer.encoding);
                    const std::string& body = answer.body;
                    const size_t half = body.size() / 2;
                    res.set_content_provider(body.size(), "text/html",
                                             [&, half](size_t offset, size_t, httplib::DataSink& sink) {
                                                 if (offset == 0) return sink.write(body.data(), half);
                                                 // Far longer than the client takes to fail; the test ends it sooner.
                                                 self.WaitForRelease(std::chrono::seconds(60));
                                                 secondPartSent = true;
                                                 return sink.write(body.data() + half, body.size() - half);
                                             });
                });
            });
            ASSERT_TRUE(slow.ok());
            const std::string url = slow.Url("/slow/" + std::string(way.file));
            const std::string chosen = downloads + "/chosen.sh";
            WriteAll(chosen, "the user's older file");
            // What the folders hold when the failure is told.
            std::vector<std::string> written;
            bridge.onFile = [&](const FileNews&) {
                for (const std::string& folder : {downloads, TempFolder()})
                    for (const std::string& file : FilesUnder(folder))
                        if (file != "chosen.sh" && std::filesystem::file_size(folder + "/" + file) > 0)
                            written.push_back(folder + "/" + file);
            };
            ASSERT_TRUE(Begin(way, url, chosen));
            ASSERT_TRUE(PumpUntil([&] { return !(way.check ? bridge.checks : bridge.files).empty(); }))
                << "the failure was not told while the body's second part was held back";
            EXPECT_FALSE(secondPartSent);
            ExpectFailureTold(way, url, answer.why);
            EXPECT_THAT(written, ::testing::IsEmpty());
            slow.Release();
            ASSERT_TRUE(PumpUntilIdle());
            bridge.onFile = nullptr;
            EXPECT_EQ(FilesUnder(downloads), std::vector<std::string>{"chosen.sh"});
            EXPECT_EQ(ReadAll(chosen), "the user's older file");
            EXPECT_THAT(EverythingUnder(TempFolder()), ::testing::IsEmpty());
        }
    }
}

// The download folder fills up under the transfer (a file system of 64 KiB, in a mount namespace of the test's own):
// told beside the folder, stored there or at a path chosen in it. A server that answers 404 or 503 into a folder
// that is full already is told by its answer: its page is never written, so no write fails. Where the test cannot
// mount, it is skipped.
TEST_F(TransferFailure, AFullFolderIsToldBesideTheFolder) {
    bool entered = false;
    std::thread thread([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        entered = true;
        ASSERT_EQ(::mount("tmpfs", downloads.c_str(), "tmpfs", 0, "size=64k"), 0);
        const Way stored[] = {kWays[4], kWays[5]};
        for (const Way& way : stored) {
            SCOPED_TRACE(way.name);
            ASSERT_TRUE(Update(way, server->Url("/big/setup.sh"), downloads + "/chosen.sh"));
            ExpectFailureTold(way, downloads, "The folder is full.", FailureKind::Disk);
            EXPECT_TRUE(FilesIn(downloads).empty()) << "the partial file went with the failure";
        }
        // Full to the last block: not even the page of a 404 would fit.
        {
            KxFd filler(::open((downloads + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            ASSERT_TRUE(filler.ok());
            const std::string block(4096, 'f');
            for (int i = 0; i < 64 && ::write(filler.get(), block.data(), block.size()) > 0; ++i) {
            }
        }
        const std::pair<const char*, const char*> answers[] = {
            {"/gone/setup.sh", "The server answered 404 Not Found."},
            {"/busy/setup.sh", "The server answered 503 Service Unavailable."}};
        for (const Way& way : stored) {
            for (const auto& [path, why] : answers) {
                SCOPED_TRACE(std::string(way.name) + " " + path);
                ASSERT_TRUE(Update(way, server->Url(path), downloads + "/chosen.sh"));
                ExpectFailureTold(way, server->Url(path), why);
                EXPECT_EQ(FilesIn(downloads), std::vector<std::string>{"filler"});
            }
        }
        ::umount(downloads.c_str());
        // The private temporary folder full, an update to be run fills it: told beside that folder, not the folder of
        // its own it had there.
        const std::string temp = TempFolder();
        ASSERT_EQ(::mount("tmpfs", temp.c_str(), "tmpfs", 0, "size=64k,mode=0700"), 0);
        {
            SCOPED_TRACE("run from the private temporary folder");
            ASSERT_TRUE(Update(kWays[1], server->Url("/big/setup.sh"), ""));
            ExpectFailureTold(kWays[1], temp, "The folder is full.", FailureKind::Disk);
            EXPECT_THAT(EverythingUnder(temp), ::testing::IsEmpty());
        }
        ::umount(temp.c_str());
    });
    thread.join();
    if (!entered) GTEST_SKIP() << "no private mount namespace here";
}

}  // namespace
