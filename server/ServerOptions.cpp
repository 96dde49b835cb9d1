/*
 * Turns the command line into the settings the server runs with and refuses combinations it will
 * not serve. Parse fills the unset paths, applies the arguments from left to right to a private
 * copy, then checks the rules that span several options and hands the copy over once they hold.
 * DefaultDataDir supplies one of those paths, and IsLoopback decides whether plain HTTP needs its
 * explicit flag.
 */
#include "server/ServerOptions.h"

#include <cstdlib>

#ifndef LUDO_SERVER_CONTENT_DIR
#define LUDO_SERVER_CONTENT_DIR "assets/Data"
#endif
#ifndef LUDO_SERVER_STATUS_FILE
#define LUDO_SERVER_STATUS_FILE "server/status.json"
#endif

// An empty variable counts as unset, since the path would otherwise start at the root, as
// /ludo-server. With neither variable set the folder is relative to the working directory.
std::string ServerOptions::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/ludo-server";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ludo-server";
    return "ludo-server-data";
}

const char* ServerOptions::Usage() {
    return "usage: ludo-server [--host ADDRESS] [--port N] [--data DIR] [--content DIR] [--status FILE]"
           " [--database CONNECTION] [--base-path /api] [--cert FILE --key FILE] [--plain-http]\n"
           "  --host     address to listen on (127.0.0.1)\n"
           "  --port     port to listen on (8080; 0 picks a free one)\n"
           "  --data     folder of the database (" "$XDG_DATA_HOME/ludo-server)\n"
           "  --database  a PostgreSQL connection string (host=... dbname=...) instead of the data folder;\n"
           "             keep its password in ~/.pgpass or PGPASSWORD, not on the command line\n"
           "  --content  folder of the game's data files (the game's assets/Data)\n"
           "  --status   the status answer, edited by the operator (server/status.json)\n"
           "  --base-path  the path the API is served under (/api)\n"
           "  --cert, --key  serve HTTPS with this PEM certificate chain and private key\n"
           "  --plain-http  serve plain HTTP on an address other than loopback (only behind a TLS proxy)\n";
}

bool ServerOptions::Parse(const std::vector<std::string>& args, ServerOptions& out, std::string& error) {
    // The work is done on a copy, so a failed parse leaves the caller's options untouched.
    ServerOptions o = out;
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    if (o.contentDir.empty()) o.contentDir = LUDO_SERVER_CONTENT_DIR;
    if (o.statusFile.empty()) o.statusFile = LUDO_SERVER_STATUS_FILE;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // The one option without a value; it must be matched before the next argument is taken as
        // one.
        if (name == "--plain-http") {
            o.plainHttp = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = name.rfind("--", 0) == 0 ? name + " needs a value" : "unexpected argument " + name;
            return false;
        }
        const std::string& value = args[++i];
        if (name == "--host") o.host = value;
        else if (name == "--data") o.dataDir = value;
        else if (name == "--database") o.database = value;
        else if (name == "--content") o.contentDir = value;
        else if (name == "--status") o.statusFile = value;
        else if (name == "--cert") o.certFile = value;
        else if (name == "--key") o.keyFile = value;
        else if (name == "--base-path") {
            if (value.empty() || value[0] != '/') {
                error = "--base-path must start with /";
                return false;
            }
            // Trailing slashes go: /api// becomes /api. A lone / ends up empty, so the stored
            // prefix does not end in a slash.
            o.basePath = value;
            while (o.basePath.size() > 1 && o.basePath.back() == '/') o.basePath.pop_back();
            if (o.basePath == "/") o.basePath.clear();
        } else if (name == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            // 80x stops at the x and is refused. An empty value needs its own test, since strtol
            // would give 0 with end at the terminator, and 0 is a valid port.
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
                error = "--port must be a number from 0 to 65535";
                return false;
            }
            o.port = static_cast<int>(port);
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    if (o.certFile.empty() != o.keyFile.empty()) {
        error = "--cert and --key go together";
        return false;
    }
    // Checked after the loop, so the order of the options does not matter. The pair test above
    // makes the certificate alone enough for Tls().
    if (!o.Tls() && !o.plainHttp && !IsLoopback(o.host)) {
        error = "plain HTTP is served on loopback only: give --cert and --key to listen on " + o.host +
                " (or --plain-http behind a TLS proxy)";
        return false;
    }
    out = std::move(o);
    return true;
}

bool ServerOptions::IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}
