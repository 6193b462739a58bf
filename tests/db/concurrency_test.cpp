// Several clients on one population database at once: two sessions driven
// step by step with explicit transactions, the second statement sent without
// waiting so that the test sees it wait for the first session's locks; and a
// bounded run of four clients ending with the register's invariants checked.

#include "cluster.h"
#include "pending.h"
#include "small_town.h"
#include "db/dictionary.h"
#include "db/errors.h"
#include "error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace robyv;
using namespace std::chrono_literals;

namespace {

using test::Pending;

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// A population database with a small municipality: one part, one street and
// ten addresses with the ids 1..10.
fs::path municipality(const std::string& name) {
    const fs::path path = cluster().populationCopy(cluster().freshFolder(name));
    db::Connection admin = cluster().admin(path);
    test::MakeSmallTown(admin, 10);
    return path;
}

// "{p}" becomes the condition on a person's birth number, "{rc}" the birth
// number as two values.
std::string forPerson(std::string sql, const std::string& rc1, const std::string& rc2) {
    const auto put = [&](const std::string& tag, const std::string& text) {
        for (size_t at = sql.find(tag); at != std::string::npos; at = sql.find(tag, at + text.size()))
            sql.replace(at, tag.size(), text);
    };
    put("{p}", "RC1 = '" + rc1 + "' AND RC2 = '" + rc2 + "'");
    put("{rc}", "'" + rc1 + "', '" + rc2 + "'");
    return sql;
}

constexpr const char* kNewCitizen =
    "INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR, DatNar) VALUES ({rc}, 'Novák', 'Ján', true, '1970-01-01')";

// Persons whose flags differ from their residence rows, or who are left
// without any residence.
constexpr const char* kBrokenPersons = R"sql(
    SELECT string_agg(format('%s/%s %s %s %s %s', o.RC1, o.RC2, o.TP, o.PP, o.ZP, o.cTP), '; ')
      FROM Osoby o
      CROSS JOIN LATERAL (SELECT EXISTS (SELECT FROM TP t WHERE t.RC1 = o.RC1 AND t.RC2 = o.RC2) AS tp,
                                 EXISTS (SELECT FROM PP p WHERE p.RC1 = o.RC1 AND p.RC2 = o.RC2) AS pp,
                                 EXISTS (SELECT FROM ZP z WHERE z.RC1 = o.RC1 AND z.RC2 = o.RC2) AS zp,
                                 EXISTS (SELECT FROM cTP c WHERE c.RC1 = o.RC1 AND c.RC2 = o.RC2) AS ctp) r
     WHERE (o.TP, o.PP, o.ZP, o.cTP) IS DISTINCT FROM (r.tp, r.pp, r.zp, r.ctp)
        OR NOT (r.tp OR r.pp OR r.zp OR r.ctp)
)sql";

std::string brokenPersons(db::Connection& c) {
    return std::string(c.execute(kBrokenPersons).value(0, 0).value_or(""));
}

// The SQLSTATE that a statement failed with, empty when it succeeded.
std::string stateOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.sqlState().empty() ? "no state: " + std::string(e.what()) : e.sqlState();
    }
    return "";
}

struct TwoSessions {
    explicit TwoSessions(const fs::path& dict)
        : a(cluster().admin(dict)), b(cluster().admin(dict)), observer(cluster().admin(dict)) {}
    db::Connection a, b, observer;
};

}  // namespace

// Two clients end two residences of one person at once: whatever the order,
// the flags follow the rows and the person goes with the last residence.
TEST(Concurrency, ResidenceFlagsFollowTheRowsWhateverTheInterleaving) {
    struct Case {
        const char* name;
        const char* setup;   // the person's residences before
        const char* first;   // in an open transaction of session A
        const char* second;  // session B, while A's transaction is open
        const char* flags;   // TP PP ZP cTP afterwards, or "gone"
    } cases[] = {
        {"temporary then permanent ends", "TP PP", "DELETE FROM PP WHERE {p}", "DELETE FROM TP WHERE {p}", "gone"},
        {"permanent then temporary ends", "TP PP", "DELETE FROM TP WHERE {p}", "DELETE FROM PP WHERE {p}", "gone"},
        {"temporary begins while permanent ends", "TP",
         "INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ({rc}, 2, '2024-01-01', '2030-01-01')",
         "DELETE FROM TP WHERE {p}", "f t f f"},
        {"temporary ends while a stay abroad begins", "TP PP", "DELETE FROM PP WHERE {p}",
         "INSERT INTO ZP (RC1, RC2, Stat) VALUES ({rc}, 'Rakúsko')", "t f t f"},
    };
    TwoSessions s(municipality("flags"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rc1 = "7001" + std::to_string(10 + n++), rc2 = "0001";
        const auto sql = [&](const char* text) { return forPerson(text, rc1, rc2); };
        s.a.execute(sql(kNewCitizen));
        s.a.execute(sql("INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ({rc}, 1)"));
        if (std::string(c.setup).find("PP") != std::string::npos)
            s.a.execute(sql("INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ({rc}, 2, '2024-01-01', "
                            "'2030-01-01')"));
        s.a.execute(sql("SELECT sp_RA_Pobyty({rc})"));

        s.a.execute("BEGIN");
        s.a.execute(sql(c.first));
        Pending second(s.b, sql(c.second));
        EXPECT_TRUE(second.waits(s.observer)) << "one person's residences change one client at a time";
        s.a.execute("COMMIT");
        EXPECT_EQ(stateOf([&] { second.finish(); }), "") << "both clients' work is done";

        const db::Result r =
            s.a.execute(sql("SELECT format('%s %s %s %s', TP::int, PP::int, ZP::int, cTP::int) FROM Osoby WHERE {p}"));
        std::string flags = r.rows() ? std::string(r.text(0, 0)) : "gone";
        for (char& ch : flags) ch = ch == '1' ? 't' : ch == '0' ? 'f' : ch;
        EXPECT_EQ(flags, c.flags);
    }
    EXPECT_EQ(brokenPersons(s.a), "");
}

// A check that reads another table sees the other session's uncommitted
// work: the second write waits and is refused with the register's code.
TEST(Concurrency, CrossTableRefusalsSeeTheOtherSessionsWork) {
    struct Case {
        const char* name;
        const char* setup;  // besides the person, committed before
        std::vector<const char*> first;
        const char* second;
        const char* state;
    } cases[] = {
        {"permanent, then temporary at the same flat", "",
         {"INSERT INTO TP (RC1, RC2, IdAdresa, CisByt) VALUES ({rc}, 3, '1')"},
         "INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ({rc}, 3, '1', '2024-01-01', "
         "'2030-01-01')",
         "R2513"},
        {"temporary, then permanent at the same flat", "",
         {"INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ({rc}, 3, '1', '2024-01-01', "
          "'2030-01-01')"},
         "INSERT INTO TP (RC1, RC2, IdAdresa, CisByt) VALUES ({rc}, 3, '1')", "R2513"},
        {"permanent moves to the flat of a new temporary", "INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ({rc}, 4)",
         {"UPDATE TP SET IdAdresa = 3, CisByt = '1' WHERE {p}"},
         "INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ({rc}, 3, '1', '2024-01-01', "
         "'2030-01-01')",
         "R2513"},
        {"foreigner, then permanent", "", {"INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ({rc}, 3)"},
         "INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ({rc}, 4)", "R2543"},
        {"permanent, then foreigner", "",
         {"INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ({rc}, 4)", "SELECT sp_RA_Pobyty({rc})"},
         "INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ({rc}, 3)", "R2553"},
    };
    TwoSessions s(municipality("refusals"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rc1 = "7002" + std::to_string(10 + n++), rc2 = "0002";
        const auto sql = [&](const char* text) { return forPerson(text, rc1, rc2); };
        s.a.execute(sql(kNewCitizen));
        if (*c.setup) s.a.execute(sql(c.setup));

        s.a.execute("BEGIN");
        for (const char* f : c.first) s.a.execute(sql(f));
        Pending second(s.b, sql(c.second));
        EXPECT_TRUE(second.waits(s.observer));
        s.a.execute("COMMIT");
        EXPECT_EQ(stateOf([&] { second.finish(); }), c.state);
    }
}

// A transaction that changes several rows of one person takes the person up
// front (system.lock_person: the residence rows, then the Osoby row, the order
// in which single statements take them); a client's single statement on the
// same person then waits for it instead of deadlocking with it.
TEST(Concurrency, PersonLockedUpFrontMeetsSingleStatementsWithoutDeadlock) {
    struct Case {
        const char* name;
        const char* single;
        const char* state;  // of the single statement, after the transaction committed
    } cases[] = {
        {"a move of the permanent residence", "UPDATE TP SET CisByt = '9' WHERE {p}", ""},
        {"the end of the temporary residence", "DELETE FROM PP WHERE {p}", ""},
        {"a stay abroad", "INSERT INTO ZP (RC1, RC2, Stat) VALUES ({rc}, 'Rakúsko')", "23503"},
    };
    TwoSessions s(municipality("lock-order"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rc1 = "7007" + std::to_string(10 + n++), rc2 = "0007";
        const auto sql = [&](const char* text) { return forPerson(text, rc1, rc2); };
        s.a.execute(sql(kNewCitizen));
        s.a.execute(sql("INSERT INTO TP (RC1, RC2, IdAdresa) VALUES ({rc}, 1)"));
        s.a.execute(sql("INSERT INTO PP (RC1, RC2, IdAdresa, DatPrihl, PP_Do) VALUES ({rc}, 2, '2024-01-01', "
                        "'2030-01-01')"));
        s.a.execute(sql("SELECT sp_RA_Pobyty({rc})"));

        // the person's permanent residence ends: its stay abroad and temporary
        // residence go first, then the permanent one
        s.a.execute("BEGIN");
        s.a.execute(sql("SELECT system.lock_person({rc})"));
        Pending single(s.b, sql(c.single));
        EXPECT_TRUE(single.waits(s.observer));
        EXPECT_EQ(stateOf([&] {
                      s.a.execute(sql("DELETE FROM ZP WHERE {p}"));
                      s.a.execute(sql("DELETE FROM PP WHERE {p}"));
                      s.a.execute(sql("DELETE FROM TP WHERE {p}"));
                      s.a.execute("COMMIT");
                  }),
                  "");
        EXPECT_EQ(stateOf([&] { single.finish(); }), c.state);
    }
    EXPECT_EQ(brokenPersons(s.a), "");
    EXPECT_EQ(s.a.execute("SELECT count(*) FROM Osoby WHERE RC1 LIKE '7007%'").text(0, 0), "0");
}

// Work on different persons does not wait for each other.
TEST(Concurrency, DifferentPersonsProceedInParallel) {
    TwoSessions s(municipality("parallel"));
    s.a.execute(forPerson(kNewCitizen, "700301", "0003"));
    s.a.execute(forPerson(kNewCitizen, "700302", "0003"));
    s.a.execute("BEGIN");
    s.a.execute("INSERT INTO TP (RC1, RC2, IdAdresa, CisByt) VALUES ('700301', '0003', 3, '1')");
    Pending other(s.b,
                  "INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) "
                  "VALUES ('700302', '0003', 3, '1', '2024-01-01', '2030-01-01')");
    EXPECT_FALSE(other.waits(s.observer));
    EXPECT_EQ(stateOf([&] { other.finish(); }), "");
    s.a.execute("COMMIT");
}

// Two clients add an address at once: both succeed, numbered the largest id
// plus one in the order in which they commit; an id given back by a rollback
// is the next one's.
TEST(Concurrency, ConcurrentAddressesGetDistinctIds) {
    TwoSessions s(municipality("addresses"));
    const std::string insert =
        "INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice) VALUES ('999999', '0001', 50, '0001') "
        "RETURNING IdAdresa";
    for (const char* end : {"COMMIT", "ROLLBACK"}) {
        SCOPED_TRACE(end);
        const int before = std::stoi(std::string(s.a.execute("SELECT max(IdAdresa) FROM Adresy").text(0, 0)));
        s.a.execute("BEGIN");
        EXPECT_EQ(s.a.execute(insert).text(0, 0), std::to_string(before + 1));
        Pending second(s.b, insert);
        EXPECT_TRUE(second.waits(s.observer));
        s.a.execute(end);
        std::string id;
        EXPECT_EQ(stateOf([&] { id = std::string(second.finish().text(0, 0)); }), "");
        EXPECT_EQ(id, std::to_string(before + (std::string(end) == "COMMIT" ? 2 : 1)));
    }
}

// A registration's sequence number is taken while another registration of
// the same year is still open: it waits for it and takes the next number; a
// registration of another year does not wait.
TEST(Concurrency, SequenceNumbersOfOneYearAreNeverShared) {
    TwoSessions s(municipality("numbers"));
    s.a.execute(forPerson(kNewCitizen, "700401", "0004"));
    s.a.execute("BEGIN");
    EXPECT_EQ(s.a.execute("SELECT Get_New_Stahov_PorCis('2024-03-01')").text(0, 0), "1");
    s.a.execute("INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl, PorCis) VALUES ('700401', '0004', 1, '2024-03-01', 1)");

    {
        Pending otherYear(s.b, "SELECT Get_New_Stahov_PorCis('2023-12-31')");
        EXPECT_FALSE(otherYear.waits(s.observer));
        EXPECT_EQ(otherYear.finish().text(0, 0), "1");
    }
    Pending sameYear(s.b, "SELECT Get_New_Stahov_PorCis('2024-11-30')");
    EXPECT_TRUE(sameYear.waits(s.observer));
    s.a.execute("COMMIT");
    std::string number;
    EXPECT_EQ(stateOf([&] { number = std::string(sameYear.finish().text(0, 0)); }), "");
    EXPECT_EQ(number, "2");
}

// Every dictionary database reads dates day first and answers in ISO form,
// whether created, copied from a created one, or a code-list database.
TEST(Concurrency, DictionariesReadDatesDayFirst) {
    const fs::path folder = cluster().freshFolder("dates");
    const fs::path created = folder / "new" / "RObyv.add";
    db::CreateDictionary(cluster().local(), created, cluster().secrets());
    for (const fs::path& dict :
         {created, cluster().populationCopy(folder / "copy"), cluster().codeListCopy(folder / "codes")}) {
        SCOPED_TRACE(dict.string());
        db::Connection c = cluster().admin(dict);
        EXPECT_EQ(c.execute("SHOW DateStyle").text(0, 0), "ISO, DMY");
        const db::Result r = c.execute("SELECT '01.02.2024'::date, '13.02.2024'::date, '2024-02-01'::date");
        EXPECT_EQ(r.text(0, 0), "2024-02-01");
        EXPECT_EQ(r.text(0, 1), "2024-02-13");
        EXPECT_EQ(r.text(0, 2), "2024-02-01");
    }
}

// Four clients, a few hundred mixed operations on persons, residences and
// addresses. Afterwards: every person's flags equal the residence rows and
// nobody is left without a residence; addresses and the year's sequence
// numbers are distinct; every operation was done or refused with its code.
TEST(Concurrency, FourClientsKeepTheRegisterConsistent) {
    const fs::path dict = municipality("mixed");
    constexpr int kCitizens = 24, kForeigners = 6, kClients = 4, kOperations = 90;
    const auto citizen = [](int i) { return std::pair<std::string, std::string>("7005" + std::to_string(10 + i), "0005"); };
    const auto foreigner = [](int i) { return std::pair<std::string, std::string>("7006" + std::to_string(10 + i), "0006"); };
    {
        db::Connection c = cluster().admin(dict);
        for (int i = 0; i < kCitizens; i += 2) {  // half of them registered at the start
            const auto [rc1, rc2] = citizen(i);
            c.execute(forPerson(kNewCitizen, rc1, rc2));
            c.execute(forPerson("INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl) VALUES ({rc}, 1, '2020-01-01')", rc1, rc2));
            c.execute(forPerson("SELECT sp_RA_Pobyty({rc})", rc1, rc2));
        }
    }

    // An operation: its statements (run in one transaction when several) and
    // the refusals that it may meet besides success.
    struct Operation {
        std::string kind;
        std::vector<std::string> statements;
        std::set<std::string> refusals;
    };
    const auto pick = [&](std::mt19937& g, int client, int k) -> Operation {
        const auto [rc1, rc2] = citizen(static_cast<int>(g() % kCitizens));
        const auto [frc1, frc2] = foreigner(static_cast<int>(g() % kForeigners));
        const auto sql = [&](const std::string& text) { return forPerson(text, rc1, rc2); };
        const std::string address = std::to_string(1 + g() % 10);
        const std::string flat = g() % 3 == 0 ? "NULL" : "'" + std::to_string(1 + g() % 2) + "'";
        const std::string date = "'2024-" + std::to_string(1 + g() % 12) + "-" + std::to_string(1 + g() % 28) + "'";
        switch (g() % 11) {
        case 0:
            return {"register citizen",
                    {sql(kNewCitizen),
                     sql("INSERT INTO TP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PorCis) VALUES ({rc}, " + address +
                         ", " + flat + ", " + date + ", Get_New_Stahov_PorCis(" + date + "))"),
                     sql("SELECT sp_RA_Pobyty({rc})")},
                    {"23505"}};
        case 1:
            return {"register foreigner",
                    {forPerson("INSERT INTO Osoby (RC1, RC2, Priezv, Meno, ObcanSR, DatNar) "
                               "VALUES ({rc}, 'Smith', 'John', false, '1980-01-01')",
                               frc1, frc2),
                     forPerson("INSERT INTO cTP (RC1, RC2, IdAdresa) VALUES ({rc}, " + address + ")", frc1, frc2),
                     forPerson("SELECT sp_RA_Pobyty({rc})", frc1, frc2)},
                    {"23505"}};
        case 2:
            return {"foreigner leaves", {forPerson("DELETE FROM cTP WHERE {p}", frc1, frc2)}, {}};
        case 3:
        case 4: {
            // now and then a foreigner: refused when the flags are recomputed
            const bool ofForeigner = g() % 4 == 0;
            return {"temporary residence",
                    {forPerson("INSERT INTO PP (RC1, RC2, IdAdresa, CisByt, DatPrihl, PP_Do) VALUES ({rc}, " +
                                   address + ", " + flat + ", " + date + ", '2030-01-01')",
                               ofForeigner ? frc1 : rc1, ofForeigner ? frc2 : rc2)},
                    {"R2513", "R2523", "23505", "23503"}};
        }
        case 5:
            return {"temporary residence ends", {sql("DELETE FROM PP WHERE {p}")}, {}};
        case 6:
            return {"move within the municipality",
                    {sql("UPDATE TP SET IdAdresa = " + address + ", CisByt = " + flat + " WHERE {p}")},
                    {"R2513"}};
        case 7:
            return {"stay abroad", {sql("INSERT INTO ZP (RC1, RC2, Stat) VALUES ({rc}, 'Rakúsko')")},
                    {"R2522", "23505", "23503"}};
        case 8:
            return {"stay abroad ends", {sql("DELETE FROM ZP WHERE {p}")}, {}};
        case 9:
            // a departure: archived with the year's next number, then removed,
            // the person locked first as a procedure would
            return {"departure",
                    {sql("SELECT system.lock_person({rc})"),
                     sql("INSERT INTO VyradTP (RC1, RC2, Priezv, Meno, DatNar, TP_DatPrihl, TP_DatSkonc, "
                         "PorCis_Prist, PorCis_Odst) "
                         "SELECT o.RC1, o.RC2, o.Priezv, o.Meno, o.DatNar, t.DatPrihl, " + date + ", t.PorCis, "
                         "Get_New_Stahov_PorCis(" + date + ") FROM Osoby o JOIN TP t USING (RC1, RC2) "
                         "WHERE o.RC1 = '" + rc1 + "' AND o.RC2 = '" + rc2 + "' AND t.DatPrihl <= " + date),
                     sql("DELETE FROM ZP WHERE {p}"), sql("DELETE FROM TP WHERE {p}")},
                    {"23505"}};
        default:
            return {"new address",
                    {"INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice) VALUES ('999999', '0001', " +
                     std::to_string(1000 * (client + 1) + k) + ", '0001')"},
                    {}};
        }
    };

    std::mutex m;
    std::map<std::string, int> outcomes;  // "kind: state" -> how often
    std::vector<std::string> unexpected;
    std::vector<std::thread> clients;
    for (int client = 0; client < kClients; ++client) {
        clients.emplace_back([&, client] {
            try {
                db::Connection c = cluster().admin(dict);
                std::mt19937 g(7919u * static_cast<unsigned>(client + 1));
                for (int k = 0; k < kOperations; ++k) {
                    const Operation op = pick(g, client, k);
                    const std::string state = stateOf([&] {
                        if (op.statements.size() == 1) return void(c.execute(op.statements[0]));
                        c.execute("BEGIN");
                        for (const std::string& s : op.statements) c.execute(s);
                        c.execute("COMMIT");
                    });
                    if (!state.empty()) c.execute("ROLLBACK");
                    const std::lock_guard<std::mutex> lock(m);
                    ++outcomes[op.kind + ": " + (state.empty() ? "done" : state)];
                    if (!state.empty() && !op.refusals.count(state))
                        unexpected.push_back(op.kind + " refused with " + state);
                }
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> lock(m);
                unexpected.push_back(std::string("client stopped: ") + e.what());
            }
        });
    }
    for (std::thread& t : clients) t.join();

    std::string summary;
    for (const auto& [what, count] : outcomes) summary += what + " " + std::to_string(count) + "\n";
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected) << "\n" << summary;

    db::Connection c = cluster().admin(dict);
    EXPECT_EQ(brokenPersons(c), "") << summary;
    EXPECT_EQ(c.execute("SELECT count(*) FROM Adresy WHERE CisDomu >= 1000").text(0, 0),
              std::to_string(outcomes["new address: done"]));
    EXPECT_EQ(c.execute("SELECT max(IdAdresa) FROM Adresy").text(0, 0),
              std::to_string(10 + outcomes["new address: done"]))
        << "numbered without gaps";
    const db::Result shared = c.execute(R"sql(
        SELECT string_agg(format('%s/%s', y, n), ', ')
          FROM (SELECT y, n FROM (SELECT extract(year FROM DatPrihl) AS y, PorCis AS n FROM TP
                                  UNION ALL SELECT extract(year FROM TP_DatPrihl), PorCis_Prist FROM VyradTP
                                  UNION ALL SELECT extract(year FROM TP_DatSkonc), PorCis_Odst FROM VyradTP) a
                 WHERE n IS NOT NULL GROUP BY y, n HAVING count(*) > 1) d
    )sql");
    EXPECT_EQ(shared.value(0, 0).value_or(""), "") << "sequence numbers given twice";
}
