#pragma once
// The creators' step engine: create the dictionary, connect, run the creation
// scripts in order. Free of widgets; the window and the command line observe it.

#include "run_observer.h"
#include "settings.h"
#include "sql/embedded.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace robyv::creation {

struct StepRow {
    std::string idleCaption;
    std::string runningCaption;
};

// What distinguishes the two creators.
struct CreatorDefinition {
    std::string programName;     // "Zarnik13"
    std::string title;           // application title and window caption
    std::string alias;           // the ads.ini alias the scripts run against
    std::vector<StepRow> rows;   // create, connect, then one row per script
    std::span<const sql::Script> scripts;
    std::vector<std::string> successLines;
};

const CreatorDefinition& PopulationCreator();
const CreatorDefinition& CodeListCreator();

struct CreationTarget {
    std::string path;  // as given (may end in ";D"); cut wherever used as a file name
    ServerKind kind = ServerKind::Local;
    // The dictionary the scripts run on: the creator's alias when unset,
    // else this path (the command-line companion creates where it is told).
    bool scriptsOnPath = false;
    // Where a failure's full account is appended for support; none when empty.
    std::filesystem::path failureLog = {};
};

// Unfinished: a dictionary left by a run that stopped before its last script.
enum class Outcome { Created, AlreadyExists, Unfinished, Failed, Vanished };

// Runs every step; rows are reported as they start and end (stepStarted,
// step), the memo is the log, and a failure is an error box with the server's
// words as details, also appended to the target's failure log. A dictionary
// that exists already is left alone; when it is an unfinished one, an
// information box says so and how to start again (UnfinishedAdvice).
Outcome RunCreation(const CreatorDefinition& creator, const CreationTarget& target, const Secrets& secrets,
                    RunObserver& observer);

// The dictionary at the path was left by a creation that did not end: its
// version is still 0.0, or its scripts' mark is still on it. False when it
// cannot be opened (that is no proof of anything).
bool IsUnfinishedDictionary(const std::filesystem::path& path, const Secrets& secrets);

// The text with every value of the secrets replaced by "***", so that server
// words quoting a statement never carry a password to a box or a file.
std::string WithoutSecrets(std::string text, const Secrets& secrets);

// Command-line check of the creators: 2 or 3 parameters, path not empty,
// connection type 0 or 1 (99 when missing or not a number).
struct CommandLine {
    std::string path;
    int connectionType = 99;
    std::string from;
};
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& parameters);

inline constexpr const char* kBadCommandLine = "Nesúhlasí počet a(lebo) typ vstupných parametrov";

}  // namespace robyv::creation
