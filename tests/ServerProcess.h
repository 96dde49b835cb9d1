#pragma once
// The built ludo-server program in a process of its own, for the tests that drive it as an
// operator runs it (LUDO_SERVER_BINARY names it). Its log goes to a file: a pipe nobody drains
// would stall it.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testserver {

class ServerProcess {
public:
    ~ServerProcess() { Signal(SIGKILL); }
    // Starts the program with these arguments and waits (boundedly) until it serves; false when it
    // exited or never said so.
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& logFile) {
        std::vector<std::string> all{LUDO_SERVER_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid = -1;
            return false;
        }
        for (int i = 0; i < 2000; ++i) {
            std::ifstream in(logFile);
            std::string line;
            while (std::getline(in, line)) {
                const size_t at = line.find("ludo-server: serving http://127.0.0.1:");
                if (at == std::string::npos) continue;
                port = std::atoi(line.c_str() + at + std::strlen("ludo-server: serving http://127.0.0.1:"));
                return port > 0;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Sends sig and waits for the process to end; its exit status.
    int Signal(int sig) {
        if (pid <= 0) return -1;
        ::kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }
    int Port() const { return port; }

private:
    pid_t pid = -1;
    int port = 0;
};

}  // namespace testserver
