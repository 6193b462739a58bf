/*
 * Holds the two creators' definitions as tables built once: window texts, help file, alias, step
 * rows with their log lines, scripts and success lines. RunCreation drives one creation row by row
 * through a RunObserver. Each row gets stepStarted and then step. On a failure, one shared lambda
 * logs the message and its detail, marks the row failed, raises an error box and returns Failed.
 * ParseCommandLine checks the wizard's parameters.
 */
#include "creation.h"

#include "db/connection.h"
#include "db/dictionary.h"
#include "error_text.h"
#include "text.h"

#include <charconv>

namespace robyv::wizard {
namespace {

const std::string kFinishLine = "Kliknutím na tlačidlo \"Dokončiť\" zatvoríte okno sprievodcu.";

}  // namespace

const CreatorDefinition& PopulationCreator() {
    static const CreatorDefinition def{
        "Zarnik13",
        "Vytvorenie databázy obyvateľov",
        "Zarnik.chm",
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
        "Velmora.chm",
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
    auto fail = [&](std::size_t row, const std::exception& e, const std::string& message) {
        // the server's own words, with its detail and context
        const auto* db = dynamic_cast<const DbError*>(&e);
        // Any other Error falls back to what(); the same words go to the log detail and to the
        // box's details.
        const std::string words = db ? db->serverText() : e.what();
        observer.logAdd(message);
        observer.logDetail(words);
        observer.step(row, false);
        observer.messageBox(BoxKind::Error, message, words);
        return Outcome::Failed;
    };

    // Row 1: the dictionary. One that exists already is left alone, silently.
    if (db::DictionaryExists(file)) return Outcome::AlreadyExists;
    // The existence check comes before any row starts, so an existing dictionary leaves every row
    // untouched and shows no message.
    observer.stepStarted(0);
    try {
        db::CreateDictionary(server, file, secrets);
        observer.step(0, true);
    } catch (const Error& e) {
        return fail(0, e, Describe(e, ErrorCode::Native).text);
    }

    // Row 2: the connection the scripts run on.
    if (!db::DictionaryExists(file)) return Outcome::Vanished;
    // Optional because the connection is built inside the try below but must outlive it for the
    // scripts.
    std::optional<db::Connection> conn;
    observer.stepStarted(1);
    try {
        // scriptsOnPath opens the dictionary by its file; otherwise the creator's alias is used,
        // either RObyv or StatCis.
        conn.emplace(target.scriptsOnPath
                         ? db::Connection::openDictionary(server, file, db::kAdminUser, secrets.adminPassword)
                         : db::Connection::openAlias(server, creator.alias, db::kAdminUser, secrets.adminPassword));
        observer.step(1, true);
    } catch (const Error& e) {
        return fail(1, e, Describe(e).text);
    }

    // Rows 3...: one script each, in order; the first failure stops the rest.
    for (std::size_t i = 0; i < creator.scripts.size(); ++i) {
        // Rows 0 and 1 are taken, so script i shows in row i + 2: the first script in row 2, the
        // third in row 4.
        const std::size_t row = i + 2;
        observer.stepStarted(row);
        try {
            conn->runScript(creator.scripts[i].text, db::ScriptSecrets(*conn, secrets));
            // BindLinks runs after each script inside the same try, so its failure also fails that
            // script's row.
            db::BindLinks(*conn);
            observer.step(row, true);
        } catch (const Error& e) {
            return fail(row, e, Describe(e, ErrorCode::Native).text);
        }
    }
    // The success lines reach the log only when every script passed; any failure has already
    // returned Failed.
    for (const auto& line : creator.successLines) observer.logAdd(line);
    return Outcome::Created;
}

// Accepts only two or three parameters: a non-empty path, a connection type that parses whole as 0
// or 1, and an optional from. "1" gives 1, while "1x" or an empty type becomes 99 and is refused.
// Zero, one or four parameters return nullopt.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& parameters) {
    CommandLine cl;
    if (!parameters.empty()) cl.path = parameters[0];
    if (parameters.size() >= 2) {
        const std::string& t = parameters[1];
        int v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars takes no leading space or plus sign and reports overflow, so " 1", "+1" and a
        // huge number all end as 99.
        cl.connectionType = (ec == std::errc() && end == t.data() + t.size() && !t.empty()) ? v : 99;
    }
    if (parameters.size() >= 3) cl.from = parameters[2];
    const bool ok = (parameters.size() == 2 || parameters.size() == 3) && !cl.path.empty() &&
                    (cl.connectionType == 0 || cl.connectionType == 1);
    if (!ok) return std::nullopt;
    return cl;
}

}  // namespace robyv::wizard
