/*
 * Turns an error number into the Slovak message a person sees. A few numbers compose their text
 * from the record being written, the rest take a fixed prefix from a table, and an unknown number
 * is shown bare. Describe picks a DbError's client or native number, translates it, and keeps the
 * server's own words beside the translation.
 */
#include "error_text.h"

#include "error.h"
#include "text.h"

#include <array>
#include <utility>

namespace robyv {
namespace {

// Searched in order by number. The declared size must equal the entry count: more entries will not
// compile, and fewer would leave pairs of 0 and a null prefix.
constexpr std::array<std::pair<std::int32_t, const char*>, 32> kPrefixes{{
    {2008, "ISAM Memory allocation failure ! [Kód: "},
    {2121, "Stĺpec nenájdený ! [Kód: "},
    {2122, "Tabuľka nenájdená ! [Kód: "},
    {2125, "Chybný názov tabuľky ! [Kód: "},
    {2141, "Chýba parameter uloženej procedúry ! [Kód: "},
    {2208, "Vstupný parameter uloženej procedúry bol skrátený ! [Kód: "},
    // the register's own: a wait for another desk's lock gave up
    {2601, "Záznam práve spracúva iné pracovisko, skúste to znova ! [Kód: "},
    {2603, "Text obsahuje znak, ktorý kódovanie Windows-1250 nemá ! [Kód: "},
    {5004, "Databáza neexistuje, resp. nemáte dostatočné prístupové práva pre prístup do databázy. "
           "Definičný súbor databázy nenájdený ! [Kód: "},
    {5033, "Chyba pri otváraní definičného súboru databázy ! [Kód: "},
    {5054, "Nemáte dostatočné prístupové práva pre vykonanie príkazu ! [Kód: "},
    {5067, "Tabuľka musí byť otvorená v exkluzívnom móde ! [Kód: "},
    {5132, "Neplatný názov databázového objektu ! [Kód: "},
    {5141, "Aktuálny záznam má podriadené vety ! [Kód: "},
    {5146, "Obmedzenie referenčnej integrity zabránilo dokončeniu procesu! [Kód: "},
    {5147, "Údaj nemôže mať hodnotu NULL! [Kód: "},
    {5148, "Údaj nemôže byť aktualizovaný na nižšiu hodnotu ako je preddefinovaná minimálna hodnota! [Kód: "},
    {5154, "Uložená procedúra skončila s chybou ! [Kód: "},
    {5175, "Indexy sú nekonzistentné ! [Kód: "},
    {5177, "Automatické operácie /TRIGGER/ boli prerušené ! [Kód: "},
    {6415, "Systém nie je pripravený na sieťovú komunikáciu ! [Kód: "},
    {6420, "Advantage Database Server nenájdený ! [Kód: "},
    {6423, "Authentication failed ! [Kód: "},
    {7008, "Nepodarilo sa otvoriť tabuľku, indexový súbor ! [Kód: "},
    {7057, "Pri aktualizácii záznamu došlo k chybe ! /Očakávam jednoznačný údaj/ [Kód: "},
    {7076, "Pre aktuálny záznam chýba veta v nadriadenej tabuľke ! [Kód: "},
    {7077, "Nepodarilo sa otvoriť definičný súbor databázy ! [Kód: "},
    {7078, "Pri prihlásení používateľa došlo k chybe. Meno používateľa alebo heslo nie je správne ! [Kód: "},
    {7079, "Aktuálny používateľ nemá právo čítať aktuálnu tabuľku ! [Kód: "},
    {7087, "Permission not granted for the requested operation ! [Kód: "},
    {7113, "Prihlásenie používateľa do databázy bolo zablokované správcom ! [Kód: "},
    {7200, "Chyba Advantage SQL ! [Kód: "},
}};

std::string birthNumber(const RecordContext* c) {
    // Joins the trimmed rc1 and rc2 with a slash, e.g. "750101" and " 1234" give 750101/1234.
    // Without a record only the slash remains.
    return c ? Trim(c->rc1) + "/" + Trim(c->rc2) : std::string("/");
}

}  // namespace

std::string AdsErrorText(std::int32_t code, const RecordContext* context) {
    // Every message ends with the number and a bracket. For example, 2122 gives "Tabuľka nenájdená
    // ! [Kód: 2122]" and an unknown 1234 gives "[Kód: 1234]".
    const std::string number = std::to_string(code) + "]";
    switch (code) {
    // A stop by the user, 9999, is the only message that carries no number.
    case 9999:
        return "Prerušené používateľom !";
    case 2511:
        return "Rodné číslo " + birthNumber(context) + " už existuje v tabuľke Osoby ! [Kód: " + number;
    case 2512:
        return "Rodné číslo " + birthNumber(context) + " už existuje v tabuľke TP ! [Kód: " + number;
    case 2513: {
        // Without a record there is no id to quote: the fixed words stay, the id is left out.
        const std::string id = context && context->idAdresa ? std::to_string(*context->idAdresa) : "";
        return "Neplatný interný identifikačný kód adresy: " + id + "! [Kód: " + number;
    }
    default:
        break;
    }
    for (const auto& [n, prefix] : kPrefixes) {
        if (n == code) return prefix + number;
    }
    return "[Kód: " + number;
}

ErrorDescription Describe(const std::exception& e, ErrorCode which) {
    ErrorDescription d;
    if (const auto* db = dynamic_cast<const DbError*>(&e)) {
        d.fromDatabase = true;
        // Called with no RecordContext, so 2511 and 2512 read "Rodné číslo / už existuje ..." and
        // 2513 quotes no id.
        d.text = AdsErrorText(which == ErrorCode::Native ? db->nativeCode() : db->clientCode());
        d.server = db->serverText();
        // For example, the native 2122 thrown by Table's constructor gives "Tabuľka nenájdená !
        // [Kód: 2122] Tabuľka X nenájdená".
        d.line = d.text + " " + db->what();
    } else {
        // Any other exception supplies its own text for both fields and leaves server empty.
        d.text = d.line = e.what();
    }
    return d;
}

}  // namespace robyv
