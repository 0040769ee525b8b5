#include "tests/engine/e2e_fixture_support.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(TROVIX_FIXTURES) + "/e2e";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A fixture file as the server hands it out; false when there is no such file.
bool RemoteFile(const std::string& name, const std::string& server, std::string& body) {
    if (name.find("..") != std::string::npos) return false;
    const std::string path = kFixtures + "/remote/" + name;
    if (!fs::is_regular_file(path)) return false;
    body = ReadAll(path);
    const bool text = name.size() < 4 || name.substr(name.size() - 4) != ".zip";
    if (text) body = ReplaceAll(body, "@SERVER@", server);
    return true;
}

void RemoteRoutes(httplib::Server& s, LoopbackServer& self) {
    s.Get(R"(/files/(.+))", [&self](const httplib::Request& req, httplib::Response& res) {
        std::string body;
        if (!RemoteFile(req.matches[1], self.Url(""), body)) {
            res.status = 404;
            return;
        }
        res.set_content(body, "application/octet-stream");
    });
    // A signed link, as storage services hand them out: the file only for its token, whose '/' and ".zip" a reader
    // that took the query for part of the name would misread.
    s.Get(R"(/signed/(.+))", [&self](const httplib::Request& req, httplib::Response& res) {
        std::string body;
        if (req.get_param_value("token") != kSignedLinkToken) {
            res.status = 403;
            return;
        }
        if (!RemoteFile(req.matches[1], self.Url(""), body)) {
            res.status = 404;
            return;
        }
        res.set_content(body, "application/octet-stream");
    });
    // An answer as its query describes it, as servers answer where a file was asked for: to= sends the request on
    // there (302); else the fixture serve= (or the text body=) typed type= (application/octet-stream when none),
    // with disposition= as its Content-Disposition. Any other parameter (a token) is the address's own.
    s.Get(R"(/answer/(.*))", [&self](const httplib::Request& req, httplib::Response& res) {
        if (req.has_param("to")) {
            res.set_redirect(req.get_param_value("to"));
            return;
        }
        std::string body = req.get_param_value("body");
        if (req.has_param("serve") && !RemoteFile(req.get_param_value("serve"), self.Url(""), body)) {
            res.status = 404;
            return;
        }
        if (req.has_param("disposition")) res.set_header("Content-Disposition", req.get_param_value("disposition"));
        res.set_content(body, req.has_param("type") ? req.get_param_value("type") : "application/octet-stream");
    });
    s.Get(R"(/stall/(.+))", [&self](const httplib::Request& req, httplib::Response& res) {
        auto body = std::make_shared<std::string>();
        if (!RemoteFile(req.matches[1], self.Url(""), *body) || body->size() < 2) {
            res.status = 404;
            return;
        }
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [&self, body](size_t offset, size_t, httplib::DataSink& sink) {
                                     const size_t half = body->size() / 2;
                                     if (offset == 0) return sink.write(body->data(), half);
                                     self.WaitForRelease();
                                     return sink.write(body->data() + offset, body->size() - offset);
                                 });
    });
}

}  // namespace

void EndToEndFixture::SetUp() {
    QueueFixture::SetUp();
    server = std::make_unique<LoopbackServer>(RemoteRoutes);
    ASSERT_TRUE(server->ok());
}

void EndToEndFixture::TearDown() {
    server->Release();
    QueueFixture::TearDown();
    server.reset();
}

std::string EndToEndFixture::Served(const std::string& text) const {
    return ReplaceAll(text, "@SERVER@", server->Url(""));
}

void EndToEndFixture::CopyPackages(const std::string& folder) {
    const fs::path from = kFixtures + "/" + folder;
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path to = fs::path(scratch / "packages") / fs::relative(e.path(), from);
        if (e.is_directory())
            fs::create_directories(to);
        else
            WriteAll(to.string(), Served(ReadAll(e.path().string())));
    }
}

void EndToEndFixture::WritePackage(const std::string& file, const std::map<std::string, std::string>& local) {
    WriteAll(scratch / ("packages/" + file), Served(DescriptionXml(local)));
}

bool EndToEndFixture::CheckNow() {
    manager->CheckAll(false);
    manager->RequestAllVersions(true);
    return PumpUntil([this] { return manager->GetActiveDownloadCount() == 0 && !manager->GetVersionsPending(); });
}
