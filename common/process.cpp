/*
 * Runs external programs. RunProcess forks, optionally drops to another account, and returns
 * everything the child wrote to its standard output and error, together with its exit code.
 * ExecuteAndWait spawns a program under the caller's environment, sends its output to the error
 * output and only waits for it. SplitParameters turns one command-line string into that program's
 * arguments.
 */
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>

extern char** environ;

namespace fs = std::filesystem;

namespace robyv {
namespace {

// Owns a pipe's two ends.
struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        // O_CLOEXEC keeps the pipe's own ends out of the executed program. The copies dup2 makes
        // in the child are not close-on-exec, so they survive.
        if (pipe2(fd, O_CLOEXEC) != 0) fd[0] = fd[1] = -1;
    }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    void closeWrite() {
        if (fd[1] >= 0) close(fd[1]);
        fd[1] = -1;
    }
};

// The pointers point into v's strings, so v must outlive the result and stay unchanged. The
// trailing null ends the array as exec expects.
std::vector<char*> cStrings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argvIn, const std::optional<RunAs>& runAs,
                         const std::vector<std::string>& extraEnv) {
    ProcessResult result;
    Pipe out;
    if (out.fd[0] < 0) {
        result.output = std::strerror(errno);
        return result;
    }
    std::vector<std::string> args = argvIn;
    // The extra entries replace inherited ones of the same name.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        // The name keeps its '=', so "PATH=" does not match "PATHX=...". An entry without '='
        // yields an empty name, which every extra entry matches.
        const auto name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                          [&](const std::string& x) { return x.rfind(name, 0) == 0; });
        if (!replaced) env.emplace_back(entry);
    }
    auto argv = cStrings(args);
    auto envp = cStrings(env);

    // fork rather than posix_spawn: the child may have to drop to another account first.
    const pid_t pid = fork();
    if (pid < 0) {
        result.output = std::strerror(errno);
        return result;
    }
    if (pid == 0) {
        dup2(out.fd[1], STDOUT_FILENO);
        dup2(out.fd[1], STDERR_FILENO);
        if (runAs) {
            // Drops the groups, then the group id, then the user id, because after the user id
            // changes the others could no longer be changed. Exit code 126 reports that the drop
            // failed.
            if (setgroups(0, nullptr) != 0 || setgid(runAs->gid) != 0 || setuid(runAs->uid) != 0) _exit(126);
        }
        // A path with a slash is executed as it is, and a bare name is searched on PATH. If exec
        // returns, its reason is written into the pipe and the child ends with 127.
        if (argv[0] && std::strchr(argv[0], '/'))
            execve(argv[0], argv.data(), envp.data());
        else
            execvpe(argv[0], argv.data(), envp.data());
        const char* msg = std::strerror(errno);
        (void)!write(STDERR_FILENO, msg, std::strlen(msg));
        _exit(127);
    }
    // The parent's write end must close, or read would never see end of file while the parent
    // keeps the pipe open.
    out.closeWrite();
    char buf[4096];
    for (;;) {
        const ssize_t n = read(out.fd[0], buf, sizeof buf);
        if (n > 0) {
            result.output.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> SplitParameters(const std::string& parameters) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : parameters) {
        // Quotes are dropped and only group blanks together. For example, a "b c" "" gives a, b c
        // and an empty argument, and an unclosed quote runs to the end.
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

void ExecuteAndWait(const std::string& program, const std::string& parameters, RunObserver& ui) {
    std::error_code ec;
    const fs::path full = fs::absolute(program, ec);
    if (!fs::exists(full, ec)) {
        ui.messageBox(BoxKind::Error,
                      "Súbor " + full.string() + " nenájdený !\r\nPravdepodobne nekompletná inštalácia programu !");
        return;
    }
    std::vector<std::string> args{full.string()};
    for (auto& a : SplitParameters(parameters)) args.push_back(std::move(a));
    auto argv = cStrings(args);
    // What the program prints goes to the error output, never among the caller's own output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes a copy of its error output, and posix_spawn does no PATH
    // search, hence the absolute path.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ui.messageBox(BoxKind::Plain, std::strerror(rc));
        return;
    }
    int status = 0;
    // The exit status is waited for but never examined.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace robyv
