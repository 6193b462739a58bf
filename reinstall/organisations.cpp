/*
 * Builds the list of organisations a run works through. When the list file exists in the data
 * directory, its three-field records are trimmed, each code is checked as a plain directory name,
 * and a repeated code is refused, with both faults raised as CsvError naming the line. Without the
 * file, the old version directory's subdirectories that hold a dictionary become organisations.
 * Their code and name are both the directory name, and they are sorted numerically where both
 * codes are all digits.
 */
#include "organisations.h"

#include "csv_file.h"
#include "db/dictionary.h"
#include "text.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace robyv::reinstall {
namespace {

// A code becomes a directory name: letters, digits, "-", "_" and inner dots
// only, so that no code reaches outside the version directory.
bool plainDirectoryName(const std::string& code) {
    // A leading dot is refused, which also keeps out "." and "..". Slashes, backslashes and colons
    // are not in the allowed set, so a code cannot climb out of the directory or name a drive.
    if (code.empty() || code.front() == '.' || code.size() > 64) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
               c == '.';
    });
}

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numeric codes by their number, the rest by their text.
bool codeOrder(const Organisation& a, const Organisation& b) {
    // Only when both codes are all digits does length decide: "9" comes before "10". Codes of
    // equal length, or any code with a non-digit, compare as plain text, so "10" comes before
    // "9a".
    if (allDigits(a.code) && allDigits(b.code) && a.code.size() != b.code.size()) return a.code.size() < b.code.size();
    return a.code < b.code;
}

std::vector<Organisation> fromFile(const fs::path& file) {
    const std::string name = file.string();
    const std::vector<CsvRecord> records = ReadCsvFile(file);
    RequireFieldCount(records, 3, name);
    std::vector<Organisation> out;
    for (const CsvRecord& r : records) {
        Organisation o{Trim(r.fields[0]), Trim(r.fields[1]), Trim(r.fields[2])};
        if (!plainDirectoryName(o.code))
            throw CsvError("Súbor " + name + ", riadok " + std::to_string(r.line) + ": kód organizácie \"" + o.code +
                               "\" nie je platný názov adresára",
                           name, r.line);
        // A linear search over the codes already accepted, so the second record with a code is the
        // one reported.
        const bool twice = std::any_of(out.begin(), out.end(), [&](const Organisation& x) { return x.code == o.code; });
        if (twice)
            throw CsvError("Súbor " + name + ", riadok " + std::to_string(r.line) + ": kód organizácie " + o.code +
                               " je v zozname druhýkrát",
                           name, r.line);
        out.push_back(std::move(o));
    }
    return out;
}

std::vector<Organisation> fromDirectories(const fs::path& oldDir) {
    std::vector<Organisation> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(oldDir, ec)) {
        const std::string code = entry.path().filename().string();
        // Entries that cannot be inspected, that are not directories, or whose names would not
        // pass as codes are skipped without error. An unreadable directory gives an empty list.
        if (!entry.is_directory(ec) || !plainDirectoryName(code)) continue;
        if (db::DictionaryExists(entry.path() / "RObyv.add")) out.push_back({code, "", code});
    }
    std::sort(out.begin(), out.end(), codeOrder);
    return out;
}

}  // namespace

std::vector<Organisation> ReadOrganisations(const std::string& dataPath, const std::string& oldDir) {
    const fs::path file = fs::path(dataPath) / kOrganisationsFile;
    std::error_code ec;
    // The file wins whenever it exists, even if it is empty. The caller then finds no
    // organisations rather than falling back to the directories.
    if (fs::exists(file, ec)) return fromFile(file);
    return fromDirectories(fs::path(oldDir));
}

}  // namespace robyv::reinstall
