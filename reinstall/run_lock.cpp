/*
 * Takes and inspects a per-installation run lock held with flock on a file. take opens or creates
 * the file and tries a non-blocking exclusive lock. On success it overwrites the file with a line
 * naming the run, process, host and time; when the lock is busy it reads that line back as the
 * holder. holder never creates the file and only probes the lock. The RunLock owns the descriptor,
 * and its destructor closes it, which releases the lock.
 */
#include "run_lock.h"

#include "error.h"
#include "log_text.h"
#include "text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace fs = std::filesystem;

namespace robyv::reinstall {
namespace {

// Reads from offset zero with pread, so the file position is untouched, and stops at end of file
// or on an error. Trimming drops the newline that take writes.
std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return Trim(text);
}

// One byte is held back so the zeroed buffer stays terminated even if gethostname truncates the
// name.
std::string hostName() {
    char name[256] = {};
    return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string("?");
}

}  // namespace

fs::path RunLock::fileIn(const std::string& dataPath) { return fs::path(dataPath) / "reinstalacia.lock"; }

std::optional<RunLock> RunLock::take(const fs::path& file, const std::string& what, std::string& holder) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError("Súbor " + file.string() + " nemožno otvoriť: " + std::strerror(errno));
    // From here the lock object owns the descriptor, so the throw below and the busy return both
    // close it.
    RunLock lock(fd);
    int rc;
    // A lock attempt interrupted by a signal is retried; any other result is decided below.
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        if (errno != EWOULDBLOCK) throw FileError("Súbor " + file.string() + " nemožno zamknúť: " + std::strerror(errno));
        holder = readAll(fd);
        if (holder.empty()) holder = "iný proces";
        return std::nullopt;
    }
    const auto now = std::chrono::system_clock::now();
    const std::string text = what + ", proces " + std::to_string(getpid()) + " na počítači " + hostName() + ", od " +
                             DateText(now) + " " + TimeText(now) + "\n";
    // Who holds it is only a courtesy to the next run: the lock is what counts.
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
    }
    return lock;
}

std::optional<std::string> RunLock::holder(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;  // no run ever held it here
    const RunLock reading(fd);
    int rc;
    while ((rc = flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // A shared lock that succeeds means no run holds the exclusive one, and it is let go when
    // `reading` closes. Errors other than EWOULDBLOCK are also reported as no holder.
    if (rc == 0 || errno != EWOULDBLOCK) return std::nullopt;
    const std::string text = readAll(fd);
    return text.empty() ? std::string("iný proces") : text;
}

RunLock::RunLock(RunLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

RunLock::~RunLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace robyv::reinstall
