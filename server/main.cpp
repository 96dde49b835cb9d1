// ludo-server: the game's backend. Listens on 127.0.0.1:8080 by default, keeps its database in a
// data folder of its own and serves the game's built-in content; see --help.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "server/ApiServer.h"

namespace {
ApiServer* running = nullptr;
void OnSignal(int) {
    if (running) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(ServerOptions::Usage(), stdout);
            return 0;
        }
    ServerOptions options;
    std::string error;
    if (!ServerOptions::Parse(args, options, error)) {
        std::fprintf(stderr, "ludo-server: %s\n%s", error.c_str(), ServerOptions::Usage());
        return 2;
    }
    eng::Log::infoToStderr = true;
    ApiServer server(options);
    if (!server.Start(error)) {
        std::fprintf(stderr, "ludo-server: %s\n", error.c_str());
        return 1;
    }
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    LOG_INFO("ludo-server: serving " << server.Scheme() << "://" << options.host << ":" << server.Port() << options.basePath
             << " (data " << options.dataDir << ", content " << options.contentDir << ")");
    server.Run();
    running = nullptr;
    LOG_INFO("ludo-server: stopped");
    return 0;
}
