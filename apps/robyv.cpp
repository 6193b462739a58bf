// robyv: the command-line companion for administrators and scripts.
//   robyv server start|stop|status [--conn 0|1]
//   robyv create-population PATH [--conn 0|1]
//   robyv create-codelist PATH [--conn 0|1]
//   robyv version PATH [--conn 0|1]
//   robyv upgrade PATH [--conn 0|1]
//   robyv check PATH [--conn 0|1]
//   robyv psql PATH [psql arguments...]
//   robyv reinstall [--yes] [--dry-run]
//   robyv empty [--yes]
//   robyv drop PATH [--yes] [--force]
//   robyv --version | --help
// The reinstallation tool's runs read RObyv.ini in ROBYV_HOME (else beside
// the program), as the tool does.
// Exit codes: 0 success, 1 failure, 2 usage.

#include "console.h"
#include "creation.h"
#include "run.h"
#include "tool_settings.h"
#include "db/connection.h"
#include "db/dictionary.h"
#include "db/server.h"
#include "db/sql/embedded.h"
#include "error.h"
#include "error_text.h"
#include "settings.h"
#include "upgrade.h"

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace robyv;

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

// The secrets, made at first use; the line naming a new file goes with the
// program's messages, never the values.
Secrets secrets() {
    return Secrets::load([](const std::string& line) { std::cerr << "robyv: " << line << std::endl; });
}

// The commands and options; the manual page and the bash completion list the
// same ones (tests/package/docs_test.sh compares them).
constexpr const char* kHelp =
    "usage: robyv COMMAND [ARGUMENTS]\n"
    "       robyv server start|stop|status [--conn 0|1]\n"
    "       robyv create-population PATH [--conn 0|1]\n"
    "       robyv create-codelist PATH [--conn 0|1]\n"
    "       robyv version PATH [--conn 0|1]\n"
    "       robyv upgrade PATH [--conn 0|1]\n"
    "       robyv check PATH [--conn 0|1]\n"
    "       robyv psql PATH [psql arguments...]\n"
    "       robyv reinstall [--yes] [--dry-run]\n"
    "       robyv empty [--yes]\n"
    "       robyv drop PATH [--yes] [--force]\n"
    "       robyv --version\n"
    "       robyv --help\n"
    "environment: adsini_path ROBYV_HOME ROBYV_SERVER_DIR ROBYV_SECRETS ROBYV_PG_BINDIR\n"
    "             PGHOST PGPORT GLIBC_TUNABLES XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME\n"
    "exit codes: 0 success, 1 failure, 2 usage error\n"
    "See robyv(1).\n";

int usage(const std::string& why) {
    std::cerr << "robyv: " << why << "\n" << kHelp;
    return kUsage;
}

struct Parsed {
    std::vector<std::string> positional;
    ServerKind kind = ServerKind::Local;
    bool yes = false;
    bool dryRun = false;
    bool force = false;
};

// Positional arguments and --conn; anything else is a usage error.
std::optional<Parsed> parse(const std::vector<std::string>& args, std::string& why) {
    Parsed p;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--conn") {
            if (i + 1 >= args.size() || (args[i + 1] != "0" && args[i + 1] != "1")) {
                why = "--conn takes 0 (local server) or 1 (remote server)";
                return std::nullopt;
            }
            p.kind = args[++i] == "1" ? ServerKind::Remote : ServerKind::Local;
        } else if (a == "--yes") {
            p.yes = true;
        } else if (a == "--dry-run") {
            p.dryRun = true;
        } else if (a == "--force") {
            p.force = true;
        } else if (a.rfind("--", 0) == 0 || (a.size() > 1 && a[0] == '-')) {
            why = "unknown option " + a;
            return std::nullopt;
        } else {
            p.positional.push_back(a);
        }
    }
    return p;
}

// A creation on the console: its rows as numbered lines; a failure's box says
// what its memo line already said.
class CreationConsole : public ConsoleObserver {
public:
    explicit CreationConsole(const creation::CreatorDefinition& c) : ConsoleObserver(stdout, stderr, true), creator_(c) {}
    void step(std::size_t row, bool ok) override {
        logAdd("[" + std::to_string(row + 1) + "/" + std::to_string(creator_.rows.size()) + "] " +
               creator_.rows[row].idleCaption + (ok ? " ... OK" : " ... CHYBA"));
    }
    void messageBox(BoxKind, const std::string&, const std::string&) override {}

private:
    const creation::CreatorDefinition& creator_;
};

int server(const Parsed& p) {
    if (p.positional.size() != 2) return usage("server needs start, stop or status");
    const std::string& verb = p.positional[1];
    const db::Server srv = db::Server::fromSettings(p.kind);
    if (verb == "status") {
        bool running;
        if (p.kind == ServerKind::Local) {
            running = srv.local().isRunning();
        } else {
            const auto params = srv.parameters("postgres", "", "");
            std::vector<const char*> k, v;
            for (const auto& [key, value] : params)
                if (key != "user" && key != "password") {
                    k.push_back(key.c_str());
                    v.push_back(value.c_str());
                }
            k.push_back(nullptr);
            v.push_back(nullptr);
            running = PQpingParams(k.data(), v.data(), 0) == PQPING_OK;
        }
        std::cout << (running ? "running" : "not running") << ": " << srv.describe() << "\n";
        return running ? kOk : kFailed;
    }
    if (p.kind != ServerKind::Local) return usage("only the local server (--conn 0) can be started or stopped");
    if (verb == "start") {
        srv.prepare(secrets().adminPassword);
        std::cout << "running: " << srv.describe() << "\n";
        return kOk;
    }
    if (verb == "stop") {
        srv.local().stop();
        std::cout << "stopped\n";
        return kOk;
    }
    return usage("server needs start, stop or status");
}

int create(const Parsed& p, const creation::CreatorDefinition& creator) {
    if (p.positional.size() != 2) return usage(p.positional[0] + " needs one PATH");
    CreationConsole observer(creator);
    const creation::CreationTarget target{p.positional[1], p.kind, /*scriptsOnPath=*/true};
    switch (creation::RunCreation(creator, target, secrets(), observer)) {
    case creation::Outcome::Created:
        return kOk;
    case creation::Outcome::AlreadyExists:
        std::cerr << "robyv: " << p.positional[1] << " already exists; nothing done\n";
        return kFailed;
    default:
        return kFailed;
    }
}

// The runs' settings as the tool reads them; the code lists, when missing,
// are made by the creation engine itself (no window on a console).
reinstall::RunContext toolContext() {
    reinstall::ToolFiles files = reinstall::ToolFiles::forThisProgram();
    reinstall::RObyvIni settings = reinstall::RObyvIni::read(files.robyvIni());
    reinstall::RunContext context{std::move(files), settings, secrets(), {}};
    const Secrets secrets = context.secrets;
    const ServerKind kind = settings.connType == 1 ? ServerKind::Remote : ServerKind::Local;
    context.makeCodeLists = [secrets, kind](const std::string& path, RunObserver& ui) {
        // the creation's rows and memo become what the creator reports (the run's notes)
        struct Relay : RunObserver {
            RunObserver& to;
            explicit Relay(RunObserver& t) : to(t) {}
            void step(std::size_t row, bool ok) override {
                to.logAdd(creation::CodeListCreator().rows[row].idleCaption + (ok ? "...[OK]" : "...[Chyba]"));
            }
            void logAdd(const std::string& l) override { to.logAdd(l); }
            void logReplaceLast(const std::string& l) override { to.logReplaceLast(l); }
            void logAppendLast(const std::string& t) override { to.logAppendLast(t); }
            void logClear() override {}
            void logDetail(const std::string& t) override { to.logDetail(t); }
            bool ask(const std::string& q) override { return to.ask(q); }
            void messageBox(BoxKind k, const std::string& t, const std::string& d) override { to.messageBox(k, t, d); }
        } relay(ui);
        creation::RunCreation(creation::CodeListCreator(), {path, kind, /*scriptsOnPath=*/true}, secrets, relay);
    };
    return context;
}

void printPlan(const reinstall::InstallationPlan& plan) {
    const auto look = [](const char* which, const reinstall::DatabaseLook& l) {
        std::cout << "  " << which << l.path << ": ";
        if (!l.present)
            std::cout << "not found";
        else if (l.version)
            std::cout << "version " << l.version->major << "." << l.version->minor;
        else
            std::cout << "cannot be opened (" << l.problem << ")";
        std::cout << "\n";
    };
    if (!plan.usable) return;  // a box on the error output said why
    std::cout << "first:\n";
    for (const auto& step : plan.steps) std::cout << "  " << step << "\n";
    for (const auto& p : plan.organisations) {
        std::cout << "[" << p.organisation.code << "] " << p.organisation.name << "\n";
        look("old ", p.oldDatabase);
        look("new ", p.newDatabase);
        if (p.newHasPersons) std::cout << "  new database: Osoby holds persons\n";
        if (p.unfinishedTransfer) std::cout << "  new database: holds an interrupted transfer\n";
        for (const auto& [table, rows] : p.rowsToCopy)
            std::cout << "  " << table << ": " << (rows < 0 ? std::string("cannot be read") : std::to_string(rows))
                      << "\n";
        for (const auto& step : p.steps) std::cout << "  would: " << step << "\n";
        if (!p.wouldComplete()) std::cout << "  would stop: " << p.stop << "\n";
    }
    std::size_t complete = 0;
    for (const auto& p : plan.organisations) complete += p.wouldComplete() ? 1 : 0;
    std::cout << complete << " of " << plan.organisations.size() << " organisations would complete\n";
}

int reinstallRun(const Parsed& p) {
    if (p.positional.size() != 1) return usage("reinstall takes no PATH");
    ConsoleObserver console(stdout, stderr, p.yes);
    reinstall::ReinstallTool tool(toolContext());
    if (p.dryRun) {
        const reinstall::InstallationPlan plan = tool.plan(console);
        console.flush();
        printPlan(plan);
        return plan.allWouldComplete() ? kOk : kFailed;
    }
    const reinstall::RunReport report = tool.reinstall(console, /*askFirst=*/true);
    console.flush();
    return report.allCompleted() ? kOk : kFailed;
}

int emptyRun(const Parsed& p) {
    if (p.positional.size() != 1 || p.dryRun) return usage("empty takes no PATH and no --dry-run");
    ConsoleObserver console(stdout, stderr, p.yes);
    reinstall::ReinstallTool tool(toolContext());
    const reinstall::RunReport report = tool.empty(console);
    console.flush();
    return report.allCompleted() ? kOk : kFailed;
}

int version(const Parsed& p) {
    if (p.positional.size() != 2) return usage("version needs one PATH");
    const db::Server srv = db::Server::fromSettings(p.kind);
    db::Connection c = db::Connection::openDictionary(srv, p.positional[1], db::kAdminUser, secrets().adminPassword);
    const Version v = c.version();
    std::cout << v.major << "." << v.minor << "\n";
    return kOk;
}

// A population dictionary moved by hand from version 1.2 to 1.3.
int upgradeTo13(const Parsed& p) {
    if (p.positional.size() != 2) return usage("upgrade needs one PATH");
    const db::Server srv = db::Server::fromSettings(p.kind);
    db::Connection c = db::Connection::openDictionary(srv, p.positional[1], db::kAdminUser, secrets().adminPassword);
    upgrade::UpgradeTo13(c);
    const Version v = c.version();
    std::cout << p.positional[1] << ": " << v.major << "." << v.minor << "\n";
    return kOk;
}

// The text outside Windows-1250 that a dictionary holds: one line per value,
// table, the row's key, column and the first such character's code point.
// The report's functions are put in for the run and taken out again, so that
// a database made before them (1.2, whose upgrade such text stops) is read
// as it is and left unchanged. Exit 1 when something was found.
int check(const Parsed& p) {
    if (p.positional.size() != 2) return usage("check needs one PATH");
    const db::Server srv = db::Server::fromSettings(p.kind);
    db::Connection c = db::Connection::openDictionary(srv, p.positional[1], db::kAdminUser, secrets().adminPassword);
    const std::string_view catalog = sql::DictionaryCatalog();
    const std::string_view begin = "-- @begin win1250\n", end = "-- @end win1250\n";
    const std::size_t from = catalog.find(begin), to = catalog.find(end);
    if (from == std::string_view::npos || to == std::string_view::npos) throw Error("no win1250 region in the catalog");
    db::Transaction t(c);
    c.execute(catalog.substr(from, to - from));
    const db::Result r = c.execute(
        "SELECT tabulka, kluc, stlpec, 'U+' || lpad(upper(h), greatest(length(h), 4), '0') "
        "  FROM system.text_mimo_win1250(), to_hex(ascii(znak)) h");
    for (int i = 0; i < r.rows(); ++i)
        std::cout << r.text(i, 0) << "\t" << r.text(i, 1) << "\t" << r.text(i, 2) << "\t" << r.text(i, 3) << "\n";
    std::cerr << "robyv: " << p.positional[1] << ": " << r.rows() << " hodnôt so znakmi mimo Windows-1250\n";
    return r.rows() == 0 ? kOk : kFailed;
}

int psql(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage("psql needs a PATH");
    const db::Server srv = db::Server::fromSettings(db::DictionaryFile::read(args[1]).server);
    const std::string password = secrets().adminPassword;
    // The layer's own session first: it makes schema public the administrator's
    // alone before psql relies on it.
    db::Connection::openDictionary(srv, args[1], db::kAdminUser, password).close();
    const auto params = srv.parameters(db::DictionaryFile::read(args[1]).database, db::kAdminUser, password);
    // libpq's environment carries everything, the password included, so none of it shows in ps.
    static const std::vector<std::pair<std::string, std::string>> envNames{
        {"host", "PGHOST"}, {"port", "PGPORT"}, {"dbname", "PGDATABASE"}, {"user", "PGUSER"},
        {"password", "PGPASSWORD"}, {"sslmode", "PGSSLMODE"}, {"sslrootcert", "PGSSLROOTCERT"},
        {"options", "PGOPTIONS"}};
    for (const auto& [key, value] : params)
        for (const auto& [k, env] : envNames) {
            if (k != key) continue;
            // the caller's own server options stay; the search path is ours,
            // public included: the session above has made it trustworthy
            const char* own = key == "options" ? std::getenv(env.c_str()) : nullptr;
            const std::string ours =
                key == "options" ? std::string("-c search_path=") + db::kTrustedSearchPath : value;
            setenv(env.c_str(), (own && *own ? std::string(own) + " " + ours : ours).c_str(), 1);
        }
    std::vector<std::string> argv{"psql"};
    argv.insert(argv.end(), args.begin() + 2, args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::error_code ec;
    const auto own = db::LocalServer::binDirectory() / "psql";
    execv(own.c_str(), cargv.data());
    execvp("psql", cargv.data());
    std::cerr << "robyv: psql: " << std::strerror(errno) << "\n";
    return kFailed;
}

// A dictionary and its database removed, for a creation that did not end:
// the file must be one of ours, a database holding persons needs --force,
// and the user says yes first.
int drop(const Parsed& p) {
    if (p.positional.size() != 2 || p.dryRun || p.kind != ServerKind::Local)
        return usage("drop needs one PATH (the file says which server)");
    const std::string& path = p.positional[1];
    const Secrets s = secrets();
    const db::DropPlan plan = db::PlanDrop(path, s);
    std::cout << plan.file.string() << ": "
              << (plan.databaseExists ? "databáza " + plan.dictionary.database + ", osôb " + std::to_string(plan.persons)
                                      : "databáza " + plan.dictionary.database + " už neexistuje")
              << "\n";
    if (plan.persons > 0 && !p.force) {
        std::cerr << "robyv: databáza obsahuje osoby; odstráni sa len s voľbou --force\n";
        return kFailed;
    }
    ConsoleObserver console(stdout, stderr, p.yes);
    if (!console.ask("Odstrániť súbor " + plan.file.string() +
                     (plan.databaseExists ? " a databázu " + plan.dictionary.database : std::string()) + " ?"))
        return kFailed;
    db::DropDictionary(path, s, p.force);
    std::cout << "odstránené: " << plan.file.string() << "\n";
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command");
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kHelp;
        return kOk;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "robyv " << reinstall::ThisProgram().text << "\n";
        return kOk;
    }
    try {
        if (args[0] == "psql") return psql(args);
        std::string why;
        const auto p = parse(args, why);
        if (!p) return usage(why);
        const std::string& cmd = p->positional[0];
        if (cmd == "server") return server(*p);
        if (cmd == "create-population") return create(*p, creation::PopulationCreator());
        if (cmd == "create-codelist") return create(*p, creation::CodeListCreator());
        if (cmd == "version") return version(*p);
        if (cmd == "upgrade") return upgradeTo13(*p);
        if (cmd == "check") return check(*p);
        if (cmd == "reinstall") return reinstallRun(*p);
        if (cmd == "empty") return emptyRun(*p);
        if (cmd == "drop") return drop(*p);
        return usage("unknown command " + cmd);
    } catch (const std::exception& e) {
        std::cerr << "robyv: " << Describe(e).line << "\n";
        return kFailed;
    }
}
