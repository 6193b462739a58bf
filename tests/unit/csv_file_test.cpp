#include "csv_file.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace robyv::reinstall;

namespace {

struct TempFile {
    fs::path path;
    explicit TempFile(const std::string& bytes) {
        char t[] = "/tmp/robyv-csv-XXXXXX";
        path = mkdtemp(t);
        path /= "Obce.csv";
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempFile() { fs::remove_all(path.parent_path()); }
};

std::vector<std::vector<std::string>> fieldsOf(const std::vector<CsvRecord>& records) {
    std::vector<std::vector<std::string>> out;
    for (const auto& r : records) out.push_back(r.fields);
    return out;
}

}  // namespace

TEST(CsvFile, EncodingIsDetected) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    };
    // "Žilina;Poľná" in each form
    const Case cases[] = {
        {"UTF-8", "\xC5\xBDilina;Po\xC4\xBEn\xC3\xA1\r\n", TextEncoding::Utf8},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF\xC5\xBDilina;Po\xC4\xBEn\xC3\xA1\n", TextEncoding::Utf8},
        {"Windows-1250", "\x8Eilina;Po\xBEn\xE1\r\n", TextEncoding::Windows1250},
    };
    for (const Case& c : cases) {
        const TempFile f(c.bytes);
        TextEncoding found{};
        const auto records = ReadCsvFile(f.path, ';', &found);
        EXPECT_EQ(found, c.encoding) << c.what;
        EXPECT_EQ(fieldsOf(records), (std::vector<std::vector<std::string>>{{"Žilina", "Poľná"}})) << c.what;
    }
}

// One line in the other encoding would be garbled by reading the whole file
// in one: it is refused by its number, whichever encoding the file is in.
TEST(CsvFile, LineInAnotherEncodingNamesFileAndLine) {
    struct Case {
        const char* what;
        std::string bytes;
        int line;
        const char* encoding;
    };
    const std::string utf8 = "Bratislavsk\xC3\xBD kraj;1\r\n";  // "Bratislavský kraj"
    const std::string cp1250 = "Bratislavsk\xFD kraj;1\r\n";
    const Case cases[] = {
        {"UTF-8 with a Windows-1250 line", utf8 + "a;b\r\n" + cp1250 + utf8, 3, "UTF-8"},
        {"as many lines of each: UTF-8", cp1250 + utf8, 1, "UTF-8"},
        {"UTF-8 with a byte-order mark and one Windows-1250 line", "\xEF\xBB\xBF" + cp1250 + cp1250, 1, "UTF-8"},
        {"Windows-1250 with a UTF-8 line", cp1250 + cp1250 + utf8, 3, "Windows-1250"},
        // 0x98 has no character in Windows-1250
        {"Windows-1250 with a byte it does not have", cp1250 + "a\x98;b\r\n", 2, "Windows-1250"},
    };
    for (const Case& c : cases) {
        const TempFile f(c.bytes);
        try {
            ReadCsvFile(f.path);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const CsvError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what;
            EXPECT_EQ(e.file(), f.path.string()) << c.what;
            EXPECT_EQ(std::string(e.what()), "Súbor " + f.path.string() + ", riadok " + std::to_string(c.line) +
                                                 ": text nie je v kódovaní súboru (" + c.encoding + ")")
                << c.what;
        }
    }
}

// Windows-1250 capitals followed by a caron letter can form valid UTF-8 by
// chance ("MÔŽE" holds U+050E); such a line is no reason to refuse the file.
TEST(CsvFile, WindowsCapitalsThatFormUtf8ByChanceAreWindows1250) {
    const TempFile f("M\xD4\x8E" "E;1\r\n\x8Eilina;2\r\n");
    TextEncoding found{};
    const auto records = ReadCsvFile(f.path, ';', &found);
    EXPECT_EQ(found, TextEncoding::Windows1250);
    EXPECT_EQ(fieldsOf(records), (std::vector<std::vector<std::string>>{{"MÔŽE", "1"}, {"Žilina", "2"}}));
}

// The lines COPY reads in CSV format: values quoted, an empty field bare (NULL).
TEST(CsvFile, CsvLineForCopy) {
    std::string out;
    AppendCsvLine(out, {"1", "", "a \"b\", c", "dva\nriadky", " "});
    AppendCsvLine(out, {""});
    EXPECT_EQ(out, "\"1\",,\"a \"\"b\"\", c\",\"dva\nriadky\",\" \"\n\n");
}

TEST(CsvFile, QuotesBlanksEmptyFieldsAndLineNumbers) {
    const std::string text =
        "IdObce;NazPlS;PSC\r\n"             // a first line of names is data: there is no header
        "\r\n"                              // empty lines are skipped
        "508438;\"Banská; Bystrica\";\r\n"  // quoted separator, empty last field
        "1; s medzerou ;\"a \"\"b\"\"\"\n"   // blanks kept, doubled quotes
        "2;\"dva\nriadky\";x\n"             // a quoted line break
        "3;koniec;bez konca riadku";
    const auto records = ParseCsv(text, "t.csv");
    EXPECT_EQ(fieldsOf(records), (std::vector<std::vector<std::string>>{{"IdObce", "NazPlS", "PSC"},
                                                                        {"508438", "Banská; Bystrica", ""},
                                                                        {"1", " s medzerou ", "a \"b\""},
                                                                        {"2", "dva\nriadky", "x"},
                                                                        {"3", "koniec", "bez konca riadku"}}));
    std::vector<int> lines;
    for (const auto& r : records) lines.push_back(r.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 4, 5, 7}));
}

TEST(CsvFile, WrongFieldCountNamesFileAndLine) {
    auto records = ParseCsv("1;a;b\n2;c;d\n3;e\n4;f;g\n", "/x/Obce.csv");
    try {
        RequireFieldCount(records, 3, "/x/Obce.csv");
        FAIL() << "no error";
    } catch (const CsvError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.file(), "/x/Obce.csv");
        EXPECT_STREQ(e.what(), "Súbor /x/Obce.csv, riadok 3: 2 polia namiesto 3");
    }
    records.erase(records.begin() + 2);
    EXPECT_NO_THROW(RequireFieldCount(records, 3, "/x/Obce.csv"));
}

TEST(CsvFile, FieldCountIsSaidInSlovakPlural) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a", "1 pole"},         {"a;b", "2 polia"},       {"a;b;c;d", "4 polia"},
        {"a;b;c;d;e", "5 polí"}, {"a;b;c;d;e;f", "6 polí"}, {std::string(11, ';'), "12 polí"},
    };
    for (const auto& [line, said] : cases) {
        try {
            RequireFieldCount(ParseCsv(line + "\n", "o.csv"), 3, "o.csv");
            FAIL() << line;
        } catch (const CsvError& e) {
            EXPECT_EQ(std::string(e.what()), "Súbor o.csv, riadok 1: " + said + " namiesto 3");
        }
    }
}

TEST(CsvFile, BrokenQuotingNamesTheLine) {
    try {
        ParseCsv("1;a\n2;\"open\"x;b\n", "t.csv");
        FAIL() << "no error";
    } catch (const CsvError& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(std::string(e.what()).rfind("Súbor t.csv, riadok 2: úvodzovky na nesprávnom mieste", 0), 0u)
            << e.what();
    }
}

// A quote left open swallows the rest of the file: the error names the line
// where the record began, in Slovak, whichever field holds the quote.
TEST(CsvFile, UnterminatedQuoteNamesTheLineWhereItOpened) {
    const std::vector<std::pair<std::string, int>> cases{
        {"1;a;b\n2;\"open;c\n3;d;e\n4;f;g\n", 2},
        {"1;a;b\n\n\"open;c\n3;d;e\n", 3},  // in the first field, after a blank line
        {"\"1;a;b\n", 1},
    };
    for (const auto& [text, line] : cases) {
        try {
            ParseCsv(text, "/d/organizacie.csv");
            FAIL() << text;
        } catch (const CsvError& e) {
            EXPECT_EQ(e.line(), line) << text;
            EXPECT_EQ(e.file(), "/d/organizacie.csv");
            EXPECT_EQ(std::string(e.what()), "Súbor /d/organizacie.csv, riadok " + std::to_string(line) +
                                                  ": úvodzovky otvorené na tomto riadku nie sú ukončené");
        }
    }
}

TEST(CsvFile, MissingFileIsAFileError) {
    EXPECT_THROW(ReadCsvFile("/nonexistent/Obce.csv"), robyv::FileError);
}
