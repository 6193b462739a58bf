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

// One conversion, used for many pieces of text.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(openIconv(to, from)) {}
    // Appends the converted text; false (and `out` as it was) at the first
    // byte sequence invalid in the source encoding or missing in the target.
    bool append(std::string_view in, std::string& out) const {
        iconv(cd_.get(), nullptr, nullptr, nullptr, nullptr);
        const std::size_t before = out.size();
        out.resize(before + in.size() * 3 + 4);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char* dst = out.data() + before;
        size_t dstLeft = out.size() - before;
        const bool ok = iconv(cd_.get(), &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1);
        out.resize(ok ? out.size() - dstLeft : before);
        return ok;
    }

private:
    IconvPtr cd_;
};

const char* encodingName(TextEncoding e) { return e == TextEncoding::Utf8 ? "UTF-8" : "Windows-1250"; }

bool isAscii(std::string_view line) {
    for (const unsigned char ch : line)
        if (ch >= 0x80) return false;
    return true;
}

// The file's lines, each with its line feed.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, next - pos));
        pos = next;
    }
    return lines;
}

// How the bytes of one line read.
enum class LineText { Ascii, Utf8, OtherUtf8, NotUtf8 };

struct Encodings {
    Converter utf8{"UTF-8", "UTF-8"};
    Converter utf8To1250{"WINDOWS-1250", "UTF-8"};
    Converter from1250{"UTF-8", "WINDOWS-1250"};

    // Utf8: valid UTF-8 whose characters Windows-1250 also has, the text of
    // these files. Windows-1250 text reads so only by rare chance: a whole
    // line whose only non-ASCII letters are pairs like "Ä" and "Ť".
    LineText kind(std::string_view line) const {
        if (isAscii(line)) return LineText::Ascii;
        std::string ignored;
        if (utf8To1250.append(line, ignored)) return LineText::Utf8;
        return utf8.append(line, ignored) ? LineText::OtherUtf8 : LineText::NotUtf8;
    }
};

[[noreturn]] void throwLine(const std::string& file, int line, TextEncoding e) {
    throw CsvError("Súbor " + file + ", riadok " + std::to_string(line) + ": text nie je v kódovaní súboru (" +
                       encodingName(e) + ")",
                   file, line);
}

// libcsv's reason in Slovak; `atEnd`: the file ended inside a quoted field.
std::string csvReason(int code, bool atEnd) {
    switch (code) {
    case CSV_EPARSE:
        return atEnd ? "úvodzovky otvorené na tomto riadku nie sú ukončené"
                     : "úvodzovky na nesprávnom mieste (hodnota s úvodzovkami musí byť celá v úvodzovkách a "
                       "úvodzovka v nej zdvojená)";
    case CSV_ETOOBIG: return "pole je príliš dlhé";
    case CSV_ENOMEM: return "nedostatok pamäte";
    default: return "súbor sa nedá prečítať ako CSV";
    }
}

// "1 pole", "2 polia", "5 polí".
std::string fieldsText(std::size_t n) {
    const char* word = n == 1 ? "pole" : n >= 2 && n <= 4 ? "polia" : "polí";
    return std::to_string(n) + " " + word;
}

struct ParseState {
    std::vector<CsvRecord> records;
    std::vector<std::string> fields;
    int line = 0;       // the line being fed
    int startLine = 0;  // where the record being read began, once it has a field
    bool recordEnded = true;  // the next line that is not blank begins a record
    int openedLine = 0;       // the line that began the record being read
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
    s.recordEnded = true;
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
    const std::string_view text = std::string_view(bytes).substr(hasBom ? 3 : 0);

    const Encodings enc;
    const std::vector<std::string_view> lines = linesOf(text);
    std::vector<LineText> kinds;
    kinds.reserve(lines.size());
    int utf8 = 0, notUtf8 = 0;
    for (const std::string_view line : lines) {
        kinds.push_back(enc.kind(line));
        utf8 += kinds.back() == LineText::Utf8;
        notUtf8 += kinds.back() == LineText::NotUtf8;
    }
    const TextEncoding encoding = hasBom || utf8 >= notUtf8 ? TextEncoding::Utf8 : TextEncoding::Windows1250;

    std::string out;
    if (encoding == TextEncoding::Utf8) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (kinds[i] == LineText::NotUtf8) throwLine(file.string(), static_cast<int>(i) + 1, encoding);
        out.assign(text);
    } else {
        out.reserve(text.size() + text.size() / 8);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (kinds[i] == LineText::Utf8 || !enc.from1250.append(lines[i], out))
                throwLine(file.string(), static_cast<int>(i) + 1, encoding);
    }
    if (found) *found = encoding;
    return out;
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
        if (state.recordEnded && piece != "\n" && piece != "\r\n") {
            state.openedLine = state.line;
            state.recordEnded = false;
        }
        if (csv_parse(&parser.p, piece.data(), piece.size(), onField, onRecord, &state) != piece.size())
            throw CsvError("Súbor " + name + ", riadok " + std::to_string(state.line) + ": " +
                               csvReason(csv_error(&parser.p), false),
                           name, state.line);
        pos = next;
    }
    if (csv_fini(&parser.p, onField, onRecord, &state) != 0) {
        // An open quote swallowed the rest of the file: the record's first line is the one to fix.
        const int line = state.startLine ? state.startLine : state.openedLine;
        throw CsvError("Súbor " + name + ", riadok " + std::to_string(line) + ": " +
                           csvReason(csv_error(&parser.p), true),
                       name, line);
    }
    return std::move(state.records);
}

std::vector<CsvRecord> ReadCsvFile(const fs::path& file, char delimiter, TextEncoding* found) {
    return ParseCsv(ReadTextFile(file, found), file.string(), delimiter);
}

void RequireFieldCount(const std::vector<CsvRecord>& records, std::size_t count, const std::string& name) {
    for (const CsvRecord& r : records)
        if (r.fields.size() != count)
            throw CsvError("Súbor " + name + ", riadok " + std::to_string(r.line) + ": " +
                               fieldsText(r.fields.size()) + " namiesto " + std::to_string(count),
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
