#pragma once
// Starting other programs: helpers for the database server's tools and the
// wait for a started program.

#include "run_observer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace robyv {

// The account a child process runs as; empty: the caller's own.
struct RunAs {
    unsigned uid = 0;
    unsigned gid = 0;
};

struct ProcessResult {
    int exitCode = -1;   // -1 when the program could not be started or was killed
    std::string output;  // stdout and stderr together
};

// Runs argv[0] (a path or a name on PATH) and waits; extra environment entries "NAME=value".
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::optional<RunAs>& runAs = std::nullopt,
                         const std::vector<std::string>& extraEnv = {});

// Splits a Windows-style parameter text ("a b" c) into arguments.
std::vector<std::string> SplitParameters(const std::string& parameters);

// Starts a program with its parameters and waits for it to end; problems are
// shown as boxes. It blocks: a window keeps itself alive by calling it off its
// own thread.
void ExecuteAndWait(const std::string& program, const std::string& parameters, RunObserver& ui);

}  // namespace robyv
