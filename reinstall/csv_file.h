#pragma once
// CSV files that come with an installation: ";" between fields, fields may be
// quoted, no header row, one record per line; the text is UTF-8 (with or
// without a byte-order mark) or, as the Windows tools write it, Windows-1250.

#include "error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace robyv::reinstall {

struct CsvRecord {
    int line = 0;  // where the record starts, from 1
    std::vector<std::string> fields;
};

// A malformed CSV file: its name and the line at fault are in the text.
class CsvError : public FileError {
public:
    CsvError(const std::string& text, std::string file, int line)
        : FileError(text), file_(std::move(file)), line_(line) {}
    const std::string& file() const noexcept { return file_; }
    int line() const noexcept { return line_; }

private:
    std::string file_;
    int line_;
};

enum class TextEncoding { Utf8, Windows1250 };

// The file's text in UTF-8. A byte-order mark says UTF-8 (and is dropped);
// otherwise the file's lines decide by majority: a line that is valid UTF-8
// with characters of the Central European alphabet counts for UTF-8, one that
// is not valid UTF-8 for Windows-1250, ties go to UTF-8. A line that is not
// text of the encoding found is a CsvError naming it, since converting it
// would only store garbled text. FileError when unreadable.
std::string ReadTextFile(const std::filesystem::path& file, TextEncoding* found = nullptr);

// Every record of a UTF-8 text; empty lines are skipped. `name` names the
// source in errors.
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& name, char delimiter = ';');

// ReadTextFile, then ParseCsv.
std::vector<CsvRecord> ReadCsvFile(const std::filesystem::path& file, char delimiter = ';',
                                   TextEncoding* found = nullptr);

// CsvError naming the first record whose number of fields is not `count`.
void RequireFieldCount(const std::vector<CsvRecord>& records, std::size_t count, const std::string& name);

// Appends the fields as one CSV line ("," between fields, line feed at the
// end): a value quoted, an empty field bare, as COPY's CSV format reads NULL.
void AppendCsvLine(std::string& out, const std::vector<std::string>& fields);

}  // namespace robyv::reinstall
