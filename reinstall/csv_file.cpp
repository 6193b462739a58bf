#include "csv_file.h"

#include <csv.h>
#include <iconv.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace robyv::reinstall {
namespace {

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvPtr = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvPtr openIconv(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw FileError(std::string("Prevod textu z ") + from + " nie je k dispozícii");
    return IconvPtr(cd);
}

// Converts the whole text; false at the first byte sequence invalid in `from`.
bool convert(const char* to, const char* from, std::string_view in, std::string& out) {
    const IconvPtr cd = openIconv(to, from);
    out.assign(in.size() * 3 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    out.resize(out.size() - dstLeft);
    return true;
}

bool isUtf8(std::string_view text) {
    std::string ignored;
    return convert("UTF-8", "UTF-8", text, ignored);
}

struct ParseState {
    std::vector<CsvRecord> records;
    std::vector<std::string> fields;
    int line = 0;       // the line being fed
    int startLine = 0;  // where the record being read began
};

void onField(void* data, size_t size, void* state) {
    auto& s = *static_cast<ParseState*>(state);
    if (s.fields.empty()) s.startLine = s.startLine ? s.startLine : s.line;
    s.fields.emplace_back(data ? static_cast<const char*>(data) : "", data ? size : 0);
}

void onRecord(int, void* state) {
    auto& s = *static_cast<ParseState*>(state);
    s.records.push_back({s.startLine ? s.startLine : s.line, std::move(s.fields)});
    s.fields.clear();
    s.startLine = 0;
}

// Fields keep their blanks: the files' values are taken as they stand.
int noSpace(unsigned char) { return 0; }

struct Parser {
    csv_parser p{};
    Parser() {
        if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0) throw FileError("CSV: nedostatok pamäte");
    }
    ~Parser() { csv_free(&p); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
};

}  // namespace

std::string ReadTextFile(const fs::path& file, TextEncoding* found) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileError("Súbor " + file.string() + " sa nedá otvoriť");
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) throw FileError("Súbor " + file.string() + " sa nedá prečítať");
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    const bool hasBom = std::string_view(bytes).substr(0, 3) == bom;
    if (hasBom || isUtf8(bytes)) {
        if (found) *found = TextEncoding::Utf8;
        return hasBom ? bytes.substr(3) : bytes;
    }
    std::string text;
    if (!convert("UTF-8", "WINDOWS-1250", bytes, text))
        throw FileError("Súbor " + file.string() + " nie je v kódovaní UTF-8 ani Windows-1250");
    if (found) *found = TextEncoding::Windows1250;
    return text;
}

std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& name, char delimiter) {
    Parser parser;
    csv_set_delim(&parser.p, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser.p, noSpace);
    ParseState state;
    // Fed line by line, so that every record knows where it began.
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        ++state.line;
        const std::string_view piece = text.substr(pos, next - pos);
        if (csv_parse(&parser.p, piece.data(), piece.size(), onField, onRecord, &state) != piece.size())
            throw CsvError("Súbor " + name + ", riadok " + std::to_string(state.line) + ": " +
                               csv_strerror(csv_error(&parser.p)),
                           name, state.line);
        pos = next;
    }
    if (csv_fini(&parser.p, onField, onRecord, &state) != 0)
        throw CsvError("Súbor " + name + ", riadok " + std::to_string(state.startLine ? state.startLine : state.line) +
                           ": " + csv_strerror(csv_error(&parser.p)),
                       name, state.startLine ? state.startLine : state.line);
    return std::move(state.records);
}

std::vector<CsvRecord> ReadCsvFile(const fs::path& file, char delimiter, TextEncoding* found) {
    return ParseCsv(ReadTextFile(file, found), file.string(), delimiter);
}

void RequireFieldCount(const std::vector<CsvRecord>& records, std::size_t count, const std::string& name) {
    for (const CsvRecord& r : records)
        if (r.fields.size() != count)
            throw CsvError("Súbor " + name + ", riadok " + std::to_string(r.line) + ": " +
                               std::to_string(r.fields.size()) + " polí namiesto " + std::to_string(count),
                           name, r.line);
}

void AppendCsvLine(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        const std::string& v = fields[i];
        if (v.empty()) continue;
        const std::size_t at = out.size();
        out.resize(at + v.size() * 2 + 2);  // every character a quote, and the two around
        out.resize(at + csv_write(out.data() + at, out.size() - at, v.data(), v.size()));
    }
    out += '\n';
}

}  // namespace robyv::reinstall
