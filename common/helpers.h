#pragma once
// Small routines of the reinstallation tool that reach files and the server.

#include "db/table.h"
#include "settings.h"
#include "ui.h"

#include <string>

namespace robyv {

// Opens (and closes) a connection to the server of the path's folder as the
// administrator; on failure the message is the translated client code.
bool TestConnection(const std::string& path, int connectionType, std::string& message, const Secrets& secrets);

// "IdObce:$6,NazPlS:$50": the field definition of a table's character columns
// for the CSV reader; empty (after a box naming the field) at any other type.
std::string CsvFieldDefOf(const db::Table& table, RunObserver& ui);

// The file is in the target folder, copied there from the source folder when
// it was missing. Folders end with a separator; names are joined as they are.
bool EnsureFile(const std::string& targetFolder, const std::string& sourceFolder, const std::string& fileName,
                RunObserver& ui);

}  // namespace robyv
