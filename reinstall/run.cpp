#include "run.h"

#include "codelists.h"
#include "db/dictionary.h"
#include "db/table.h"
#include "error_text.h"
#include "helpers.h"
#include "log_text.h"
#include "process.h"
#include "text.h"
#include "transfer.h"
#include "upgrade.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace fs = std::filesystem;

namespace robyv::reinstall {
namespace {

using Clock = std::chrono::system_clock;

// The emptying order: children before their parents.
constexpr std::array<const char*, 18> kEmptyingTables{
    "PSD",     "VyradZP", "VyradUM", "VyradTP", "VyradPP", "VPreukaz", "Okr_Def", "Okrsky",   "cTP",
    "ZP",      "PP",      "Budovy",  "TP",      "Adresy",  "Ulice",    "CastiObc", "OcU",     "Osoby"};

constexpr const char* kDictionaryFile = "RObyv.add";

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
    const std::string lower = AsciiLower(text), needle = AsciiLower(from);
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit = lower.find(needle); hit != std::string::npos; hit = lower.find(needle, at)) {
        out += text.substr(at, hit - at) + to;
        at = hit + needle.size();
    }
    return out + text.substr(at);
}

}  // namespace

bool RunReport::allCompleted() const {
    return started && std::all_of(organisations.begin(), organisations.end(),
                                  [](const OrganisationOutcome& o) { return o.completed; });
}

fs::path CodeListCreatorProgram() {
    const Version v = ThisProgram().number;
    return ProgramDir() / ("Velmora" + std::to_string(v.major) + std::to_string(v.minor));
}

void StartCodeListCreator(const fs::path& program, const std::string& path, int connType, RunObserver& ui) {
    ExecuteAndWait(program.string(),
                   "\"" + CutAtSemicolon(path) + "\" \"" + std::to_string(connType) + "\" \"RObyv\"", ui);
}

void UpgradePopulationDatabase(db::Connection& conn) {
    upgrade::UpgradeTo13(conn);
}

struct ReinstallTool::Installation {
    std::string dataPath;
    std::string oldDir;  // the directory lists' entries, each ending with a separator
    std::string newDir;
    std::vector<Organisation> organisations;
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

ReinstallTool::~ReinstallTool() {
    try {
        enableTriggers();
    } catch (const Error&) {
        // the connection is gone, and with it nothing is left switched off for long
    }
}

db::Server ReinstallTool::server() const {
    return db::Server::fromSettings(context_.settings.connType == 1 ? ServerKind::Remote : ServerKind::Local);
}

// The settings are usable and the organisations known; otherwise a box says why
// and no run starts.
bool ReinstallTool::prepare(Installation& inst, RunObserver& ui) {
    const DirsCheck dirs = CheckDirs(context_.settings);
    if (!dirs.usable) {
        ui.messageBox(BoxKind::Warning, dirs.warning);
        return false;
    }
    inst.dataPath = WithSeparator(context_.settings.dataPath);
    inst.oldDir = dirs.oldDir;
    inst.newDir = dirs.newDir;
    try {
        inst.organisations = ReadOrganisations(inst.dataPath, inst.oldDir);
    } catch (const Error& e) {
        ui.messageBox(BoxKind::Error, e.what());
        return false;
    }
    return true;
}

RunReport ReinstallTool::reinstall(RunObserver& ui, bool askFirst) {
    RunReport report;
    Installation inst;
    writeCodeListAlias(ui);
    if (!prepare(inst, ui)) return report;
    if (askFirst && !ui.ask("Spustiť prevod údajov ?")) return report;
    report.started = true;

    ui.logClear();
    const auto start = Clock::now();
    ui.logAdd(kRuler);
    ui.logAdd("REINŠTALÁCIA ÚDAJOV zo dňa : " + DateText(start) + " " + TimeText(start));
    ui.logAdd("Vstupný adresár dazabázy   : " + inst.oldDir);
    ui.logAdd("Výstupný adresár databázy  : " + inst.newDir);
    ui.logAdd(kRuler);
    try {
        if (logIn(inst, ui)) {
            for (const Organisation& org : inst.organisations) {
                ui.logAdd(kRuler);
                ui.logAdd("ORGANIZÁCIA : [" + org.code + "] " + org.name);
                ui.logAdd(kRuler);
                bool completed = false;
                try {
                    completed = reinstallOrganisation(inst, org, ui);
                } catch (const std::exception& e) {
                    ui.logDetail(e.what());  // the organisation ends here; the next one follows
                }
                report.organisations.push_back({org, completed});
                enableTriggers();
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
        adsSys_.reset();
        std::string message;
        connectionTestPassed_ =
            TestConnection(context_.settings.dataPath, context_.settings.connType, message, context_.secrets);
        if (connectionTestPassed_) {
            CodeListSession session{ui, context_.files, server(), context_.secrets.adminPassword, adsSys_, tables_};
            const int connType = context_.settings.connType;
            const CodeListMaker make = context_.makeCodeLists;
            result = CheckCodeListDatabase(session, inst.newDir, [&](const std::string& path) {
                if (make)
                    make(path, ui);
                else
                    StartCodeListCreator(CodeListCreatorProgram(), path, connType, ui);
            });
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
    bool pokr = copyOldDictionary(inst, org.code, ui);
    if (pokr) pokr = connectNewDb(inst, org.code, ui);
    if (pokr) pokr = upgradeNewDb(ui);
    if (pokr) pokr = testNewVersion(ui);
    if (pokr) pokr = testAdsTables(ui);
    if (pokr) {
        testOldDbFile(ui);
        connectOldDb(ui);
        testOldVersion(ui);
    }
    const SourceConnection source = [this]() -> db::Connection& { return oldConnection(); };
    if (pokr) pokr = ReindexOldTables(source, ui);
    if (pokr)
        pokr = TransferTables(*adsSys_, source, ui, [&] {
            try {
                WritePopulationAlias(context_.files.adsIni(), inst.dataPath, org.code);
            } catch (const Error& e) {
                ui.logDetail(e.what());
            }
        });
    return pokr;
}

bool ReinstallTool::copyOldDictionary(const Installation& inst, const std::string& code, RunObserver& ui) {
    const std::string oldDir = inst.oldDir + code + "/", newDir = inst.newDir + code + "/";
    const std::string oldFile = oldDir + kDictionaryFile, newFile = newDir + kDictionaryFile;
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
        db::CopyDictionary(server(), oldFile, newFile, context_.secrets);
        ui.logAppendLast("[OK]");
        return true;
    } catch (const Error& e) {
        ui.logAppendLast("[Chyba]");
        const ErrorDescription d = Describe(e);
        ui.logDetail(d.fromDatabase ? d.server : d.text);
        return false;
    }
}

bool ReinstallTool::connectNewDb(const Installation& inst, const std::string& code, RunObserver& ui) {
    const std::string path = inst.newDir + code + "/" + kDictionaryFile;
    try {
        WritePopulationAlias(context_.files.adsIni(), inst.dataPath, code);
    } catch (const Error& e) {
        ui.logDetail(e.what());
    }
    adsSys_.reset();
    newPath_ = path;
    ui.logAdd("Pripájam databázu " + path + "...");
    try {
        adsSys_.emplace(db::Connection::openDictionary(server(), CutAtSemicolon(path), db::kAdminUser,
                                                       context_.secrets.adminPassword));
        // its link to the code lists now names the new version's StatCis.add
        db::BindLinks(*adsSys_);
        ui.logAppendLast("[OK]");
        return true;
    } catch (const Error& e) {
        adsSys_.reset();
        ui.logAppendLast(ErrorText(e, ui, true));
        return false;
    }
}

bool ReinstallTool::upgradeNewDb(RunObserver& ui) {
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

bool ReinstallTool::testNewVersion(RunObserver& ui) {
    ui.logAdd("Kontrola čísla verzie DB " + newPath_ + "...");
    const Version v = adsSys_->version();
    if (is(v, kNewVersion)) {
        ui.logAppendLast(versionText(v) + "...[OK]");
        return true;
    }
    ui.logAppendLast(versionMismatch(v));
    return false;
}

bool ReinstallTool::testAdsTables(RunObserver& ui) {
    if (!adsSys_) return false;
    ui.logAdd("Kontrola tabuľky Osoby...");
    try {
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
    return replaceIgnoringCase(newPath_, VersionDirName(kNewVersion) + "/", VersionDirName(kOldVersion) + "/");
}

void ReinstallTool::testOldDbFile(RunObserver& ui) {
    ui.logAdd("Kontrola existencie predchádzajúcej verzie DB...");
    oldPath_ = oldPathOfNew();
    ui.logAppendLast(exists(oldPath_) ? "[OK]" : "[Chyba] - súbor " + oldPath_ + " nenájdený");
}

void ReinstallTool::connectOldDb(RunObserver& ui) {
    oldPath_ = oldPathOfNew();
    old_.reset();
    ui.logAdd("Pripájam databázu " + oldPath_ + " ... ");
    try {
        oldConnection();
        ui.logAppendLast("[OK]");
    } catch (const Error& e) {
        ui.logAppendLast(ErrorText(e, ui, false));
    }
}

void ReinstallTool::testOldVersion(RunObserver& ui) {
    ui.logAdd("Kontrola čísla verzie DB " + oldPath_ + " ...");
    Version v{0, 0};
    if (old_) {
        try {
            v = old_->version();
        } catch (const DbError& e) {
            ui.logDetail(e.serverText());
        }
    }
    ui.logAppendLast(is(v, kOldVersion) ? versionText(v) + "...[OK]" : versionMismatch(v));
}

db::Connection& ReinstallTool::oldConnection() {
    if (!old_)
        old_.emplace(db::Connection::openDictionary(server(), CutAtSemicolon(oldPath_), db::kAdminUser,
                                                    context_.secrets.adminPassword));
    return *old_;
}

void ReinstallTool::enableTriggers() {
    if (adsSys_) adsSys_->enableTriggers();
}

// ---------------------------------------------------------------- emptying

RunReport ReinstallTool::empty(RunObserver& ui) {
    RunReport report;
    Installation inst;
    writeCodeListAlias(ui);
    const VersionInfo installed = VersionInfo::read(InstallationDirs(context_.settings.dataPath).versionInfoFile());
    if (const std::string refusal = EmptyingRefusal(installed, ThisProgram()); !refusal.empty()) {
        ui.messageBox(BoxKind::Warning, refusal);
        return report;
    }
    if (!prepare(inst, ui)) return report;
    if (!ui.ask("Vymazať údaje z tabuliek a tým sprístupniť prevod údajov ?")) return report;
    report.started = true;

    ui.logClear();
    const auto start = Clock::now();
    ui.logAdd(kRuler);
    ui.logAdd("VYMAZANIE ÚDAJOV zo dňa : " + DateText(start) + " " + TimeText(start));
    ui.logAdd("Adresár databázy        : " + inst.newDir);
    try {
        for (const Organisation& org : inst.organisations) {
            ui.logAdd(kRuler);
            ui.logAdd("ORGANIZÁCIA : [" + org.code + "] " + org.name);
            ui.logAdd(kRuler);
            bool flag = connectNewDb(inst, org.code, ui);
            if (flag) flag = testNewVersion(ui);
            if (flag) emptyDatabase(ui);
            report.organisations.push_back({org, flag});
        }
    } catch (const std::exception& e) {
        ui.logDetail(e.what());  // ends the emptying; the closing lines follow
    }
    for (std::size_t i = report.organisations.size(); i < inst.organisations.size(); ++i)
        report.organisations.push_back({inst.organisations[i], false});

    const auto end = Clock::now();
    ui.logAdd(kRuler);
    ui.logAdd("VYMAZANIE ÚDAJOV UKONČENÉ : " + DateText(end) + " " + TimeText(end) + " (" +
               DurationText(end - start) + ")");
    ui.logAdd(kRuler);
    return report;
}

void ReinstallTool::emptyDatabase(RunObserver& ui) {
    const auto reconnect = [&] {
        const fs::path path = adsSys_->dictionaryPath();
        adsSys_.reset();
        adsSys_.emplace(
            db::Connection::openDictionary(server(), path, db::kAdminUser, context_.secrets.adminPassword));
    };
    try {
        reconnect();
        try {
            adsSys_->disableTriggers();
        } catch (const DbError& e) {
            ui.logDetail(e.serverText());
        }
        for (const char* name : kEmptyingTables) {
            ui.logAdd(std::string("Kontrola tabuľky: (") + name + ")...");
            try {
                std::string file;
                {
                    db::Table table(*adsSys_, name, /*exclusive=*/true);
                    table.pack();
                    if (!table.hasRecords()) {
                        ui.logAppendLast("tabuľka je prázdna.");
                        continue;
                    }
                    file = table.fullFileName();
                }
                ui.logReplaceLast("Mažem údaje v tabuľke: " + file + "...");
                adsSys_->execute(std::string("DELETE FROM ") + adsSys_->quoteIdentifier(AsciiLower(name)));
                reconnect();
                db::Table table(*adsSys_, name, /*exclusive=*/true);
                table.pack();
                ui.logAppendLast("[OK]");
            } catch (const Error& e) {
                ui.logAppendLast(ErrorText(e, ui, true));
            }
        }
    } catch (...) {
        enableTriggers();
        adsSys_.reset();
        throw;
    }
    enableTriggers();
    adsSys_.reset();
}

// ---------------------------------------------------------------- dry run

std::vector<OrganisationPlan> ReinstallTool::plan(RunObserver& ui) {
    std::vector<OrganisationPlan> plans;
    Installation inst;
    if (!prepare(inst, ui)) return plans;
    const auto look = [&](const std::string& path) {
        DatabaseLook l;
        l.path = path;
        l.present = exists(path);
        if (!l.present) return std::pair{l, std::optional<db::Connection>()};
        try {
            db::Connection c = db::Connection::openDictionary(server(), path, db::kAdminUser,
                                                              context_.secrets.adminPassword);
            l.version = c.version();
            return std::pair{l, std::optional<db::Connection>(std::move(c))};
        } catch (const Error& e) {
            l.problem = Describe(e).line;
        }
        return std::pair{l, std::optional<db::Connection>()};
    };
    for (const Organisation& org : inst.organisations) {
        OrganisationPlan p;
        p.organisation = org;
        auto [oldLook, oldConn] = look(inst.oldDir + org.code + "/" + kDictionaryFile);
        auto [newLook, newConn] = look(inst.newDir + org.code + "/" + kDictionaryFile);
        p.oldDatabase = oldLook;
        p.newDatabase = newLook;
        if (newConn) {
            try {
                p.newHasPersons = db::Table(*newConn, "Osoby").hasRecords();
            } catch (const Error&) {
            }
        }
        if (oldConn) {
            for (const char* name : kTransferTables) {
                try {
                    p.rowsToCopy.emplace_back(name, db::Table(*oldConn, name).recordCount());
                } catch (const Error&) {
                    p.rowsToCopy.emplace_back(name, -1);
                }
            }
        }
        if (!p.newDatabase.present && !p.oldDatabase.present)
            p.action = "stops: neither database found";
        else if (!p.oldDatabase.version)
            p.action = "stops: the old database cannot be read";
        else if (!p.newDatabase.present)
            p.action = "copies the old dictionary, then transfers the rows";
        else if (!p.newDatabase.version)
            p.action = "stops: the new database cannot be opened";
        else if (is(*p.newDatabase.version, kOldVersion))
            p.action = "upgrades the new database to 1.3, then transfers the rows";
        else if (!is(*p.newDatabase.version, kNewVersion))
            p.action = "stops: the new database has another version";
        else if (p.newHasPersons)
            p.action = "stops: Osoby of the new database is not empty";
        else
            p.action = "uses the new database as it is, then transfers the rows";
        plans.push_back(std::move(p));
    }
    return plans;
}

}  // namespace robyv::reinstall
