#pragma once
// The reinstallation tool's runs, free of widgets: the reinstallation of every
// organisation (log-in with the code-list check and fill, then per
// organisation the pipeline from the dictionary copy to the table transfer),
// the emptying of the new databases, and a dry run that only looks. Each run
// reports line by line through a RunObserver; the window Tolvask13 and
// `robyv reinstall` / `robyv empty` drive the same runs.

#include "db/connection.h"
#include "organisations.h"
#include "run_lock.h"
#include "run_observer.h"
#include "settings.h"
#include "tool_settings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace robyv::reinstall {

// Makes the code-list database at a dictionary path that is missing.
using CodeListMaker = std::function<void(const std::string& path, RunObserver& ui)>;

// What the runs work with.
struct RunContext {
    ToolFiles files;
    RObyvIni settings;
    Secrets secrets;
    // Empty: the code-list creator beside the program (StartCodeListCreator).
    CodeListMaker makeCodeLists;
};

// The creator program "Velmora13" (major and minor of this program) in the
// program's own directory, whatever the current directory is.
std::filesystem::path CodeListCreatorProgram();

// Starts the code-list creator with the path, the connection type and the
// caller's tag, each in double quotes, and waits for it to end.
void StartCodeListCreator(const std::filesystem::path& program, const std::string& path, int connType,
                          RunObserver& ui);

// Brings a population database of the old version 1.2 to 1.3 in one
// transaction (upgrade::UpgradeTo13): a failure leaves it at 1.2 as it was.
void UpgradePopulationDatabase(db::Connection& conn);

struct OrganisationOutcome {
    Organisation organisation;
    bool completed = false;  // every step went through
};

struct RunReport {
    bool started = false;  // false: refused, declined or no usable settings
    std::vector<OrganisationOutcome> organisations;
    bool allCompleted() const;
};

// A database as the dry run finds it.
struct DatabaseLook {
    std::string path;
    bool present = false;
    std::optional<Version> version;  // when it could be opened
    std::string problem;             // why not, for people
};

struct OrganisationPlan {
    Organisation organisation;
    DatabaseLook oldDatabase;
    DatabaseLook newDatabase;
    bool newHasPersons = false;
    bool unfinishedTransfer = false;  // the new database holds an interrupted transfer
    std::vector<std::pair<std::string, long long>> rowsToCopy;  // the old tables' row counts
    std::vector<std::string> steps;  // what the run would do, in order
    std::string stop;                // why the run would stop here; empty when it would go through
    bool wouldComplete() const { return stop.empty(); }
};

struct InstallationPlan {
    bool usable = false;               // false: the run would be refused (a box said why)
    std::vector<std::string> steps;    // before the organisations: the code lists
    std::vector<OrganisationPlan> organisations;
    bool allWouldComplete() const;
};

// The tool's runs on one installation; holds the two connections between
// steps. Each run reports through the observer it is given.
class ReinstallTool {
public:
    explicit ReinstallTool(RunContext context);
    ReinstallTool(const ReinstallTool&) = delete;
    ReinstallTool& operator=(const ReinstallTool&) = delete;

    // The reinstallation; `askFirst` asks "Spustiť prevod údajov ?" first.
    // Refused while another run works on the installation.
    RunReport reinstall(RunObserver& ui, bool askFirst);
    // The emptying of every organisation's new database; refused likewise.
    RunReport empty(RunObserver& ui);
    // What the reinstallation would do for each organisation, writing nothing
    // anywhere: its sessions are read-only.
    InstallationPlan plan(RunObserver& ui);

    // Whether the last log-in's connection test passed (the window's import
    // button follows it).
    bool connectionTestPassed() const noexcept { return connectionTestPassed_; }

private:
    struct Installation;
    void writeCodeListAlias(RunObserver& ui) const;
    bool prepare(Installation& inst, RunObserver& ui) const;
    std::optional<RunLock> lockRun(const Installation& inst, const std::string& what, RunObserver& ui) const;
    bool logIn(const Installation& inst, RunObserver& ui);
    bool reinstallOrganisation(const Installation& inst, const Organisation& org, RunObserver& ui);
    bool copyOldDictionary(const Installation& inst, const std::string& code, RunObserver& ui);
    bool connectNewDb(const Installation& inst, const std::string& code, RunObserver& ui);
    bool upgradeNewDb(RunObserver& ui);
    bool checkNewVersion(RunObserver& ui);
    bool checkPersonsEmpty(RunObserver& ui);
    void checkOldDbFile(RunObserver& ui);
    void connectOldDb(RunObserver& ui);
    void checkOldVersion(RunObserver& ui);
    db::Connection& oldConnection();
    db::Connection& folderSession();
    void emptyDatabase(RunObserver& ui);
    std::string oldPathOfNew() const;
    db::Server server() const;

    RunContext context_;
    std::optional<db::Connection> adsSys_;  // the new database (during log-in: the code lists)
    std::optional<db::Connection> old_;     // the old database
    std::optional<db::Connection> folder_;  // the server itself, for the copies of a run
    std::optional<db::Connection> copied_;  // the new database as its copy left it, until connected
    std::string newPath_;                   // the new database's path as connected
    std::string oldPath_;                   // the old database's path, also when not connected
    std::vector<std::string> tables_;       // the code-list tables, kept between runs
    bool connectionTestPassed_ = false;
};

}  // namespace robyv::reinstall
