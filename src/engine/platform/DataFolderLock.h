#pragma once
// One game per data folder: an exclusive advisory lock (flock) on "<folder>/.lock", held while the
// object lives. The system releases it when the process ends in any way, so a killed game never
// keeps the next start out.
#include <string>

namespace eng {

class DataFolderLock {
public:
    static constexpr const char* kFileName = ".lock";

    enum class Result { Held, Busy, Failed };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock without waiting: Held, Busy when another process holds it, Failed (and *why)
    // when the lock file cannot be made or locked. A lock already held is released first.
    Result Acquire(const std::string& folder, std::string* why = nullptr);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};

}  // namespace eng
