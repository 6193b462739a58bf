/*
 * Checks the reinstallation tool runs against the server. TestConnection opens an administrator
 * maintenance connection to the server chosen by the connection type and turns a DbError into its
 * translated text. CsvFieldDefOf builds the CSV reader's field list from a table's fields.
 */
#include "server_checks.h"

#include "db/connection.h"
#include "error.h"
#include "error_text.h"
#include "text.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace robyv {

bool TestConnection(const std::string& path, int connectionType, std::string& message, const Secrets& secrets) {
    message.clear();
    // Only types 0 and 1 pass, and a blank path is refused before any server is contacted.
    if (Trim(path).empty() || (connectionType != 0 && connectionType != 1)) {
        message = "[Chyba]...Nie sú nastavené parametre pripojenia k databáze !";
        return false;
    }
    try {
        // A folder connection proves only that the server answers.
        db::Connection c = db::Connection::openMaintenance(
            db::Server::fromSettings(static_cast<ServerKind>(connectionType)), secrets.adminPassword);
        return c.isOpen();
    } catch (const DbError& e) {
        message = Describe(e).text;
        return false;
    }
}

std::string CsvFieldDefOf(const db::Table& table, RunObserver& ui) {
    std::string def;
    for (const db::Field& f : table.fields()) {
        if (!def.empty()) def += ",";
        def += f.name;
        // At the first non-character field, the partial definition is dropped and the result is
        // empty.
        if (f.type != db::FieldType::Char) {
            char text[256];
            std::snprintf(text, sizeof text, "%s iny Typ !!!", f.name.c_str());
            ui.messageBox(BoxKind::Plain, text);
            return {};
        }
        def += ":$" + std::to_string(f.size);
    }
    return def;
}

}  // namespace robyv
