#pragma once
// What ludo-server is started with: where it listens, where it keeps its data, where the game's
// content and the operator's status file are, and the bounds on what a request may carry.
#include <cstddef>
#include <string>
#include <vector>

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;           // 0: any free port
    std::string basePath = "/api";
    std::string dataDir;       // the SQLite database lives here
    std::string database;      // a PostgreSQL connection string: the store shared by several processes
    std::string contentDir;    // GlobalData.json, StageGroups.json, Stages/<group>_<index>.json, NarrationData.json
    std::string statusFile;    // the GameAppStatus payload, edited by the operator
    std::string certFile;      // with keyFile: serve HTTPS (a PEM certificate chain)
    std::string keyFile;       // the certificate's private key (PEM)
    bool plainHttp = false;    // plain HTTP on an address other than loopback (behind a TLS proxy)

    size_t maxBodyBytes = 2u * 1024u * 1024u;      // a whole request body
    size_t maxParams = 32;                         // query parameters plus form fields
    size_t maxFieldBytes = 16u * 1024u;            // any one value but the two below
    size_t maxProfileBytes = 1024u * 1024u;        // the Base64 profile of an upload (d)
    size_t maxEventsBytes = 1024u * 1024u;         // one analytics batch (events)

    // "$XDG_DATA_HOME/ludo-server", else "$HOME/.local/share/ludo-server", else "ludo-server-data".
    static std::string DefaultDataDir();
    // Reads --host, --port, --data, --database, --content, --status, --base-path, --cert, --key and
    // --plain-http over the defaults. False with the reason in error for an unknown option, a
    // missing value, a port outside 0..65535, a certificate without its key (or the reverse), or
    // plain HTTP on an address other than loopback without --plain-http.
    static bool Parse(const std::vector<std::string>& args, ServerOptions& out, std::string& error);
    static const char* Usage();
    bool Tls() const { return !certFile.empty(); }
    static bool IsLoopback(const std::string& host);
};
