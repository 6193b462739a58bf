// The register as its clients meet it when several desks work at once: a new
// person registered by two desks, waits that give up, several persons locked
// in one order. Two sessions driven step by step; the second statement is sent
// without waiting so that the test sees it wait for the first session.

#include "cluster.h"
#include "pending.h"
#include "small_town.h"
#include "test_util.h"
#include "db/errors.h"
#include "error.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace robyv;
using namespace std::chrono_literals;

namespace {

using test::Pending;

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// A population database with one part, one street and addresses 1..4, and
// Ján (700101/0001) and Eva (750202/0002) with permanent residences.
fs::path municipality(const std::string& name) {
    const fs::path dict = cluster().populationCopy(cluster().freshFolder(name));
    db::Connection admin = cluster().admin(dict);
    test::MakeSmallTown(admin, 4);
    admin.runScript(R"sql(
        UPDATE OcU SET IdAdresa = 1;
        INSERT INTO Osoby (RC1, RC2, Priezv, Meno, DatNar, ObcanSR)
        VALUES ('700101', '0001', 'Novák', 'Ján', '1970-01-01', true),
               ('750202', '0002', 'Nová', 'Eva', '1975-02-02', true);
        INSERT INTO TP (RC1, RC2, IdAdresa, DatPrihl)
        VALUES ('700101', '0001', 1, '1990-01-01'), ('750202', '0002', 2, '1995-01-01');
        SELECT sp_RA_Pobyty('700101', '0001'), sp_RA_Pobyty('750202', '0002');
    )sql");
    return dict;
}

// "SELECT * FROM name(...)" with the named inputs given (SQL literals) and
// null for every other one, in the procedure's own order.
std::string callOf(db::Connection& c, const std::string& procedure, const std::map<std::string, std::string>& given) {
    const db::Result r = c.execute(
        "SELECT a.name FROM pg_proc p, unnest(p.proargnames) WITH ORDINALITY a(name, n) "
        " WHERE p.pronamespace = 'public'::regnamespace AND p.proname = lower($1) ORDER BY a.n",
        {procedure});
    if (r.rows() == 0) throw std::runtime_error("no procedure " + procedure);
    std::string args;
    for (int i = 0; i < r.rows(); ++i) {
        const std::string name(r.text(i, 0));
        const auto it = std::find_if(given.begin(), given.end(), [&](const auto& g) {
            std::string key = g.first;
            for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return key == name;
        });
        args += (i ? ", " : "") + (it == given.end() ? std::string("NULL") : it->second);
    }
    return "SELECT * FROM " + procedure + "(" + args + ")";
}

// The failure of f as (SQLSTATE, message, native code); empty state on success.
struct Failure {
    std::string state, message;
    int native = 0;
};
Failure failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return {e.sqlState(), e.what(), e.nativeCode()};
    }
    return {};
}

// The person and its residences as text, without the birth number, so that
// two persons written alike compare equal.
std::string personAsWritten(db::Connection& c, const std::string& rc1) {
    return std::string(c.execute(R"sql(
        SELECT concat_ws(' | ',
            (SELECT (to_jsonb(o) - 'rc1' - 'rc2' - 'datzmeny')::text FROM Osoby o WHERE o.RC1 = $1),
            (SELECT (to_jsonb(t) - 'rc1' - 'rc2' - 'datzmeny')::text FROM TP t WHERE t.RC1 = $1),
            (SELECT (to_jsonb(p) - 'rc1' - 'rc2' - 'datzmeny')::text FROM PP p WHERE p.RC1 = $1),
            (SELECT (to_jsonb(x) - 'rc1' - 'rc2' - 'datzmeny')::text FROM cTP x WHERE x.RC1 = $1),
            (SELECT count(*)::text FROM Osoby o WHERE o.RC1 = $1))
    )sql", {rc1}).text(0, 0));
}

// A clerk who writes (in Power), made by Admin in this database.
struct Clerk {
    std::string name, password;
};
Clerk makeClerk(const fs::path& dict) {
    const Clerk c{test::UniqueName("desk"), "Pw-desk-" + std::to_string(getpid())};
    cluster().admin(dict).execute("SELECT sp_CreateNewUser($1, $2, true, false, false)", {c.name, c.password});
    return c;
}
db::Connection login(const fs::path& dict, const Clerk& c) {
    return db::Connection::openDictionary(cluster().local(), dict, c.name, c.password);
}

}  // namespace

// Two desks register the same new person at once: the second waits for the
// first and then finds the person, as it would one after the other, instead
// of failing on the person's key.
TEST(Clients, TwoDesksRegisteringOneNewPersonEndAsOneAfterTheOther) {
    struct Case {
        std::string procedure;
        std::map<std::string, std::string> residence;  // the residence's own inputs
    };
    const std::vector<Case> cases{
        {"sp_RA_TP", {{"p_IdAdresa", "3"}, {"p_DatPrihl", "'2024-03-01'"}, {"p_TP_Bez", "false"}}},
        {"sp_RA_PP", {{"p_IdAdresa", "3"}, {"p_DatPrihl", "'2024-03-01'"}, {"p_PP_Do", "'2025-03-01'"}}},
        {"sp_RA_cTP", {{"p_IdAdresa", "3"}, {"p_DatPrihl", "'2024-03-01'"}, {"p_StatObc", "'Rakúsko'"}, {"p_ObcanSR", "false"}}},
    };
    const fs::path dict = municipality("new-person-race");
    db::Connection a = cluster().admin(dict), b = cluster().admin(dict), observer = cluster().admin(dict);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        // the race on one number, the two calls one after the other on another
        const std::string raced = "80010" + std::to_string(++n), sequential = "81010" + std::to_string(n);
        const auto call = [&](const std::string& rc1, const std::string& meno) {
            std::map<std::string, std::string> in = c.residence;
            in.insert({{"p_RC1", "'" + rc1 + "'"}, {"p_RC2", "'1234'"}, {"p_RC1_Orig", "'" + rc1 + "'"},
                       {"p_RC2_Orig", "'1234'"}, {"p_Priezv", "'Nový'"}, {"p_Meno", "'" + meno + "'"},
                       {"p_DatNar", "'1980-01-01'"}, {"p_ObcanSR", "true"}, {"p_Trest", "0"}});
            return callOf(observer, c.procedure, in);
        };

        a.execute("BEGIN");
        a.execute(call(raced, "Prvý"));
        Pending second(b, call(raced, "Druhý"));
        ASSERT_TRUE(second.waits(observer));
        a.execute("COMMIT");
        const auto [state, message] = second.outcome();
        EXPECT_EQ(state, "") << message;

        observer.execute(call(sequential, "Prvý"));
        EXPECT_EQ(failureOf([&] { observer.execute(call(sequential, "Druhý")); }).state, "");

        const std::string written = personAsWritten(observer, raced);
        EXPECT_NE(written.find("Druhý"), std::string::npos) << written;
        EXPECT_EQ(written, personAsWritten(observer, sequential));
    }
    EXPECT_EQ(observer.execute("SELECT count(*) FROM Osoby").text(0, 0), "8");
}

// A birth and a registration of the same new number meet at the number: the
// birth that comes second is refused with its own code.
TEST(Clients, ARegistrationAndABirthOfOneNumberTakeTurns) {
    const fs::path dict = municipality("birth-and-registration");
    db::Connection a = cluster().admin(dict), b = cluster().admin(dict), observer = cluster().admin(dict);
    a.execute("BEGIN");
    a.execute(callOf(observer, "sp_RA_TP",
                     {{"p_RC1", "'240301'"}, {"p_RC2", "'1234'"}, {"p_Priezv", "'Nový'"}, {"p_Meno", "'Peter'"},
                      {"p_ObcanSR", "true"}, {"p_Trest", "0"}, {"p_IdAdresa", "3"}, {"p_TP_Bez", "false"},
                      {"p_DatPrihl", "'2024-03-05'"}}));
    Pending birth(b, callOf(observer, "sp_RA_Narodenie",
                            {{"p_RC1", "'240301'"}, {"p_RC2", "'1234'"}, {"p_Priezv", "'Nový'"},
                             {"p_Meno", "'Peter'"}, {"p_DatNar", "'2024-03-01'"}, {"p_IdAdresa", "3"},
                             {"p_TP_Bez", "false"}, {"p_DatPrihl", "'2024-03-05'"}}));
    ASSERT_TRUE(birth.waits(observer));
    a.execute("COMMIT");
    EXPECT_EQ(birth.outcome().first, "R2511");
}

// Every login but the administrator's waits for another desk's lock only so
// long and leaves an idle transaction only so long; the register's waits that
// give up are its refusal 2601 naming the person, the others map to 2601 on
// the client side.
TEST(Clients, AWaitForAnotherDeskGivesUpWithTheRegistersRefusal) {
    const fs::path dict = municipality("bounded-waits");
    const Clerk clerk = makeClerk(dict);
    db::Connection a = login(dict, clerk), b = login(dict, clerk);
    db::Connection admin = cluster().admin(dict);

    EXPECT_EQ(b.execute("SHOW lock_timeout").text(0, 0), "10s");
    EXPECT_EQ(b.execute("SHOW idle_in_transaction_session_timeout").text(0, 0), "5min");
    EXPECT_EQ(admin.execute("SHOW lock_timeout").text(0, 0), "0");
    EXPECT_EQ(admin.execute("SHOW idle_in_transaction_session_timeout").text(0, 0), "0");
    // the code lists' database, where the link's sessions run, keeps open
    // transactions as long as the statement that opened them
    EXPECT_EQ(admin.execute("SELECT count(*) FROM pg_db_role_setting s JOIN pg_database d ON d.oid = s.setdatabase "
                            " WHERE d.datname = (SELECT o.option_value FROM pg_foreign_server f, "
                            "   pg_options_to_table(f.srvoptions) o WHERE f.srvname = 'linktostatcis' "
                            "   AND o.option_name = 'dbname') "
                            "   AND array_to_string(s.setconfig, ',') LIKE '%idle_in_transaction%'").text(0, 0),
              "0");

    struct Case {
        std::string name, holder, waiter, state;
        int native;
    };
    const std::string jan = "'700101', '0001'";
    const std::vector<Case> cases{
        {"person held by a procedure's lock", "SELECT system.lock_person(" + jan + ")",
         "SELECT * FROM sp_RA_ZrusenieTP(" + jan + ", '2024-01-01')", "R2601", 2601},
        {"person's row written directly", "UPDATE Osoby SET Meno = 'Jano' WHERE RC1 = '700101'",
         "SELECT system.lock_person(" + jan + ")", "R2601", 2601},
        {"residence written directly", "UPDATE TP SET CisByt = '1' WHERE RC1 = '700101'",
         "SELECT system.lock_persons(ARRAY['750202', '700101'], ARRAY['0002', '0001'])", "R2601", 2601},
        {"new number held by a registration", "SELECT system.lock_person('990909', '9999')",
         "SELECT system.lock_person('990909', '9999')", "R2601", 2601},
        {"a client's own statement on a held row", "SELECT system.lock_person(" + jan + ")",
         "UPDATE TP SET CisByt = '2' WHERE RC1 = '700101'", "55P03", 2601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.execute("BEGIN");
        a.execute(c.holder);
        // the bound itself is the behaviour: short here, so that the test does not sit out ten seconds
        b.execute("SET lock_timeout = '300ms'");
        const Failure f = failureOf([&] { b.execute(c.waiter); });
        a.execute("ROLLBACK");
        EXPECT_EQ(f.state, c.state) << f.message;
        EXPECT_EQ(f.native, c.native);
        if (c.state == "R2601") {
            const std::string who = c.name.find("new number") != std::string::npos ? "990909/9999" : "700101/0001";
            EXPECT_NE(f.message.find("Osobu s rodným číslom " + who + " práve spracúva iné pracovisko"),
                      std::string::npos)
                << f.message;
        }
    }
    // nothing held: the same calls go through at once
    EXPECT_EQ(failureOf([&] { b.execute("SELECT system.lock_person('700101', '0001')"); }).state, "");
}

// Two transactions that write the same two persons in opposite orders take
// them in one order through system.lock_persons: the second waits for the
// first before it holds either, so the first finishes its writes.
TEST(Clients, TwoPersonsLockedInAnyOrderNeverDeadlock) {
    const fs::path dict = municipality("two-persons");
    db::Connection a = cluster().admin(dict), b = cluster().admin(dict), observer = cluster().admin(dict);
    const auto marry = [](const std::string& rc1, const std::string& rc2, const std::string& spouse1,
                          const std::string& spouse2) {
        return "SELECT * FROM sp_RA_Sobas_Rozvod('" + rc1 + "', '" + rc2 + "', 'Nový', 'X', NULL, NULL, NULL, '2', "
               "'2024-06-01', '" + spouse1 + "', '" + spouse2 + "', NULL, NULL, NULL, NULL, NULL)";
    };

    a.execute("BEGIN");
    EXPECT_EQ(a.execute("SELECT system.lock_persons(ARRAY['700101', '750202'], ARRAY['0001', '0002'])").text(0, 0),
              "2");
    b.execute("BEGIN");
    Pending other(b, "SELECT system.lock_persons(ARRAY['750202', '700101'], ARRAY['0002', '0001'])");
    ASSERT_TRUE(other.waits(observer));
    // the second transaction holds neither person: the first writes both
    EXPECT_EQ(failureOf([&] { a.execute(marry("750202", "0002", "700101", "0001")); }).state, "");
    EXPECT_EQ(failureOf([&] { a.execute(marry("700101", "0001", "750202", "0002")); }).state, "");
    a.execute("COMMIT");
    EXPECT_EQ(other.outcome().first, "");
    EXPECT_EQ(failureOf([&] { b.execute(marry("700101", "0001", "750202", "0002")); }).state, "");
    b.execute("COMMIT");
    EXPECT_EQ(observer.execute("SELECT string_agg(ManzRC1, ',' ORDER BY RC1) FROM Osoby").text(0, 0),
              "750202,700101");

    // persons not in the register, nulls and repeats count for nothing
    EXPECT_EQ(a.execute("SELECT system.lock_persons(ARRAY['700101', NULL, '700101', '123456'], "
                        "ARRAY['0001', '0001', '0001', '0000'])").text(0, 0),
              "1");
    const Failure uneven = failureOf([&] { a.execute("SELECT system.lock_persons(ARRAY['700101'], ARRAY[]::char(4)[])"); });
    EXPECT_EQ(uneven.state, "22023");
}

// A renumbering (the person's old and new numbers) and a second desk working
// the other way round take the two numbers in one order.
TEST(Clients, ARenumberingAndTheReverseRenumberingTakeTurns) {
    const fs::path dict = municipality("renumbering");
    db::Connection a = cluster().admin(dict), b = cluster().admin(dict), observer = cluster().admin(dict);
    const auto renumber = [&](const std::string& from1, const std::string& from2, const std::string& to1,
                              const std::string& to2) {
        return callOf(observer, "sp_RA_TP",
                      {{"p_RC1", "'" + to1 + "'"}, {"p_RC2", "'" + to2 + "'"}, {"p_RC1_Orig", "'" + from1 + "'"},
                       {"p_RC2_Orig", "'" + from2 + "'"}, {"p_Priezv", "'Nová'"}, {"p_Meno", "'Eva'"},
                       {"p_ObcanSR", "true"}, {"p_Trest", "0"}, {"p_IdAdresa", "2"}, {"p_TP_Bez", "false"},
                       {"p_DatPrihl", "'1995-01-01'"}});
    };
    a.execute("BEGIN");
    a.execute(renumber("750202", "0002", "750202", "0003"));
    Pending back(b, renumber("750202", "0003", "750202", "0002"));
    ASSERT_TRUE(back.waits(observer));
    a.execute("COMMIT");
    const auto [state, message] = back.outcome();
    EXPECT_EQ(state, "") << message;
    EXPECT_EQ(observer.execute("SELECT string_agg(RC2, ',') FROM TP WHERE RC1 = '750202'").text(0, 0), "0002");
}

// A disabled user who gives the right password hears that it is disabled
// (2604), not that the server is full; with a wrong one, nothing more than
// anybody else.
TEST(Clients, ADisabledUserIsToldSoAtLogin) {
    const fs::path dict = municipality("disabled-login");
    const Clerk clerk = makeClerk(dict);
    cluster().admin(dict).execute("SELECT sp_UpdateUser($1, true, false, true)", {clerk.name});
    try {
        login(dict, clerk);
        FAIL() << "a disabled user logged in";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlState(), "R2604");
        EXPECT_EQ(e.clientCode(), 7113);
        EXPECT_NE(std::string(e.what()).find("Prihlásenie používateľa " + clerk.name + " zakázal správca"),
                  std::string::npos)
            << e.what();
    }
    try {
        login(dict, {clerk.name, "wrong"});
        FAIL() << "a wrong password logged in";
    } catch (const DbError& e) {
        EXPECT_EQ(e.sqlState(), "28P01");
        EXPECT_EQ(e.clientCode(), 7078);
    }
    cluster().admin(dict).execute("SELECT sp_UpdateUser($1, true, false, false)", {clerk.name});
    EXPECT_TRUE(login(dict, clerk).isOpen());
}

// The register's administrators see who is locked by wrong passwords, which
// v_Users cannot show; nobody else reads it.
TEST(Clients, AdminSeesLockedAccountsBesideTheUsers) {
    const fs::path dict = municipality("locked-list");
    const Clerk locked = makeClerk(dict), fine = makeClerk(dict);
    for (int i = 0; i < 5; ++i) EXPECT_THROW(login(dict, {locked.name, "wrong"}), DbError);
    EXPECT_THROW(login(dict, {fine.name, "wrong"}), DbError);

    db::Connection admin =
        db::Connection::openDictionary(cluster().local(), dict, "Admin", cluster().secrets().adminInitialPassword);
    const std::string sql =
        "SELECT locked::text || ' ' || failed_logins || ' ' || logins_disabled::text FROM system.v_users_lockout "
        "WHERE name = $1";
    EXPECT_EQ(admin.execute(sql, {locked.name}).text(0, 0), "true 5 false");
    EXPECT_EQ(admin.execute(sql, {fine.name}).text(0, 0), "false 1 false");
    // v_Users keeps its columns and still says enabled
    EXPECT_EQ(admin.execute("SELECT logins_disabled::text FROM v_Users WHERE name = $1", {locked.name}).text(0, 0),
              "false");
    // only this database's users
    EXPECT_EQ(admin.execute("SELECT count(*) FROM system.v_users_lockout WHERE name NOT IN "
                            "(SELECT name FROM v_Users)").text(0, 0),
              "0");

    admin.execute("SELECT sp_UpdateUser($1, true, false, false)", {locked.name});
    EXPECT_EQ(admin.execute(sql, {locked.name}).text(0, 0), "false 0 false");

    db::Connection desk = login(dict, fine);
    EXPECT_EQ(failureOf([&] { desk.execute("SELECT * FROM system.v_users_lockout"); }).state, "42501");
}

// A text input longer than its column is refused naming that input, from
// whichever procedure the client called and however deep the write is.
TEST(Clients, ATooLongInputIsRefusedNamingIt) {
    const fs::path dict = municipality("clients-long");
    const Clerk clerk = makeClerk(dict);
    db::Connection desk = login(dict, clerk);
    const std::string name37 = "'" + std::string(37, 'x') + "'";
    struct Case {
        std::string procedure;
        std::map<std::string, std::string> given;
        std::string input;  // empty: accepted
        int length = 0;
    };
    const std::vector<Case> cases = {
        // the person's write is a step inside the registration
        {"sp_RA_TP", {{"p_RC1", "'700101'"}, {"p_RC2", "'0001'"}, {"p_RC1_Orig", "'700101'"}, {"p_RC2_Orig", "'0001'"},
                      {"p_Priezv", "'Novák'"}, {"p_Rodeny", name37}, {"p_IdAdresa", "1"}, {"p_DatPrihl", "'2024-01-01'"}},
         "p_rodeny", 36},
        // the removal row is written by a building block the event calls
        {"sp_RA_OdhlasenieTP", {{"p_RC1", "'700101'"}, {"p_RC2", "'0001'"}, {"p_NvTP_Obec", "'Nitra'"},
                                {"p_NvTP_Ulica", "'" + std::string(31, 'u') + "'"}, {"p_DatSkonc", "'2024-05-01'"}},
         "p_nvtp_ulica", 30},
        {"sp_RA_Umrtie", {{"p_RC1", "'750202'"}, {"p_RC2", "'0002'"}, {"p_DatUmr", "'2024-03-01'"},
                          {"p_MiestoUmr", "'" + std::string(51, 'm') + "'"}},
         "p_miestoumr", 50},
        {"sp_RA_cTP", {{"p_RC1", "'800101'"}, {"p_RC2", "'0003'"}, {"p_Priezv", "'Smith'"}, {"p_Meno", "'John'"},
                       {"p_DatNar", "'1980-01-01'"}, {"p_IdAdresa", "3"}, {"p_PrveVolbyEP", "'20245'"}},
         "p_prvevolbyep", 4},
        // blanks past the length are not text: char(n) drops them
        {"sp_RA_Umrtie", {{"p_RC1", "'750202'"}, {"p_RC2", "'0002'"}, {"p_DatUmr", "'2024-03-01'"},
                          {"p_MiestoUmr", "'Nitra" + std::string(60, ' ') + "'"}},
         "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure + " " + c.input);
        db::Transaction t(desk);
        const Failure f = failureOf([&] { desk.execute(callOf(desk, c.procedure, c.given)); });
        if (c.input.empty()) {
            EXPECT_EQ(f.state, "") << f.message;
            continue;
        }
        EXPECT_EQ(f.state, db::sqlstate::kInputTooLong) << f.message;
        EXPECT_EQ(f.message, "Údaj " + c.input + " je dlhší ako " + std::to_string(c.length) + " znakov");
    }
}

// Two tools opening one database at once: the second waits for the first's
// link login instead of creating it a second time.
TEST(Clients, TwoAdministratorsBindTheirLinkLoginOneAfterTheOther) {
    const fs::path dict = municipality("admin-link-race");
    db::Connection a = cluster().admin(dict);
    db::Connection b = cluster().admin(dict);
    db::Connection observer = cluster().admin(dict);
    const std::string call =
        "SELECT system.bind_admin_link(" +
        std::string(a.execute("SELECT quote_literal($1)", {cluster().secrets().adminPassword}).text(0, 0)) + ")";
    a.execute("DROP USER MAPPING FOR CURRENT_USER SERVER linktostatcis");
    a.execute("BEGIN");
    a.execute(call);
    Pending second(b, call);
    EXPECT_TRUE(second.waits(observer));
    a.execute("COMMIT");
    EXPECT_EQ(second.outcome(), (std::pair<std::string, std::string>{}));
    EXPECT_EQ(observer.execute("SELECT count(*) FROM pg_user_mappings WHERE srvname = 'linktostatcis' "
                               "AND usename = current_user").text(0, 0),
              "1");
}
