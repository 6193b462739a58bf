/*
 * Checks how numeric database error codes become user-facing message text, and the Describe
 * summary built on that text. Table-driven tests compare AdsErrorText output row by row, then
 * cover numbers that have no row. They also cover the rows that quote fields of a RecordContext,
 * and those same rows when no record is passed. The last test builds one DbError and one
 * ConfigError and checks which ErrorDescription fields each one fills. It reuses AdsErrorText for
 * the expected text, so the two functions cannot drift apart unnoticed.
 */
#include "error.h"
#include "error_text.h"

#include <gtest/gtest.h>

#include <utility>

using robyv::AdsErrorText;
using robyv::ConfigError;
using robyv::DbError;
using robyv::Describe;
using robyv::ErrorCode;
using robyv::ErrorDescription;

// Every listed row ends with " [Kód: N]" carrying its own number, so a text filed under the wrong
// number fails here.
TEST(AdsErrorText, EveryPrefixedRowEndsWithItsNumber) {
    const std::pair<int, const char*> rows[] = {
        {2008, "ISAM Memory allocation failure ! [Kód: 2008]"},
        {2121, "Stĺpec nenájdený ! [Kód: 2121]"},
        {2122, "Tabuľka nenájdená ! [Kód: 2122]"},
        {2125, "Chybný názov tabuľky ! [Kód: 2125]"},
        {2141, "Chýba parameter uloženej procedúry ! [Kód: 2141]"},
        {2208, "Vstupný parameter uloženej procedúry bol skrátený ! [Kód: 2208]"},
        {5004, "Databáza neexistuje, resp. nemáte dostatočné prístupové práva pre prístup do databázy. "
               "Definičný súbor databázy nenájdený ! [Kód: 5004]"},
        {5033, "Chyba pri otváraní definičného súboru databázy ! [Kód: 5033]"},
        {5054, "Nemáte dostatočné prístupové práva pre vykonanie príkazu ! [Kód: 5054]"},
        {5067, "Tabuľka musí byť otvorená v exkluzívnom móde ! [Kód: 5067]"},
        {5132, "Neplatný názov databázového objektu ! [Kód: 5132]"},
        {5141, "Aktuálny záznam má podriadené vety ! [Kód: 5141]"},
        {5146, "Obmedzenie referenčnej integrity zabránilo dokončeniu procesu! [Kód: 5146]"},
        {5147, "Údaj nemôže mať hodnotu NULL! [Kód: 5147]"},
        {5148, "Údaj nemôže byť aktualizovaný na nižšiu hodnotu ako je preddefinovaná minimálna hodnota! [Kód: 5148]"},
        {5154, "Uložená procedúra skončila s chybou ! [Kód: 5154]"},
        {5175, "Indexy sú nekonzistentné ! [Kód: 5175]"},
        {5177, "Automatické operácie /TRIGGER/ boli prerušené ! [Kód: 5177]"},
        {6415, "Systém nie je pripravený na sieťovú komunikáciu ! [Kód: 6415]"},
        {6420, "Advantage Database Server nenájdený ! [Kód: 6420]"},
        {6423, "Authentication failed ! [Kód: 6423]"},
        {7008, "Nepodarilo sa otvoriť tabuľku, indexový súbor ! [Kód: 7008]"},
        {7057, "Pri aktualizácii záznamu došlo k chybe ! /Očakávam jednoznačný údaj/ [Kód: 7057]"},
        {7076, "Pre aktuálny záznam chýba veta v nadriadenej tabuľke ! [Kód: 7076]"},
        {7077, "Nepodarilo sa otvoriť definičný súbor databázy ! [Kód: 7077]"},
        {7078, "Pri prihlásení používateľa došlo k chybe. Meno používateľa alebo heslo nie je správne ! [Kód: 7078]"},
        {7079, "Aktuálny používateľ nemá právo čítať aktuálnu tabuľku ! [Kód: 7079]"},
        {7087, "Permission not granted for the requested operation ! [Kód: 7087]"},
        {7113, "Prihlásenie používateľa do databázy bolo zablokované správcom ! [Kód: 7113]"},
        {7200, "Chyba Advantage SQL ! [Kód: 7200]"},
    };
    // Streaming the code after the check names the failing row in the gtest message; otherwise
    // every row would report the same single EXPECT line.
    for (const auto& [code, text] : rows) EXPECT_EQ(AdsErrorText(code), text) << code;
}

TEST(AdsErrorText, SpecialAndUnknownNumbers) {
    // 9999 is the only number here whose text carries no code suffix at all.
    EXPECT_EQ(AdsErrorText(9999), "Prerušené používateľom !");
    // Numbers without a row fall back to the bare suffix, with the number printed as a signed
    // integer. Zero, negatives, 2514 (just past the composed rows) and 7201 (just past the last
    // listed row) all take this path.
    EXPECT_EQ(AdsErrorText(0), "[Kód: 0]");
    EXPECT_EQ(AdsErrorText(-17), "[Kód: -17]");
    EXPECT_EQ(AdsErrorText(2513 + 1), "[Kód: 2514]");
    EXPECT_EQ(AdsErrorText(7201), "[Kód: 7201]");
}

TEST(AdsErrorText, ComposedRowsQuoteTheRecord) {
    // The first two record fields carry a leading and a trailing space. The expected texts show
    // them trimmed and joined by a slash into 801231/1234, while the integer field 42 is printed
    // after the colon.
    const robyv::RecordContext rec{" 801231", "1234 ", 42};
    EXPECT_EQ(AdsErrorText(2511, &rec), "Rodné číslo 801231/1234 už existuje v tabuľke Osoby ! [Kód: 2511]");
    EXPECT_EQ(AdsErrorText(2512, &rec), "Rodné číslo 801231/1234 už existuje v tabuľke TP ! [Kód: 2512]");
    EXPECT_EQ(AdsErrorText(2513, &rec), "Neplatný interný identifikačný kód adresy: 42! [Kód: 2513]");
}

TEST(AdsErrorText, ComposedRowsWithoutRecordKeepTheirWords) {
    // Without a record the same templates keep their fixed words: the joined pair shrinks to a
    // bare slash, and the quoted number vanishes, leaving only the space before "!".
    EXPECT_EQ(AdsErrorText(2511), "Rodné číslo / už existuje v tabuľke Osoby ! [Kód: 2511]");
    EXPECT_EQ(AdsErrorText(2512), "Rodné číslo / už existuje v tabuľke TP ! [Kód: 2512]");
    EXPECT_EQ(AdsErrorText(2513), "Neplatný interný identifikačný kód adresy: ! [Kód: 2513]");
}

// One description of an error for boxes, logs and consoles: a database error
// by the code asked for, with the server's words apart; any other by its text.
TEST(Describe, DatabaseErrorsByTheCodeAskedForAndOthersByTheirText) {
    // The DbError carries two codes, a server message, a state string and three detail strings,
    // the last of them empty. The expected server text joins the message and the non-empty details
    // with newlines, so the empty detail adds no trailing line.
    const DbError db(7200, 5054, "permission denied for table osoby", "42501", {"a detail", "a context", ""});
    // Both codes are tried: ErrorCode::Client selects 7200 and ErrorCode::Native selects 5054.
    // Each must give that code's AdsErrorText as text, and as line that text, a space and the
    // server message.
    for (const auto& [which, code] : {std::pair{ErrorCode::Client, 7200}, std::pair{ErrorCode::Native, 5054}}) {
        const ErrorDescription d = Describe(db, which);
        EXPECT_TRUE(d.fromDatabase);
        EXPECT_EQ(d.text, AdsErrorText(code));
        EXPECT_EQ(d.server, "permission denied for table osoby\na detail\na context");
        EXPECT_EQ(d.line, AdsErrorText(code) + " permission denied for table osoby");
    }
    // Describe must give the same text when the error is passed only as a std::exception
    // reference, so the database case is still recognised through the base.
    EXPECT_EQ(Describe(db).text, Describe(static_cast<const std::exception&>(db)).text) << "found behind any base";

    const ConfigError config("Alias StatCis nie je definovaný");
    // A non-database error ignores the requested code: fromDatabase is false, text is the
    // exception's message, line equals text and server stays empty.
    const ErrorDescription d = Describe(config, ErrorCode::Native);
    EXPECT_FALSE(d.fromDatabase);
    EXPECT_EQ(d.text, "Alias StatCis nie je definovaný");
    EXPECT_EQ(d.line, d.text);
    EXPECT_TRUE(d.server.empty());
}
