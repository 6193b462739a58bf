// The whole reinstallation of a version-1.2 installation: each organisation's
// dictionary is copied, upgraded to 1.3 and filled with the old rows.

#include "cluster.h"
#include "db/connection.h"
#include "log_text.h"
#include "recording_observer.h"
#include "run.h"
#include "installation12.h"
#include "version12.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace robyv;
using namespace robyv::reinstall;

namespace {

test::TestCluster& cluster() { return test::TestCluster::instance(); }

// The lines of one organisation's block, without its rulers and heading.
std::vector<std::string> block(const std::vector<std::string>& lines, const std::string& code) {
    const auto head = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind("ORGANIZÁCIA : [" + code + "]", 0) == 0;
    });
    std::vector<std::string> out;
    if (head == lines.end()) return out;
    for (auto it = head + 2; it != lines.end() && *it != kRuler; ++it) out.push_back(*it);
    return out;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Entries of two catalog snapshots that differ. The dictionary's properties
// are left out: a copied dictionary has its own (the version is checked apart).
std::vector<std::string> differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
    std::vector<std::string> out;
    for (const auto& [k, v] : a)
        if (k != "dictionary" && (!b.contains(k) || b.at(k) != v)) out.push_back(k);
    for (const auto& [k, v] : b)
        if (!a.contains(k)) out.push_back(k);
    return out;
}

// OcU's columns of 1.2 that the transfer copies (Udrzba it sets, as the four new ones)
constexpr const char* kOcuColumnsOf12 =
    "KodObce, vObci, Starosta, Vybavuje, AdresaOK, IdAdresa, OkrskyDef, Obyv512_Od, Mensiny, NazovMen, vObciMen, "
    "BytCislo, Version_Major, Version_Minor";

}  // namespace

TEST(ReinstallFromVersion12, CopiesUpgradesAndFillsEveryOrganisation) {
    test::Installation12 inst;
    const fs::path old301 = inst.old("301", 300);
    const fs::path old302 = inst.old("302", 150);
    // made to fail halfway through its upgrade
    const fs::path old303 = inst.old("303", 100);
    cluster().admin(old303).execute("DROP TRIGGER tr_RA_VyradTP_InsteadOfUpdate ON VyradTP");
    std::ofstream(inst.data / kOrganisationsFile)
        << "301;00300301;Obec Prvá\n302;00300302;Obec Druhá\n303;00300303;Obec Tretia\n";

    db::Connection reference = cluster().admin(cluster().populationCopy(cluster().freshFolder("created-13")));
    const auto created = test::CatalogSnapshot(reference);
    const auto createdRights = test::AclSnapshot(reference);

    test::RecordingObserver ui;
    const test::DumpOnFailure dump(ui);
    {
        ReinstallTool tool(inst.context());
        const RunReport report = tool.reinstall(ui, /*askFirst=*/false);
        ASSERT_EQ(report.organisations.size(), 3u);
        EXPECT_TRUE(report.organisations[0].completed);
        EXPECT_TRUE(report.organisations[1].completed);
        EXPECT_FALSE(report.organisations[2].completed);
    }

    for (const auto& [code, old] : {std::pair{"301", old301}, std::pair{"302", old302}}) {
        SCOPED_TRACE(code);
        const std::vector<std::string> lines = block(ui.lines, code);
        EXPECT_TRUE(hasLine(lines, "Zmena štruktúry a verzie databázy RObyv na v1.3...[OK]"));
        EXPECT_TRUE(hasLine(lines, "Kontrola čísla verzie DB " + inst.fresh(code).string() + "...(v1.3)...[OK]"));

        db::Connection n = cluster().admin(inst.fresh(code));
        db::Connection o = cluster().admin(old);
        EXPECT_EQ(n.version().minor, 3);
        EXPECT_EQ(differences(test::CatalogSnapshot(n), created), std::vector<std::string>{});
        EXPECT_EQ(differences(test::AclSnapshot(n), createdRights), std::vector<std::string>{});
        // every copied table holds the old rows, compared by content
        auto rows = test::TableContents(n, kOcuColumnsOf12);
        EXPECT_EQ(rows.erase("psd"), 1u);
        EXPECT_EQ(rows, test::TableContents(o, kOcuColumnsOf12));
        EXPECT_EQ(n.execute("SELECT bool_and(SkoCis AND SkoCudzB AND Udrzba AND SkoNazT = 0 AND Obyv512Deti_Od = '2016') "
                            "FROM OcU").text(0, 0),
                  "t");
    }

    // 303: the failure is its own; its new database stays the 1.2 copy it was
    const std::vector<std::string> b303 = block(ui.lines, "303");
    const auto upgradeLine = std::find_if(b303.begin(), b303.end(), [](const std::string& l) {
        return l.rfind("Zmena štruktúry a verzie databázy RObyv na v1.3...", 0) == 0;
    });
    ASSERT_NE(upgradeLine, b303.end());
    EXPECT_EQ(upgradeLine->find("[OK]"), std::string::npos);
    EXPECT_EQ(upgradeLine + 1, b303.end()) << "nothing after the failed upgrade";
    {
        db::Connection n = cluster().admin(inst.fresh("303"));
        db::Connection o = cluster().admin(old303);
        EXPECT_EQ(n.version().minor, 2);
        EXPECT_EQ(differences(test::CatalogSnapshot(n), test::CatalogSnapshot(o)), std::vector<std::string>{});
        EXPECT_EQ(n.execute("SELECT count(*) FROM Osoby").text(0, 0), "0");
    }

    // a second run stops at the persons already copied
    ui.lines.clear();
    {
        ReinstallTool tool(inst.context());
        const RunReport again = tool.reinstall(ui, false);
        ASSERT_EQ(again.organisations.size(), 3u);
        for (const auto& o : again.organisations) EXPECT_FALSE(o.completed) << o.organisation.code;
    }
    EXPECT_TRUE(hasLine(block(ui.lines, "301"),
                        "Kontrola tabuľky Osoby...Reinštalácia prerušená, tabuľka Osoby.adt nie je prázdna !"));

    // emptied, the next run goes through again
    ui.lines.clear();
    {
        ReinstallTool tool(inst.context());
        tool.empty(ui);
        const RunReport third = tool.reinstall(ui, false);
        ASSERT_EQ(third.organisations.size(), 3u);
        EXPECT_TRUE(third.organisations[0].completed);
        EXPECT_TRUE(third.organisations[1].completed);
    }
    db::Connection n301 = cluster().admin(inst.fresh("301"));
    db::Connection o301 = cluster().admin(old301);
    auto rows = test::TableContents(n301, kOcuColumnsOf12);
    rows.erase("psd");
    EXPECT_EQ(rows, test::TableContents(o301, kOcuColumnsOf12));
}
