/*
 * Runs the tool's three jobs over every organisation. reinstall copies each old dictionary, opens
 * and upgrades the new database, then reindexes and transfers the old tables. empty clears the new
 * databases' tables, and plan makes the same decisions through read-only sessions without changing
 * anything. Each job begins with prepare. reinstall and empty then take the run lock, while plan
 * only checks that nobody holds it. Per organisation the steps form a chain that shares member
 * state: copied_ passes the copying session to connectNewDb, adsSys_ is the new database's
 * session, oldPath_ and old_ serve the transfer, and folder_ is reused for every copy. A failed
 * step ends only its organisation, and a closing summary lists completed and uncompleted
 * organisations.
 */
#include "run.h"

#include "codelists.h"
#include "db/dictionary.h"
#include "db/table.h"
#include "error_text.h"
#include "server_checks.h"
#include "log_text.h"
#include "process.h"
#include "register_tables.h"
#include "text.h"
#include "transfer.h"
#include "upgrade.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <utility>

namespace fs = std::filesystem;

namespace robyv::reinstall {
namespace {

using Clock = std::chrono::system_clock;

constexpr const char* kDictionaryFile = "RObyv.add";

// Filesystem errors count as absence. Only the part of the path that CutAtSemicolon keeps is
// tested.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(CutAtSemicolon(path), ec);
}

std::string versionText(const Version& v) { return Format("(v%d.%d)", v.major, v.minor); }

std::string versionMismatch(const Version& v) {
    return Format("[Chyba] - nesúhlasí číslo verzie databázy (v%d.%d) !", v.major, v.minor);
}

bool is(const Version& v, const Version& w) { return v == w; }

// Replaces every occurrence of `from` in `text`, ignoring the case of ASCII letters.
std::string replaceIgnoringCase(const std::string& text, const std::string& from, const std::string& to) {
    // Searches a lowered copy but cuts slices from the original text; lowering ASCII keeps
    // lengths, so positions match. For example ("A/b/B", "b", "x") gives "A/x/x".
    const std::string lower = AsciiLower(text), needle = AsciiLower(from);
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit = lower.find(needle); hit != std::string::npos; hit = lower.find(needle, at)) {
        out += text.substr(at, hit - at) + to;
        at = hit + needle.size();
    }
    return out + text.substr(at);
}

std::string named(const Organisation& org) { return "[" + org.code + "] " + org.name; }

// The closing summary: which organisations went through and which did not.
void logSummary(const RunReport& report, RunObserver& ui) {
    std::string done, notDone;
    for (const OrganisationOutcome& o : report.organisations) {
        // The reference picks the list to extend. Outcomes A done, B not, C done give done "[A] …,
        // [C] …" and notDone "[B] …".
        std::string& list = o.completed ? done : notDone;
        list += (list.empty() ? "" : ", ") + named(o.organisation);
    }
    ui.logAdd(kRuler);
    ui.logAdd("Dokončené organizácie   : " + (done.empty() ? std::string("žiadna") : done));
    ui.logAdd("Nedokončené organizácie : " + (notDone.empty() ? std::string("žiadna") : notDone));
}

// What the code-list creator reports while it works: notes beside the run's
// log, never lines of it. Its questions and boxes go through as they are.
class CreatorNotes : public RunObserver {
public:
    // Forwards to the run's observer as notes. A line is held back until the next logAdd, logClear
    // or destruction, so replacements and appends to it are merged first.
    explicit CreatorNotes(RunObserver& run) : run_(run) {}
    ~CreatorNotes() override { pass(); }
    // The held line is final once a new one starts, so it is passed on before the new one is kept.
    void logAdd(const std::string& line) override {
        pass();
        line_ = line;
    }
    void logReplaceLast(const std::string& line) override { line_ = line; }
    void logAppendLast(const std::string& text) override { line_ += text; }
    // The run's own log is not cleared. Only the held line is passed on as a note.
    void logClear() override { pass(); }
    void logDetail(const std::string& text) override { run_.note(text); }
    bool ask(const std::string& question) override { return run_.ask(question); }
    void messageBox(BoxKind kind, const std::string& text, const std::string& details) override {
        run_.messageBox(kind, text, details);
    }
    void progress(const std::string& what, long long done, long long total) override {
        run_.progress(what, done, total);
    }

private:
    void pass() {
        if (!line_.empty()) run_.note(line_);
        line_.clear();
    }
    RunObserver& run_;
    std::string line_;
};

// Every database that a dictionary of the old version names: its name, and
// the dictionary that names it. Such a database is never emptied or upgraded.
std::map<std::string, std::string> oldDatabases(const std::string& oldDir) {
    // Scans top-level .add files and those one directory deep. When several dictionaries name one
    // database, emplace keeps the first one found.
    std::map<std::string, std::string> out;
    const auto note = [&](const fs::path& file) {
        try {
            if (db::DictionaryExists(file)) out.emplace(db::DictionaryFile::read(file).database, file.string());
        } catch (const Error&) {
            // not a dictionary of ours: it names nothing
        }
    };
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(oldDir, ec)) {
        if (entry.is_directory(ec))
            for (const auto& inner : fs::directory_iterator(entry.path(), ec)) {
                if (inner.path().extension() == ".add") note(inner.path());
            }
        else if (entry.path().extension() == ".add")
            note(entry.path());
    }
    return out;
}

// The database behind a dictionary when an old-version dictionary names it too.
std::optional<std::pair<std::string, std::string>> sharedWithOldVersion(
    const std::map<std::string, std::string>& old, const std::string& newDictionary) {
    try {
        // Yields the database name and the old dictionary that names it, for sharedText and plan's
        // stop reason.
        const std::string database = db::DictionaryFile::read(CutAtSemicolon(newDictionary)).database;
        if (const auto it = old.find(database); it != old.end()) return std::pair{database, it->second};
    } catch (const Error&) {
        // a dictionary that cannot be read is reported when it is opened
    }
    return std::nullopt;
}

// Triggers that an earlier build, or a hand, left switched off are switched
// on again before the database is worked on.
void switchRulesBackOn(db::Connection& c, RunObserver& ui) {
    // Asks whether any non-internal trigger on a table of the public schema is disabled (tgenabled
    // 'D'). The server returns "t" for true.
    const bool off = c.execute("SELECT EXISTS (SELECT FROM pg_trigger t JOIN pg_class r ON r.oid = t.tgrelid "
                               "WHERE r.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal "
                               "AND t.tgenabled = 'D')")
                         .text(0, 0) == "t";
    // Nothing is executed or logged when every trigger is already enabled.
    if (!off) return;
    c.execute("SELECT sp_enabletriggers(NULL, NULL, TRUE, 0)");
    ui.logDetail("triggers found switched off were switched on again");
}

std::string sharedText(const std::pair<std::string, std::string>& shared) {
    return "[Chyba] - databáza " + shared.first + " patrí predchádzajúcej verzii (" + shared.second +
           "), nepoužije sa !";
}

}  // namespace

bool RunReport::allCompleted() const {
    // A run that never started is never complete, whatever its list holds.
    return started && std::all_of(organisations.begin(), organisations.end(),
                                  [](const OrganisationOutcome& o) { return o.completed; });
}

bool InstallationPlan::allWouldComplete() const {
    return usable && std::all_of(organisations.begin(), organisations.end(),
                                 [](const OrganisationPlan& o) { return o.wouldComplete(); });
}

fs::path CodeListCreatorProgram() {
    const Version v = ThisProgram().number;
    // Major and minor are concatenated without a separator, so version 1.3 gives the suffix "13".
    return ProgramDir() / ("Velmora" + std::to_string(v.major) + std::to_string(v.minor));
}

void StartCodeListCreator(const fs::path& program, const std::string& path, int connType, RunObserver& ui) {
    // Each argument is wrapped in quotes: the path after CutAtSemicolon, the connection type as a
    // number, and "RObyv".
    ExecuteAndWait(program.string(),
                   "\"" + CutAtSemicolon(path) + "\" \"" + std::to_string(connType) + "\" \"RObyv\"", ui);
}

void UpgradePopulationDatabase(db::Connection& conn) {
    upgrade::UpgradeTo13(conn);
}

struct ReinstallTool::Installation {
    // A placeholder until prepare assigns the real directories once CheckDirs has accepted the
    // settings.
    InstallationDirs dirs{std::string()};
    std::vector<Organisation> organisations;
    std::map<std::string, std::string> oldDatabases;  // see oldDatabases()
};

ReinstallTool::ReinstallTool(RunContext context) : context_(std::move(context)) {}

// The code-list alias of ads.ini, written by every run that writes.
void ReinstallTool::writeCodeListAlias(RunObserver& ui) const {
    try {
        WriteCodeListAlias(context_.files.adsIni(), context_.settings.dataPath);
    } catch (const Error& e) {
        ui.logDetail(e.what());  // only programs that open by alias miss it
    }
}

db::Server ReinstallTool::server() const {
    // A connection type of 1 selects the remote server; any other value selects the local one.
    return db::Server::fromSettings(context_.settings.connType == 1 ? ServerKind::Remote : ServerKind::Local);
}

// The settings are usable and there are organisations to do; otherwise a box
// says why, naming the settings file to check, and no run starts.
bool ReinstallTool::prepare(Installation& inst, RunObserver& ui) const {
    const std::string settingsFile = context_.files.robyvIni().string();
    const DirsCheck dirs = CheckDirs(context_.settings);
    if (!dirs.usable) {
        ui.messageBox(BoxKind::Warning, dirs.warning + "\nSkontrolujte DataPath v súbore " + settingsFile + ".");
        return false;
    }
    inst.dirs = InstallationDirs(context_.settings.dataPath);
    try {
        inst.organisations = ReadOrganisations(inst.dirs.dataPath, inst.dirs.oldDir);
    } catch (const Error& e) {
        ui.messageBox(BoxKind::Error, e.what());
        return false;
    }
    // The message tells an existing but empty list file apart from an old directory with no
    // organisation dictionary.
    if (inst.organisations.empty()) {
        const fs::path list = fs::path(inst.dirs.dataPath) / kOrganisationsFile;
        std::error_code ec;
        ui.messageBox(BoxKind::Error,
                      fs::exists(list, ec)
                          ? "Súbor " + list.string() + " neobsahuje žiadnu organizáciu !"
                          : "V adresári " + inst.dirs.oldDir + " nie je žiadna databáza organizácie !\n"
                                "Skontrolujte DataPath v súbore " + settingsFile + ".");
        return false;
    }
    // Read once per run; connectNewDb and plan compare each new dictionary against this map.
    inst.oldDatabases = oldDatabases(inst.dirs.oldDir);
    return true;
}

std::optional<RunLock> ReinstallTool::lockRun(const Installation& inst, const std::string& what,
                                              RunObserver& ui) const {
    std::string holder;
    try {
        // take yields a lock, or leaves the holder's description in holder for the warning.
        if (auto lock = RunLock::take(RunLock::fileIn(inst.dirs.dataPath), what, holder)) return lock;
        ui.messageBox(BoxKind::Warning, "Nad databázami v " + inst.dirs.dataPath + " práve pracuje iný beh (" +
                                            holder + ") !\nPočkajte, kým skončí.");
    } catch (const Error& e) {
        ui.messageBox(BoxKind::Error, e.what());
    }
    return std::nullopt;
}

RunReport ReinstallTool::reinstall(RunObserver& ui, bool askFirst) {
    RunReport report;
    Installation inst;
    if (!prepare(inst, ui)) return report;
    const std::optional<RunLock> lock = lockRun(inst, "reinštalácia", ui);
    if (!lock) return report;
    // The question comes after the lock is held, so no other run can begin while the user decides.
    if (askFirst && !ui.ask("Spustiť prevod údajov ?")) return report;
    report.started = true;
    writeCodeListAlias(ui);

    ui.logClear();
    const auto start = Clock::now();
    ui.logAdd(kRuler);
    ui.logAdd("REINŠTALÁCIA ÚDAJOV zo dňa : " + DateText(start) + " " + TimeText(start));
    ui.logAdd("Vstupný adresár dazabázy   : " + inst.dirs.oldDir);
    ui.logAdd("Výstupný adresár databázy  : " + inst.dirs.newDir);
    ui.logAdd(kRuler);
    try {
        // If the code-list stage fails, every organisation is recorded as not completed without
        // being attempted.
        if (logIn(inst, ui)) {
            for (const Organisation& org : inst.organisations) {
                // The part number is 1-based: the count of outcomes recorded so far plus one.
                ui.partStarted(report.organisations.size() + 1, inst.organisations.size(), named(org));
                ui.logAdd(kRuler);
                ui.logAdd("ORGANIZÁCIA : " + named(org));
                ui.logAdd(kRuler);
                bool completed = false;
                try {
                    completed = reinstallOrganisation(inst, org, ui);
                } catch (const std::exception& e) {
                    ui.logDetail(e.what());  // the organisation ends here; the next one follows
                }
                report.organisations.push_back({org, completed});
            }
        } else {
            for (const Organisation& org : inst.organisations) report.organisations.push_back({org, false});
        }
    } catch (const std::exception& e) {
        ui.logDetail(e.what());
    }
    // Organisations that an error kept from their turn did not complete.
    for (std::size_t i = report.organisations.size(); i < inst.organisations.size(); ++i)
        report.organisations.push_back({inst.organisations[i], false});

    // The copying and maintenance sessions are not kept past the run.
    folder_.reset();
    copied_.reset();

    logSummary(report, ui);
    const auto end = Clock::now();
    ui.logAdd(kRuler);
    ui.logAdd("REINŠTALÁCIA UKONČENÁ : " + DateText(end) + " " + TimeText(end) + " (" + DurationText(end - start) +
               ")");
    ui.logAdd(kRuler);
    return report;
}

bool ReinstallTool::logIn(const Installation& inst, RunObserver& ui) {
    bool result = true;
    try {
        // The code-list session is given adsSys_, so any connection left from an earlier run is
        // dropped first.
        adsSys_.reset();
        std::string message;
        connectionTestPassed_ =
            TestConnection(context_.settings.dataPath, context_.settings.connType, message, context_.secrets);
        if (connectionTestPassed_) {
            CodeListSession session{ui, context_.files, server(), context_.secrets.adminPassword, adsSys_, tables_};
            const int connType = context_.settings.connType;
            const CodeListMaker make = context_.makeCodeLists;
            // Makes code lists for the given path, through the context's maker when one is set,
            // otherwise by running the creator program. CreatorNotes turns its log lines into
            // notes and flushes the last one when it leaves scope.
            result = CheckCodeListDatabase(session, inst.dirs, [&](const std::string& path) {
                CreatorNotes notes(ui);
                if (make)
                    make(path, notes);
                else
                    StartCodeListCreator(CodeListCreatorProgram(), path, connType, notes);
            });
            // Filling runs only when the check succeeded, and its result replaces result.
            if (result) result = FillEmptyCodeLists(session, result);
        } else {
            ui.logAdd(Trim(message).empty() ? "[Chyba]...Nepodarilo sa nadviazať spojenie s databázou !" : message);
        }
    } catch (const std::exception& e) {
        ui.logDetail(e.what());  // the run goes on with what was decided so far
    }
    return result;
}

bool ReinstallTool::reinstallOrganisation(const Installation& inst, const Organisation& org, RunObserver& ui) {
    // Each step runs only if all earlier ones succeeded; connectNewDb needs the copy, and the
    // later steps need adsSys_.
    bool goOn = copyOldDictionary(inst, org.code, ui);
    if (goOn) goOn = connectNewDb(inst, org.code, ui);
    if (goOn) goOn = upgradeNewDb(ui);
    if (goOn) goOn = checkNewVersion(ui);
    if (goOn) goOn = checkPersonsEmpty(ui);
    // These three only log; their outcome does not change goOn. A failed old connection is retried
    // by the source below, and a failure there throws.
    if (goOn) {
        checkOldDbFile(ui);
        connectOldDb(ui);
        checkOldVersion(ui);
    }
    // Opens the old database lazily through oldConnection, so every user of the source shares
    // old_.
    const SourceConnection source = [this]() -> db::Connection& { return oldConnection(); };
    if (goOn) goOn = ReindexOldTables(source, ui);
    if (goOn) {
        // Set before the transfer and cleared only after it succeeds. An interrupted transfer
        // leaves the mark, and checkPersonsEmpty then lets a later run repeat it even though Osoby
        // has rows.
        MarkTransferUnfinished(*adsSys_, true);
        goOn = TransferTables(*adsSys_, source, ui, [&] {
            try {
                WritePopulationAlias(context_.files.adsIni(), inst.dirs.dataPath, org.code);
            } catch (const Error& e) {
                ui.logDetail(e.what());
            }
        });
        if (goOn) MarkTransferUnfinished(*adsSys_, false);
    }
    return goOn;
}

bool ReinstallTool::copyOldDictionary(const Installation& inst, const std::string& code, RunObserver& ui) {
    // Clears any session left from the previous organisation so that connectNewDb cannot reuse it.
    copied_.reset();
    const std::string oldFile = inst.dirs.oldDatabase(code), newFile = inst.dirs.newDatabase(code);
    const std::string oldDir = inst.dirs.oldDir + code + "/", newDir = inst.dirs.newDir + code + "/";
    // An existing new dictionary is kept as it is. copied_ stays empty, and connectNewDb opens its
    // own session.
    if (exists(newFile)) return true;
    if (!exists(oldFile)) {
        ui.logAdd("Databáza " + oldFile + " nenájdená ! Reinštalácia prerušená.");
        return false;
    }
    std::error_code ec;
    fs::create_directories(newDir, ec);
    if (ec) {
        ui.logAdd("Adresár " + newFile + " neexistuje ! Reinštalácia prerušená.");
        return false;
    }
    // The dictionary is copied by the server: structure, logic, link and
    // rights, without rows. There are no companion files to copy.
    ui.logAdd("Kopírujem " + oldDir + kDictionaryFile + " do " + newDir + "...");
    try {
        // The server-side copy returns its session, which is kept for connectNewDb.
        copied_.emplace(db::CopyDictionary(folderSession(), server(), oldFile, newFile, context_.secrets));
        ui.logAppendLast("[OK]");
        return true;
    } catch (const Error& e) {
        ui.logAppendLast("[Chyba]");
        const ErrorDescription d = Describe(e);
        // Database errors show only the server's words; other errors show their own text.
        ui.logDetail(d.fromDatabase ? d.server : d.text);
        return false;
    }
}

bool ReinstallTool::connectNewDb(const Installation& inst, const std::string& code, RunObserver& ui) {
    const std::string path = inst.dirs.newDatabase(code);
    // Dropped first so that any failure below leaves no session for the later steps, which test
    // adsSys_.
    adsSys_.reset();
    newPath_ = path;
    // The session that made the copy is the administrator's on this very
    // dictionary; another one would only cost a login.
    std::optional<db::Connection> copied = std::exchange(copied_, std::nullopt);
    // A dictionary that points at an old-version database is refused before the alias is written
    // or a session opened. Otherwise the later steps would empty or upgrade data the old version
    // still uses.
    if (const auto shared = sharedWithOldVersion(inst.oldDatabases, path)) {
        ui.logAdd("Pripájam databázu " + path + "...");
        ui.logAppendLast(sharedText(*shared));
        return false;
    }
    try {
        WritePopulationAlias(context_.files.adsIni(), inst.dirs.dataPath, code);
    } catch (const Error& e) {
        ui.logDetail(e.what());
    }
    ui.logAdd("Pripájam databázu " + path + "...");
    try {
        // Reused only when the session's dictionary is this very file, compared as absolute paths;
        // otherwise a new administrator session is opened.
        if (copied && copied->dictionaryPath() == fs::absolute(CutAtSemicolon(path)))
            adsSys_.emplace(std::move(*copied));
        else
            adsSys_.emplace(db::Connection::openDictionary(server(), CutAtSemicolon(path), db::kAdminUser,
                                                           context_.secrets.adminPassword));
        // its link to the code lists now names the new version's StatCis.add
        db::BindLinks(*adsSys_);
        switchRulesBackOn(*adsSys_, ui);
        ui.logAppendLast("[OK]");
        return true;
    } catch (const Error& e) {
        adsSys_.reset();
        // A non-database error is also shown in a box; a database error puts the server's words in
        // the detail line.
        ui.logAppendLast(ErrorText(e, ui, true));
        return false;
    }
}

bool ReinstallTool::upgradeNewDb(RunObserver& ui) {
    // Only a database at the old version is upgraded. Any other version passes through unchanged
    // for checkNewVersion to judge.
    if (!is(adsSys_->version(), kOldVersion)) return true;
    ui.logAdd(Format("Zmena štruktúry a verzie databázy RObyv na v%d.%d...", kNewVersion.major, kNewVersion.minor));
    try {
        UpgradePopulationDatabase(*adsSys_);
        ui.logAppendLast("[OK]");
        return true;
    } catch (const Error& e) {
        const ErrorDescription d = Describe(e, ErrorCode::Native);  // the native number here, as the step has it
        if (d.fromDatabase) ui.logDetail(d.server);
        ui.logAppendLast(d.text);
    }
    return false;
}

bool ReinstallTool::checkNewVersion(RunObserver& ui) {
    ui.logAdd("Kontrola čísla verzie DB " + newPath_ + "...");
    const Version v = adsSys_->version();
    if (is(v, kNewVersion)) {
        ui.logAppendLast(versionText(v) + "...[OK]");
        return true;
    }
    ui.logAppendLast(versionMismatch(v));
    return false;
}

bool ReinstallTool::checkPersonsEmpty(RunObserver& ui) {
    // Returns false if connectNewDb left no session.
    if (!adsSys_) return false;
    ui.logAdd("Kontrola tabuľky Osoby...");
    try {
        // The unfinished-transfer mark is checked first, so a repeated transfer may find rows in
        // Osoby without stopping.
        if (TransferUnfinished(*adsSys_)) {
            ui.logAppendLast("[OK] - predchádzajúci prevod nebol dokončený, zopakuje sa");
            return true;
        }
        db::Table osoby(*adsSys_, "Osoby");
        if (osoby.hasRecords()) {
            ui.logAppendLast("Reinštalácia prerušená, tabuľka Osoby.adt nie je prázdna !");
            return false;
        }
        ui.logAppendLast("[OK]");
        return true;
    } catch (const Error& e) {
        ui.logAppendLast(ErrorText(e, ui, true));
        return false;
    }
}

std::string ReinstallTool::oldPathOfNew() const {
    // Swaps the new version's directory name for the old one in newPath_, in every occurrence and
    // ignoring case.
    return replaceIgnoringCase(newPath_, VersionDirName(kNewVersion) + "/", VersionDirName(kOldVersion) + "/");
}

void ReinstallTool::checkOldDbFile(RunObserver& ui) {
    ui.logAdd("Kontrola existencie predchádzajúcej verzie DB...");
    oldPath_ = oldPathOfNew();
    // Logs only; a missing file does not stop the organisation here.
    ui.logAppendLast(exists(oldPath_) ? "[OK]" : "[Chyba] - súbor " + oldPath_ + " nenájdený");
}

void ReinstallTool::connectOldDb(RunObserver& ui) {
    // Recomputed here so that this step does not depend on checkOldDbFile having run before it.
    oldPath_ = oldPathOfNew();
    // Drops the previous organisation's session, so oldConnection opens the new oldPath_.
    old_.reset();
    ui.logAdd("Pripájam databázu " + oldPath_ + " ... ");
    try {
        oldConnection();
        ui.logAppendLast("[OK]");
    } catch (const Error& e) {
        ui.logAppendLast(ErrorText(e, ui, false));
    }
}

void ReinstallTool::checkOldVersion(RunObserver& ui) {
    ui.logAdd("Kontrola čísla verzie DB " + oldPath_ + " ...");
    Version v{0, 0};
    // Without a session, or when reading fails, v stays 0.0 and is logged as a mismatch of
    // "(v0.0)".
    if (old_) {
        try {
            v = old_->version();
        } catch (const DbError& e) {
            ui.logDetail(e.serverText());
        }
    }
    ui.logAppendLast(is(v, kOldVersion) ? versionText(v) + "...[OK]" : versionMismatch(v));
}

// One session on the server itself serves every copy of a run; one that
// the server has dropped since is opened anew.
db::Connection& ReinstallTool::folderSession() {
    // A cheap probe. A DbError means the server dropped the session, and it is reopened; any other
    // error propagates.
    if (folder_) {
        try {
            folder_->execute("SELECT 1");
        } catch (const DbError&) {
            folder_.reset();
        }
    }
    if (!folder_) folder_.emplace(db::Connection::openMaintenance(server(), context_.secrets.adminPassword));
    return *folder_;
}

db::Connection& ReinstallTool::oldConnection() {
    // Opened on first use and kept until connectOldDb resets it; a failed open leaves old_ empty
    // so the next call retries.
    if (!old_)
        old_.emplace(db::Connection::openDictionary(server(), CutAtSemicolon(oldPath_), db::kAdminUser,
                                                    context_.secrets.adminPassword));
    return *old_;
}

// ---------------------------------------------------------------- emptying

RunReport ReinstallTool::empty(RunObserver& ui) {
    RunReport report;
    Installation inst;
    // The refusal is judged from the installed version file before prepare, so a refused emptying
    // shows no other box.
    const VersionInfo installed = VersionInfo::read(InstallationDirs(context_.settings.dataPath).versionInfoFile());
    if (const std::string refusal = EmptyingRefusal(installed, ThisProgram()); !refusal.empty()) {
        ui.messageBox(BoxKind::Warning, refusal);
        return report;
    }
    if (!prepare(inst, ui)) return report;
    const std::optional<RunLock> lock = lockRun(inst, "vymazanie údajov", ui);
    if (!lock) return report;
    if (!ui.ask("Vymazať údaje z tabuliek a tým sprístupniť prevod údajov ?")) return report;
    report.started = true;
    writeCodeListAlias(ui);

    ui.logClear();
    const auto start = Clock::now();
    ui.logAdd(kRuler);
    ui.logAdd("VYMAZANIE ÚDAJOV zo dňa : " + DateText(start) + " " + TimeText(start));
    ui.logAdd("Adresár databázy        : " + inst.dirs.newDir);
    try {
        for (const Organisation& org : inst.organisations) {
            ui.partStarted(report.organisations.size() + 1, inst.organisations.size(), named(org));
            ui.logAdd(kRuler);
            ui.logAdd("ORGANIZÁCIA : " + named(org));
            ui.logAdd(kRuler);
            // No copy and no upgrade: only an existing new database at the new version is emptied,
            // and shared ones are refused as in reinstall.
            bool goOn = connectNewDb(inst, org.code, ui);
            if (goOn) goOn = checkNewVersion(ui);
            // Errors on single tables are only logged, so completion reflects connecting and the
            // version check alone.
            if (goOn) emptyDatabase(ui);
            report.organisations.push_back({org, goOn});
        }
    } catch (const std::exception& e) {
        ui.logDetail(e.what());  // ends the emptying; the closing lines follow
    }
    for (std::size_t i = report.organisations.size(); i < inst.organisations.size(); ++i)
        report.organisations.push_back({inst.organisations[i], false});

    logSummary(report, ui);
    const auto end = Clock::now();
    ui.logAdd(kRuler);
    ui.logAdd("VYMAZANIE ÚDAJOV UKONČENÉ : " + DateText(end) + " " + TimeText(end) + " (" +
               DurationText(end - start) + ")");
    ui.logAdd(kRuler);
    return report;
}

// Each table is emptied in a transaction of its own, its triggers off inside
// it only, children before their parents.
void ReinstallTool::emptyDatabase(RunObserver& ui) {
    // Reopens a fresh administrator session on the same dictionary, replacing the current one.
    const auto reconnect = [&] {
        const fs::path path = adsSys_->dictionaryPath();
        adsSys_.reset();
        adsSys_.emplace(
            db::Connection::openDictionary(server(), path, db::kAdminUser, context_.secrets.adminPassword));
    };
    // Emptying starts from a new session rather than the one connectNewDb left.
    reconnect();
    long long done = 0;
    for (const char* name : kEmptyingTables) {
        // Progress is reported before each table: "done" counts tables begun, and the total is the
        // list's size.
        ui.progress(name, done++, static_cast<long long>(kEmptyingTables.size()));
        ui.logAdd(std::string("Kontrola tabuľky: (") + name + ")...");
        try {
            std::string file;
            {
                db::Table table(*adsSys_, name, /*exclusive=*/true);
                table.pack();
                if (!table.hasRecords()) {
                    ui.logAppendLast("tabuľka je prázdna.");
                    // An empty table is packed but not deleted from; leaving the scope releases
                    // it.
                    continue;
                }
                file = table.fullFileName();
            }
            ui.logReplaceLast("Mažem údaje v tabuľke: " + file + "...");
            {
                db::Transaction t(*adsSys_);
                DeleteRowsInTransaction(*adsSys_, name);
                t.commit();
            }
            // After commit a fresh session opens the table exclusively again so that it can be
            // packed.
            reconnect();
            db::Table table(*adsSys_, name, /*exclusive=*/true);
            table.pack();
            ui.logAppendLast("[OK]");
        } catch (const Error& e) {
            ui.logAppendLast(ErrorText(e, ui, true));
        }
    }
    // Marks the progress as full once every table has been visited.
    ui.progress("", done, done);
    adsSys_.reset();
}

// ---------------------------------------------------------------- dry run

InstallationPlan ReinstallTool::plan(RunObserver& ui) {
    InstallationPlan plan;
    Installation inst;
    if (!prepare(inst, ui)) return plan;
    // Only checks for a holder and takes no lock, since the dry run writes nothing.
    if (const auto holder = RunLock::holder(RunLock::fileIn(inst.dirs.dataPath))) {
        ui.messageBox(BoxKind::Warning, "Nad databázami v " + inst.dirs.dataPath + " práve pracuje iný beh (" +
                                            *holder + ") !");
        return plan;
    }
    plan.usable = true;
    // Read-only sessions: whatever the run would change, the dry run cannot.
    const auto open = [&](const std::string& path) {
        db::Connection c =
            db::Connection::openDictionary(server(), path, db::kAdminUser, context_.secrets.adminPassword);
        c.execute("SET default_transaction_read_only = on");
        return c;
    };
    // Returns what was seen and, when the dictionary opened, its read-only session. A missing file
    // gives no session, and a failed open records the error's line as the problem.
    const auto look = [&](const std::string& path) {
        DatabaseLook l;
        l.path = path;
        l.present = exists(path);
        if (!l.present) return std::pair{l, std::optional<db::Connection>()};
        try {
            db::Connection c = open(path);
            l.version = c.version();
            return std::pair{l, std::optional<db::Connection>(std::move(c))};
        } catch (const Error& e) {
            l.problem = Describe(e).line;
        }
        return std::pair{l, std::optional<db::Connection>()};
    };

    const std::string codeLists = inst.dirs.codeListDatabase();
    // The code-list database is created only when missing, but filling and the alias are always
    // listed, as logIn always does them.
    if (!exists(codeLists)) plan.steps.push_back("create the code-list database " + codeLists);
    plan.steps.push_back("fill the empty code lists of " + codeLists + " from " +
                         context_.files.codeListCsvDir().string());
    plan.steps.push_back("point the StatCis alias of " + context_.files.adsIni().string() + " at " + codeLists);

    for (const Organisation& org : inst.organisations) {
        OrganisationPlan p;
        p.organisation = org;
        const std::string oldPath = inst.dirs.oldDatabase(org.code), newPath = inst.dirs.newDatabase(org.code);
        auto [oldLook, oldConn] = look(oldPath);
        const auto shared = sharedWithOldVersion(inst.oldDatabases, newPath);
        // A shared dictionary is never opened. Its look is marked present and carries the refusal
        // text.
        auto [newLook, newConn] = shared ? std::pair{DatabaseLook{newPath, true, {}, sharedText(*shared)},
                                                     std::optional<db::Connection>()}
                                         : look(newPath);
        p.oldDatabase = oldLook;
        p.newDatabase = newLook;
        if (newConn) {
            try {
                // Either read may fail; the defaults then stand and the later decisions go on
                // without them.
                p.unfinishedTransfer = TransferUnfinished(*newConn);
                p.newHasPersons = db::Table(*newConn, "Osoby").hasRecords();
            } catch (const Error&) {
            }
        }
        if (oldConn) {
            for (const char* name : kTransferTables) {
                try {
                    p.rowsToCopy.emplace_back(name, db::Table(*oldConn, name).recordCount());
                } catch (const Error&) {
                    // An unreadable table is listed with -1 rows.
                    p.rowsToCopy.emplace_back(name, -1);
                }
            }
        }
        long long rows = 0;
        // Negative counts are left out of the total: counts 10, -1 and 5 give 15.
        for (const auto& [table, n] : p.rowsToCopy) rows += n > 0 ? n : 0;

        const auto stop = [&](std::string why) { p.stop = std::move(why); };
        // Only one reason is chosen here, in order: shared, both missing, only old present, new
        // unreadable, then version.
        if (shared)
            stop("the new dictionary names the old version's database " + shared->first + " (" + shared->second +
                 ")");
        else if (!p.newDatabase.present && !p.oldDatabase.present)
            stop("neither database found");
        else if (!p.newDatabase.present) {
            p.steps.push_back("copy the dictionary " + oldPath + " to " + newPath + " (structure, no rows)");
            // With only the old database present, the plan copies it, and the old database's
            // version decides whether an upgrade follows.
            if (!p.oldDatabase.version)
                stop("the old database cannot be read");
            else if (*p.oldDatabase.version == kOldVersion)
                p.steps.push_back("upgrade the copy to 1.3");
        } else if (!p.newDatabase.version)
            stop("the new database cannot be opened");
        else if (*p.newDatabase.version == kOldVersion)
            p.steps.push_back("upgrade " + newPath + " to 1.3");
        else if (*p.newDatabase.version != kNewVersion)
            stop("the new database has another version");
        // Later checks add steps only while wouldComplete() still holds.
        if (p.wouldComplete()) {
            p.steps.push_back("point the RObyv alias at " + newPath);
            // An unfinished transfer takes precedence over rows in Osoby, as in checkPersonsEmpty.
            if (p.unfinishedTransfer)
                p.steps.push_back("empty the tables of the interrupted transfer");
            else if (p.newHasPersons)
                stop("Osoby of the new database is not empty");
        }
        // Even with a usable new database, the transfer reads the old one, so an unreadable old
        // database stops the plan.
        if (p.wouldComplete() && !p.oldDatabase.version) stop("the old database cannot be read");
        if (p.wouldComplete()) {
            p.steps.push_back("reindex the " + std::to_string(kTransferTables.size()) + " old tables");
            // rows is the sum of the readable counts, so unreadable tables add nothing to it.
            p.steps.push_back("copy " + std::to_string(rows) + " rows in " + std::to_string(kTransferTables.size()) +
                              " tables");
        }
        plan.organisations.push_back(std::move(p));
    }
    return plan;
}

}  // namespace robyv::reinstall
