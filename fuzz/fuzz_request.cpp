// Fuzzes ludo-server's request decoding: the raw bytes of one HTTP request go through the same
// parsing (cpp-httplib's request line, headers, query, multipart and chunked bodies), routing,
// parameter bounds and endpoint handling a connection gets, from memory (ApiServer::Exchange). The
// store is SQLite in a temporary folder made once per process; one player, FUZZ of type 1, holds the
// fixed session below at every input, so the inputs of the corpus reach the endpoints behind the
// session check. Any input is answered or dropped, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "server/ApiServer.h"

namespace {

constexpr const char* kAuth = "FUZZ";
constexpr const char* kSession = "0123456789abcdef0123456789abcdef";

struct Fixture {
    std::filesystem::path dir;
    std::unique_ptr<ApiServer> server;

    Fixture() {
        eng::Log::StopCapture();  // the log is not kept across a whole run
        eng::Log::ClearCapture();
        eng::Log::debugEnabled = false;
        std::string tmpl = (std::filesystem::temp_directory_path() / "ludo-fuzz-request-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        ServerOptions options;
        std::string error;
        if (!ServerOptions::Parse({}, options, error)) std::abort();
        options.dataDir = dir.string();
        options.port = 0;
        // Small bounds, so the inputs reach them.
        options.maxBodyBytes = 64 * 1024;
        options.maxFieldBytes = 4 * 1024;
        options.maxProfileBytes = 32 * 1024;
        options.maxEventsBytes = 32 * 1024;
        server = std::make_unique<ApiServer>(options);
        // Opens the store.
        if (server->Exchange("GET /api/1/GameAppStatus.php HTTP/1.1\r\nHost: x\r\n\r\n").empty()) std::abort();
    }
    ~Fixture() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& Get() {
    static Fixture fixture;
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = Get();
    PlayerRecord player;
    bool created = false;
    if (!f.server->GetStore().Login(kAuth, 1, kSession, player, created)) std::abort();
    (void)f.server->Exchange(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
