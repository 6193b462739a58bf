/*
 * Keeps dictionary files, the small INI files that name the database holding a dictionary, and
 * manages those databases on the server: creating, copying, binding links and dropping. Creation
 * and copy share one sequence: refuse an existing target file, drop leftovers of a killed earlier
 * run for the same path, make a database closed to connections and marked unfinished, set it up,
 * then write the file and clear the mark. A failure before the file is written drops the new
 * database. Dropping is planned first (file read, database looked up, persons counted), then
 * counted again with the database closed, so the count that --force overrides cannot change
 * underneath.
 */
#include "dictionary.h"

#include "../text.h"
#include "errors.h"
#include "sql/embedded.h"
#include "version.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace robyv::db {

DictionaryFile DictionaryFile::read(const fs::path& path) {
    std::error_code ec;
    // A missing path, or one that is not a regular file, gives kNoDictionary; an error while
    // checking counts as missing.
    if (!fs::is_regular_file(path, ec))
        throw DbError(kNoDictionary, 0, "Definičný súbor databázy " + path.string() + " nenájdený");
    DictionaryFile f;
    try {
        const IniFile ini(path);
        f.database = Trim(ini.value("Dictionary", "Database", ""));
        // "1" means a remote server; any other value, or no value, means local.
        f.server = ini.value("Dictionary", "Server", "0") == "1" ? ServerKind::Remote : ServerKind::Local;
        f.created = ini.value("Dictionary", "Created", "");
    } catch (const ConfigError&) {
        // A file that cannot be parsed ends in the same "damaged" error as one without a database
        // name.
        f.database.clear();
    }
    // 63 bytes is PostgreSQL's longest identifier, so a longer name cannot be a database.
    if (f.database.empty() || f.database.size() > 63)
        throw DbError(kNoDictionary, 0, "Definičný súbor databázy " + path.string() + " je poškodený");
    return f;
}

void DictionaryFile::write(const fs::path& path) const {
    // Written to a sibling temporary file and renamed over the target, so readers never meet a
    // half-written dictionary file.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "; robyv dictionary: the database that holds this dictionary\n"
            << "[Dictionary]\n"
            << "Format=" << kFormat << "\n"
            << "Database=" << database << "\n"
            << "Server=" << static_cast<int>(server) << "\n"
            << "Created=" << created << "\n";
        // Closing flushes the stream; checking it afterwards catches write errors that the writes
        // themselves did not report.
        out.close();
        if (!out) throw FileError("Definičný súbor databázy " + path.string() + " sa nedá zapísať");
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        // The temporary file is removed when the rename fails; errors of that removal are ignored.
        fs::remove(tmp, ec);
        throw FileError("Definičný súbor databázy " + path.string() + " sa nedá zapísať");
    }
}

bool DictionaryExists(const fs::path& path) {
    std::error_code ec;
    // An error while checking counts as absent.
    return fs::exists(path, ec);
}

// Makes the readable start of a database name from the folder and the file stem, such as
// "klub_osoby" for /data/klub/osoby.add.
std::string DatabaseNameStem(const fs::path& path) {
    const fs::path abs = fs::absolute(path);
    std::string base = AsciiLower(abs.parent_path().filename().string() + "_" + abs.stem().string());
    std::string clean;
    // Keeps ASCII lowercase letters and digits; any run of other bytes becomes a single "_", and
    // none are added at the start.
    for (char c : base) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (ok)
            clean += c;
        else if (!clean.empty() && clean.back() != '_')
            clean += '_';
    }
    while (!clean.empty() && clean.back() == '_') clean.pop_back();
    // A name must not be empty or start with a digit: "/x/7z/a b.add" gives "7z_a_b" and then
    // "d_7z_a_b".
    if (clean.empty() || (clean[0] >= '0' && clean[0] <= '9')) clean = "d_" + clean;
    // At most 40 characters, so with the 9-character suffix from DatabaseNameFor the name stays
    // well under 63.
    clean.resize(std::min<size_t>(clean.size(), 40));
    return clean;
}

std::string DatabaseNameFor(const fs::path& path) {
    const fs::path abs = fs::absolute(path);
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const size_t h = std::hash<std::string>{}(abs.string() + "#" + std::to_string(now));
    char suffix[16];
    // "_" and 8 lowercase hex digits from the low 32 bits of a hash of the path and the clock;
    // dropUnfinished looks for exactly this shape.
    std::snprintf(suffix, sizeof suffix, "_%08zx", h & 0xffffffffu);
    return DatabaseNameStem(abs) + suffix;
}

fs::path ResolveDictionaryPath(const std::string& path, const fs::path& relativeTo) {
    std::string p = CutAtSemicolon(path);
    // Backslashes become slashes, so stored paths written with Windows separators resolve too.
    std::replace(p.begin(), p.end(), '\\', '/');
    const fs::path given(p);
    // Joined and normalized lexically, without touching the disk: "../b/c.add" relative to /d/a
    // becomes /d/b/c.add.
    return (given.is_absolute() ? given : relativeTo / given).lexically_normal();
}

std::string TableFile(const fs::path& dictionaryPath, const std::string& table) {
    // A table's file lies beside the dictionary file, with the extension .adt.
    return (dictionaryPath.parent_path() / (table + ".adt")).string();
}

void BindLinks(Connection& conn) {
    const fs::path& path = conn.dictionaryPath();
    // A session opened by database name alone has no folder to resolve links against.
    if (path.empty()) return;
    // The third column is the dbname option of the foreign server named like the link's alias, the
    // database that link reaches now.
    const Result links = conn.execute(
        "SELECT l.alias, l.path, (SELECT o.option_value FROM pg_foreign_server s, "
        "pg_options_to_table(s.srvoptions) o WHERE s.srvname = l.alias AND o.option_name = 'dbname') "
        "FROM system.links l");
    for (int i = 0; i < links.rows(); ++i) {
        const fs::path target = ResolveDictionaryPath(std::string(links.text(i, 1)), path.parent_path());
        if (!DictionaryExists(target)) continue;  // bound when it appears
        const std::string database = DictionaryFile::read(target).database;
        // Only links that do not already reach the file's database are bound, so a second run
        // changes nothing.
        if (links.value(i, 2) != database)
            conn.execute("SELECT system.bind_link($1, $2)", {std::string(links.text(i, 0)), database});
    }
}

namespace {

// A fresh database name that the server does not have yet.
std::string freeDatabaseName(Connection& folder, const fs::path& path) {
    for (;;) {
        // Each round hashes a new clock value, so a taken name leads to another candidate.
        std::string name = DatabaseNameFor(path);
        if (folder.execute("SELECT 1 FROM pg_database WHERE datname = $1", {name}).rows() == 0) return name;
    }
}

void prepareTargetFile(const fs::path& file) {
    // An existing file is refused before the server is touched; missing parent folders are
    // created, and existing ones are fine.
    if (DictionaryExists(file))
        throw DbError(kSqlError, 0, "Databáza " + file.string() + " už existuje");
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw DbError(kSqlError, 0, "Adresár " + file.parent_path().string() + " sa nedá vytvoriť: " + ec.message());
}

// The comment of a database whose dictionary file is not written yet.
std::string unfinishedMark(const fs::path& file) {
    // Includes the absolute path, so the mark belongs to exactly one target file.
    return "robyv: nedokončená databáza " + file.string();
}

// Drops what a creation or copy for this path left when it was killed before
// its dictionary file was written: a database still closed to connections
// (made, not yet set up) or one that carries the path's mark. No dictionary
// file names either, so nothing else can reach them.
void dropUnfinished(Connection& folder, const fs::path& file) {
    // The stem holds only [a-z0-9_], so it is safe inside the regular expression; the pattern
    // matches just names that DatabaseNameFor made for this path.
    const Result left = folder.execute(
        "SELECT d.datname FROM pg_database d WHERE shobj_description(d.oid, 'pg_database') = $1 "
        "OR (NOT d.datallowconn AND d.datname ~ ('^' || $2 || '_[0-9a-f]{8}$'))",
        {unfinishedMark(file), DatabaseNameStem(file)});
    for (int i = 0; i < left.rows(); ++i)
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(std::string(left.text(i, 0))) +
                       " WITH (FORCE)");
}

// A new database that nobody but the administrator may enter from its first
// moment: made without connections, then closed to everybody and opened in
// one step. A template's rows are in it until its set-up has run, and
// PostgreSQL opens every new database to everybody. It carries the mark of an
// unfinished database until its dictionary file is written.
std::string createClosedDatabase(Connection& folder, const fs::path& file, const std::string& how) {
    dropUnfinished(folder, file);
    const std::string database = freeDatabaseName(folder, file);
    const std::string ident = folder.quoteIdentifier(database);
    // CREATE DATABASE cannot run inside a transaction block, so it stays outside; the three steps
    // below commit together, and connections become possible only once PUBLIC's rights are revoked
    // and the mark is in place.
    folder.execute("CREATE DATABASE " + ident + " " + how + " ALLOW_CONNECTIONS false");
    const std::string mark = unfinishedMark(file);
    char* literal = PQescapeLiteral(folder.handle(), mark.data(), mark.size());
    if (!literal) throw DbError(kSqlError, 0, PQerrorMessage(folder.handle()));
    const std::string quotedMark(literal);
    PQfreemem(literal);
    Transaction t(folder);
    folder.execute("REVOKE ALL ON DATABASE " + ident + " FROM PUBLIC");
    folder.execute("COMMENT ON DATABASE " + ident + " IS " + quotedMark);
    folder.execute("ALTER DATABASE " + ident + " ALLOW_CONNECTIONS true");
    t.commit();
    return database;
}

// Writes the dictionary file and then clears the unfinished mark; without the
// file the new database is of no use, so it goes.
void finishDictionary(Connection& folder, const fs::path& file, const std::string& database, ServerKind kind) {
    try {
        const std::string made = TimeIn(std::chrono::system_clock::now(), "%Y-%m-%dT%H:%M:%SZ", Zone::Utc);
        // The creation time is recorded in UTC, in ISO 8601 form ending in Z.
        DictionaryFile{database, kind, made}.write(file);
    } catch (...) {
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(database) + " WITH (FORCE)");
        throw;
    }
    // The mark is cleared only after the file exists, so a run killed before this point leaves a
    // database that dropUnfinished can still find.
    folder.execute("COMMENT ON DATABASE " + folder.quoteIdentifier(database) + " IS NULL");
}

}  // namespace

void CreateDictionary(const Server& server, const fs::path& path, const Secrets& secrets) {
    const fs::path file = fs::absolute(path);
    prepareTargetFile(file);
    Connection folder = Connection::openMaintenance(server, secrets.adminPassword);
    // ICU Slovak collation so that names sort as Slovak readers expect.
    const std::string database = createClosedDatabase(
        folder, file, "TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'sk-SK' LOCALE 'C'");
    try {
        // Opened as the administrator, so public is trusted first; the catalog script then runs as
        // one transaction. The session ends on leaving this block, before any drop.
        Connection db = Connection::openDatabase(server, database, kAdminUser, secrets.adminPassword);
        db.runScript(sql::DictionaryCatalog());
    } catch (...) {
        // The half-made database goes, and the original error propagates.
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(database) + " WITH (FORCE)");
        throw;
    }
    finishDictionary(folder, file, database, server.kind());
}

void CopyDictionary(const Server& server, const fs::path& source, const fs::path& target, const Secrets& secrets,
                    const std::function<void(const std::string&)>& beforeSetUp) {
    Connection folder = Connection::openMaintenance(server, secrets.adminPassword);
    // The returned session of the copy is discarded here.
    CopyDictionary(folder, server, source, target, secrets, beforeSetUp);
}

Connection CopyDictionary(Connection& folder, const Server& server, const fs::path& source, const fs::path& target,
                          const Secrets& secrets, const std::function<void(const std::string&)>& beforeSetUp) {
    const fs::path from = fs::absolute(source);
    const fs::path file = fs::absolute(target);
    const DictionaryFile src = DictionaryFile::read(from);
    prepareTargetFile(file);
    const std::string database =
        createClosedDatabase(folder, file, "TEMPLATE " + folder.quoteIdentifier(src.database));
    std::optional<Connection> db;
    try {
        // Called with the new database's name before any session opens on it.
        if (beforeSetUp) beforeSetUp(database);
        // Opening it as the administrator has moved out of public what is not
        // the dictionary's own, so every table left there is one of its own.
        db.emplace(Connection::openDatabase(server, database, kAdminUser, secrets.adminPassword));
        // Every table of its own at once, so that keys between them do not
        // stand in the way; no triggers fire.
        Transaction t(*db);
        std::string tables;
        for (const std::string& name : db->tableNames())
            tables += (tables.empty() ? "public." : ", public.") + db->quoteIdentifier(name);
        // Skipped when there are no tables; RESTART IDENTITY also resets the sequences owned by
        // their columns.
        if (!tables.empty()) db->execute("TRUNCATE " + tables + " RESTART IDENTITY");
        db->execute("UPDATE system.dictionary SET name = current_database()");
        db->execute("SELECT system.apply_database_settings()");
        t.commit();
    } catch (...) {
        // The session is closed before the drop, so the drop does not have to end it.
        db.reset();
        folder.execute("DROP DATABASE IF EXISTS " + folder.quoteIdentifier(database) + " WITH (FORCE)");
        throw;
    }
    finishDictionary(folder, file, database, server.kind());
    // The file now exists and names this database, so knownAs passes and links can resolve against
    // its folder.
    db->knownAs(file);
    return std::move(*db);
}

namespace {

bool databaseExists(Connection& folder, const std::string& database) {
    // Exactly one row means the database exists.
    return folder.execute("SELECT 1 FROM pg_database WHERE datname = $1", {database}).rows() == 1;
}

// Persons in the dictionary's Osoby. DropRefused when the database has no
// dictionary catalog, or is of another version than this one's or an
// unfinished one's (0.0): a dictionary file copied from an older
// installation names the old version's database.
long long personsIn(Connection& db, const fs::path& file) {
    const Result r = db.execute(
        "SELECT to_regclass('system.dictionary') IS NOT NULL, to_regclass('public.osoby') IS NOT NULL");
    // Without the dictionary catalog the database is refused, whatever it holds.
    if (r.text(0, 0) != "t")
        throw DropRefused("Databáza " + db.database() + " zo súboru " + file.string() +
                          " nie je databáza tohto balíka; neodstránená");
    const Version v = db.version();
    // Only 0.0, the unfinished case, and the program's own version may be dropped.
    if (!(v == Version{}) && !(v == kProgramVersion))
        throw DropRefused("Databáza " + db.database() + " zo súboru " + file.string() + " má verziu " +
                          std::to_string(v.major) + "." + std::to_string(v.minor) +
                          "; odstrániť sa dá len nedokončená databáza alebo databáza verzie " +
                          std::to_string(kProgramVersion.major) + "." + std::to_string(kProgramVersion.minor));
    // A dictionary without the Osoby table counts as having no persons.
    if (r.text(0, 1) != "t") return 0;
    return std::stoll(std::string(db.execute("SELECT count(*) FROM public.osoby").text(0, 0)));
}

void refuseServerOwn(const std::string& database, const fs::path& file) {
    // The server's own databases are refused by name before any connection is made.
    for (const char* own : {"postgres", "template0", "template1"})
        if (database == own)
            throw DropRefused("Súbor " + file.string() + " menuje databázu servera " + database + "; neodstránená");
}

void refusePersons(long long persons, const std::string& database, bool force) {
    // --force overrides only a non-zero count; an empty Osoby never needs it.
    if (persons > 0 && !force)
        throw DropRefused("Databáza " + database + " obsahuje " + std::to_string(persons) +
                          " záznamov v tabuľke Osoby; odstráni sa len s voľbou --force");
}

void removeFile(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    // A file that is already gone is no error here: fs::remove just returns false.
    if (ec) throw FileError("Súbor " + file.string() + " sa nedá odstrániť: " + ec.message());
}

}  // namespace

std::string UnfinishedAdvice(const std::string& path, const std::string& program) {
    return "Databáza " + path +
           " nebola úplne vytvorená: jej predchádzajúce vytváranie sa nedokončilo. Odstráňte ju príkazom "
           "\"robyv drop " + path + "\" a spustite program " + program + " znova.";
}

DropPlan PlanDrop(const fs::path& path, const Secrets& secrets) {
    DropPlan plan;
    // The server is chosen by the file's Server setting. When the database does not exist, only
    // the file is left to remove.
    plan.file = fs::absolute(path);
    plan.dictionary = DictionaryFile::read(plan.file);
    refuseServerOwn(plan.dictionary.database, plan.file);
    const Server server = Server::fromSettings(plan.dictionary.server);
    Connection folder = Connection::openMaintenance(server, secrets.adminPassword);
    plan.databaseExists = databaseExists(folder, plan.dictionary.database);
    if (!plan.databaseExists) return plan;
    Connection db = Connection::openDatabase(server, plan.dictionary.database, kAdminUser, secrets.adminPassword);
    plan.persons = personsIn(db, plan.file);
    return plan;
}

void DropDictionary(const fs::path& path, const Secrets& secrets, bool force, const std::function<void()>& afterCount) {
    const DropPlan plan = PlanDrop(path, secrets);
    // The planned count is checked before anything changes, and afterCount runs only once it has
    // passed.
    refusePersons(plan.persons, plan.dictionary.database, force);
    if (afterCount) afterCount();
    if (plan.databaseExists) {
        const Server server = Server::fromSettings(plan.dictionary.server);
        Connection folder = Connection::openMaintenance(server, secrets.adminPassword);
        const std::string& name = plan.dictionary.database;
        const std::string ident = folder.quoteIdentifier(name);
        // Opened before connections are closed, because afterwards no new session could enter; its
        // backend is the only one spared below.
        Connection db = Connection::openDatabase(server, name, kAdminUser, secrets.adminPassword);
        // Closed to new sessions and the others ended: the count below is the last word.
        folder.execute("ALTER DATABASE " + ident + " ALLOW_CONNECTIONS false");
        try {
            folder.execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = $1 AND pid <> $2",
                           {name, std::to_string(PQbackendPID(db.handle()))});
            // Counted again with nobody else inside; a refusal or any error here reopens the
            // database to connections.
            refusePersons(personsIn(db, plan.file), name, force);
        } catch (...) {
            folder.execute("ALTER DATABASE " + ident + " ALLOW_CONNECTIONS true");
            throw;
        }
        // The own session ends before the drop.
        db.close();
        folder.execute("DROP DATABASE " + ident + " WITH (FORCE)");
    }
    // The file goes only after the database is dropped, or when there was none.
    removeFile(plan.file);
}

}  // namespace robyv::db
