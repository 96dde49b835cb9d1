/*
 * Takes and gives up the lock through one descriptor, with fd at -1 while nothing is held. The
 * lock file itself stays on disk, as the flock and not the file's presence marks the folder as
 * taken.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng {

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string* why) {
    Release();
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, and with it
    // the lock.
    const int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (f < 0) {
        if (why) *why = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int rc;
    do rc = ::flock(f, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved because close can change errno.
        const int err = errno;
        ::close(f);
        if (err == EWOULDBLOCK) return Result::Busy;
        if (why) *why = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    fd = f;
    return Result::Held;
}

void DataFolderLock::Release() {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

}  // namespace eng
