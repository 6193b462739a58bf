#pragma once
// One run at a time on an installation. A run that writes holds an exclusive
// lock on a file in the main data directory for as long as it lasts; the
// kernel lets go of it when the process ends, killed or not, so a killed run
// never leaves a stale lock behind. The file also says who holds it.

#include <filesystem>
#include <optional>
#include <string>

namespace robyv::reinstall {

class RunLock {
public:
    // The lock file of an installation's main data directory.
    static std::filesystem::path fileIn(const std::string& dataPath);

    // Takes the lock for the run described by `what` ("reinštalácia", ...).
    // Empty when another run holds it: `holder` then says which run, as the
    // file tells it. FileError when the file cannot be opened at all.
    static std::optional<RunLock> take(const std::filesystem::path& file, const std::string& what,
                                       std::string& holder);

    // Who holds the lock now, without taking it or making the file.
    static std::optional<std::string> holder(const std::filesystem::path& file);

    RunLock(RunLock&& other) noexcept;
    RunLock& operator=(RunLock&&) = delete;
    RunLock(const RunLock&) = delete;
    ~RunLock();

private:
    explicit RunLock(int fd) noexcept : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace robyv::reinstall
