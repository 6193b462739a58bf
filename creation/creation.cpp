/*
 * Runs one database creator as numbered steps: row 0 makes the dictionary, row 1 opens the
 * connection and marks the scripts pending, and each following row runs one script. Each step is
 * reported to the RunObserver through stepStarted and step. The first failure is logged, shown in
 * a box and appended to the failure log, with the secret values masked. It also holds the two
 * creators' definitions and parses the creators' command line.
 */
#include "creation.h"

#include "db/connection.h"
#include "db/dictionary.h"
#include "error_text.h"
#include "text.h"

#include "version.h"

#include <charconv>
#include <fstream>
#include <sys/stat.h>

namespace robyv::creation {
namespace {

namespace fs = std::filesystem;

const std::string kFinishLine = "Kliknutím na tlačidlo \"Dokončiť\" zatvoríte okno sprievodcu.";

// The comment a database carries while its creation scripts have not all
// run: a version of 1.3 alone does not say that the later scripts did.
constexpr const char* kScriptsPending = "robyv: vytváranie databázy nedokončené";

// Set before the first script and cleared after the last, so IsUnfinishedDictionary can tell a
// database whose scripts stopped part way from a finished one.
void markScripts(db::Connection& conn, bool pending) {
    conn.execute("COMMENT ON DATABASE " + conn.quoteIdentifier(conn.database()) + " IS " +
                 (pending ? std::string("'") + kScriptsPending + "'" : std::string("NULL")));
}

// Appends one failure's account for support; a log that cannot be written
// costs the user nothing else, so it is noted and the run goes on.
void appendFailureLog(const CreationTarget& target, const CreatorDefinition& creator, const std::string& row,
                      const std::string& message, const std::string& sqlState, const std::string& words,
                      RunObserver& observer) {
    if (target.failureLog.empty()) return;
    std::error_code ec;
    fs::create_directories(target.failureLog.parent_path(), ec);
    const bool fresh = !fs::exists(target.failureLog, ec);
    std::ofstream out(target.failureLog, std::ios::app);
    // The mode is set only when this call made the file; a file that already existed keeps its own
    // mode.
    if (out && fresh) ::chmod(target.failureLog.c_str(), 0600);  // server words may name the user's paths
    out << "==== " << TimeIn(std::chrono::system_clock::now(), "%Y-%m-%d %H:%M:%S") << "  " << creator.programName
        << " " << kProgramVersionText << "\n"
        << "Databáza: " << CutAtSemicolon(target.path) << "\n"
        << "Krok: " << row << "\n"
        << "Chyba: " << message << "\n";
    if (!sqlState.empty()) out << "SQLSTATE: " << sqlState << "\n";
    out << "Server:\n";
    // Writes each line of the server's words indented by two spaces; the bound "<=" also writes
    // one empty line for empty words or a trailing newline. Example: "a\nb" gives "  a" and "  b".
    for (std::size_t from = 0; from <= words.size();) {
        const std::size_t end = std::min(words.find('\n', from), words.size());
        out << "  " << words.substr(from, end - from) << "\n";
        from = end + 1;
    }
    out << "\n";
    out.close();
    // Checked after close, so a failed flush counts too; a stream that never opened also fails
    // here.
    if (!out) observer.note("Záznam o chybe sa nedá zapísať do súboru " + target.failureLog.string());
}

}  // namespace

std::string WithoutSecrets(std::string text, const Secrets& secrets) {
    for (const std::string* value : {&secrets.adminPassword, &secrets.publicPassword, &secrets.adminInitialPassword}) {
        if (value->empty()) continue;
        // The search resumes just past the inserted "***", so a value is never found inside its
        // own mask; empty values are skipped above, as they would match everywhere.
        for (std::size_t at = text.find(*value); at != std::string::npos; at = text.find(*value, at + 3))
            text.replace(at, value->size(), "***");
    }
    return text;
}

// True when the database comment still holds the pending mark or its version reads 0.0. Any Error
// while reading the file or connecting gives false, so RunCreation then reports AlreadyExists.
bool IsUnfinishedDictionary(const fs::path& path, const Secrets& secrets) {
    try {
        const db::DictionaryFile file = db::DictionaryFile::read(path);
        db::Connection c = db::Connection::openDatabase(db::Server::fromSettings(file.server), file.database,
                                                        db::kAdminUser, secrets.adminPassword);
        const db::Result r = c.execute(
            "SELECT shobj_description(d.oid, 'pg_database') = $1 FROM pg_database d WHERE d.datname = current_database()",
            {std::string(kScriptsPending)});
        // The comparison gives "t" only for an exact match; a NULL comment or no row falls through
        // to the version check.
        if (r.rows() == 1 && r.text(0, 0) == "t") return true;
        const Version v = c.version();
        return v.major == 0 && v.minor == 0;
    } catch (const Error&) {
        return false;
    }
}

const CreatorDefinition& PopulationCreator() {
    static const CreatorDefinition def{
        "Zarnik13",
        "Vytvorenie databázy obyvateľov",
        "RObyv",
        {{"Vytvorenie databázy", "Vytváram databázu obyvateľov..."},
         {"Kontrola pripojenia", "Pripájam databázu Quorin - RObyv... "},
         {"Vytvorenie tabuliek databázy", "Vytváram tabuľky databázy... "},
         {"Vytvorenie funkcií", "Vytváram užívateľské funkcie... "},
         {"Vytvorenie pohľadov", "Vytváram pohľady... "},
         {"Vytvorenie uložených procedúr", "Vytváram uložené procedúry... "},
         {"Vytvorenie používateľov databázy", "Vytváram používateľov databázy... "}},
        sql::PopulationScripts(),
        {"Databáza obyvateľov programu Quorin - Register obyvateľov úspešne vytvorená.", kFinishLine}};
    return def;
}

const CreatorDefinition& CodeListCreator() {
    static const CreatorDefinition def{
        "Velmora13",
        "Vytvorenie databázy štatistických číselníkov",
        "StatCis",
        {{"Vytvorenie databázy", "Vytváram databázu StatCis..."},
         {"Kontrola pripojenia", "Pripájam databázu StatCis... "},
         {"Vytvorenie tabuliek databázy", "Vytváram tabuľky databázy... "},
         {"Vytvorenie používateľov databázy", "Vytváram používateľov databázy... "}},
        sql::CodeListScripts(),
        {"Databáza štatistických číselníkov úspešne vytvorená.", kFinishLine}};
    return def;
}

Outcome RunCreation(const CreatorDefinition& creator, const CreationTarget& target, const Secrets& secrets,
                    RunObserver& observer) {
    const std::string file = CutAtSemicolon(target.path);
    const db::Server server = db::Server::fromSettings(target.kind);
    // Masks secrets in both the shown message and the server's words before either reaches the
    // log, the failure log or the box. A DbError supplies the server text and SQLSTATE, any other
    // exception only what().
    auto fail = [&](std::size_t row, const std::exception& e, const std::string& message) {
        // the server's own words, with its detail and context; a context may
        // quote a statement, so no secret value goes any further
        const auto* db = dynamic_cast<const DbError*>(&e);
        const std::string words = WithoutSecrets(db ? db->serverText() : e.what(), secrets);
        const std::string shown = WithoutSecrets(message, secrets);
        observer.logAdd(shown);
        observer.logDetail(words);
        observer.step(row, false);
        appendFailureLog(target, creator, creator.rows.at(row).idleCaption, shown, db ? db->sqlState() : "", words,
                         observer);
        observer.messageBox(BoxKind::Error, shown, words);
        return Outcome::Failed;
    };

    // Row 1: the dictionary. One that exists already is left alone; only an
    // unfinished one is worth a word, as nothing else leads the user out.
    if (db::DictionaryExists(file)) {
        if (!IsUnfinishedDictionary(file, secrets)) return Outcome::AlreadyExists;
        observer.messageBox(BoxKind::Information, db::UnfinishedAdvice(file, creator.programName), "");
        return Outcome::Unfinished;
    }
    observer.stepStarted(0);
    try {
        db::CreateDictionary(server, file, secrets);
        observer.step(0, true);
    } catch (const Error& e) {
        return fail(0, e, Describe(e, ErrorCode::Native).text);
    }

    // Row 2: the connection the scripts run on.
    if (!db::DictionaryExists(file)) return Outcome::Vanished;
    std::optional<db::Connection> conn;
    observer.stepStarted(1);
    try {
        conn.emplace(target.scriptsOnPath
                         ? db::Connection::openDictionary(server, file, db::kAdminUser, secrets.adminPassword)
                         : db::Connection::openAlias(server, creator.alias, db::kAdminUser, secrets.adminPassword));
        // Example: if the third script fails, the mark stays, and a later run finds the
        // dictionary, sees it as unfinished and returns Unfinished.
        markScripts(*conn, true);
        observer.step(1, true);
    } catch (const Error& e) {
        return fail(1, e, Describe(e).text);
    }

    // Rows 3...: one script each, in order; the first failure stops the rest.
    for (std::size_t i = 0; i < creator.scripts.size(); ++i) {
        // Row 0 is the dictionary and row 1 the connection, so script 0 shows on row 2.
        const std::size_t row = i + 2;
        observer.stepStarted(row);
        try {
            conn->runScript(creator.scripts[i].text, db::ScriptSecrets(*conn, secrets));
            db::BindLinks(*conn);
            observer.step(row, true);
        } catch (const Error& e) {
            return fail(row, e, Describe(e, ErrorCode::Native).text);
        }
    }
    try {
        markScripts(*conn, false);
    } catch (const Error& e) {
        // A failure to clear the mark is charged to the last row.
        return fail(creator.rows.size() - 1, e, Describe(e, ErrorCode::Native).text);
    }
    for (const auto& line : creator.successLines) observer.logAdd(line);
    return Outcome::Created;
}

// Accepts two or three parameters: a non-empty path, a connection type of exactly 0 or 1, and an
// optional third kept as from. Example: {"x", "1"} parses; {"x", "1a"} sets the type to 99 and
// gives nullopt, as does {"x", "2"}.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& parameters) {
    CommandLine cl;
    if (!parameters.empty()) cl.path = parameters[0];
    if (parameters.size() >= 2) {
        const std::string& t = parameters[1];
        int v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        cl.connectionType = (ec == std::errc() && end == t.data() + t.size() && !t.empty()) ? v : 99;
    }
    if (parameters.size() >= 3) cl.from = parameters[2];
    const bool ok = (parameters.size() == 2 || parameters.size() == 3) && !cl.path.empty() &&
                    (cl.connectionType == 0 || cl.connectionType == 1);
    if (!ok) return std::nullopt;
    return cl;
}

}  // namespace robyv::creation
