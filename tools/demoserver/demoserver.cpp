// demoserver FOLDER: serves the files below FOLDER read-only (GET and HEAD) on 127.0.0.1, on a port the system
// picks, which it prints as "port N" on its first line. A path that leaves the folder (by "..", or by a link
// pointing outside) is refused. It stops on SIGTERM or SIGINT, and when the process that started it ends.
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The real path of `relative` below `root` (itself real, with a trailing '/'), or "" when it is not a file
// inside the root.
std::string Confined(const std::string& root, const std::string& relative) {
    char resolved[PATH_MAX];
    if (!::realpath((root + relative).c_str(), resolved)) return "";
    const std::string path = resolved;
    struct stat st {};
    if (path.compare(0, root.size(), root) != 0 || ::stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return "";
    return path;
}

std::string ContentType(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "xml" || ext == "trovu") return "text/xml";
    if (ext == "html") return "text/html";
    if (ext == "zip") return "application/zip";
    return "application/octet-stream";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demoserver FOLDER\n");
        return 2;
    }
    char real[PATH_MAX];
    if (!::realpath(argv[1], real)) {
        std::fprintf(stderr, "demoserver: no folder %s\n", argv[1]);
        return 2;
    }
    const std::string root = std::string(real) + "/";
    // The server goes with the program that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    httplib::Server server;
    auto serve = [&root](const httplib::Request& request, httplib::Response& response) {
        const std::string path = Confined(root, request.matches[1]);
        if (path.empty()) {
            response.status = 404;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        response.set_content(body.str(), ContentType(path));
    };
    server.Get("/(.*)", serve);  // HEAD is answered from the GET handler, without the body
    server.set_keep_alive_max_count(4);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "demoserver: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %d\n", port);
    std::fflush(stdout);
    std::atomic<bool> listenEnded{false};
    std::thread stopper([&server, &listenEnded, stops] {
        int signal = 0;
        sigwait(&stops, &signal);
        // A stop asked for before the server runs is lost (the server would then run for ever): a signal that comes
        // right after the port was printed waits until the server runs, or has given up.
        while (!server.is_running() && !listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server.stop();
    });
    server.listen_after_bind();
    listenEnded = true;
    // listen_after_bind also ends on its own failure: the stopper is released then too.
    ::kill(::getpid(), SIGTERM);
    stopper.join();
    return 0;
}
