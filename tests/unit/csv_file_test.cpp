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
        EXPECT_STREQ(e.what(), "Súbor /x/Obce.csv, riadok 3: 2 polí namiesto 3");
    }
    records.erase(records.begin() + 2);
    EXPECT_NO_THROW(RequireFieldCount(records, 3, "/x/Obce.csv"));
}

TEST(CsvFile, BrokenQuotingNamesTheLine) {
    try {
        ParseCsv("1;a\n2;\"open\"x;b\n", "t.csv");
        FAIL() << "no error";
    } catch (const CsvError& e) {
        EXPECT_EQ(e.line(), 2);
    }
}

TEST(CsvFile, MissingFileIsAFileError) {
    EXPECT_THROW(ReadCsvFile("/nonexistent/Obce.csv"), robyv::FileError);
}
