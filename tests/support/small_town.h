#pragma once
// The smallest town that the events need, shared by the tests that drive
// several desks at once.

#include "db/connection.h"

#include <string>

namespace robyv::test {

// Municipality 999999 with one part ("Stred"), one street ("Hlavná") and the
// houses 1..houses on it, whose address ids are 1..houses in a fresh database.
inline void MakeSmallTown(db::Connection& admin, int houses) {
    admin.execute("INSERT INTO OcU (KodObce) VALUES ('999999')");
    admin.execute("INSERT INTO CastiObc (IdCObce, NazCObce) VALUES ('0001', 'Stred')");
    admin.execute("INSERT INTO Ulice (IdUlica, NazUlica, IdCObce) VALUES ('0001', 'Hlavná', '0001')");
    admin.execute("INSERT INTO Adresy (IdObce, IdCObce, CisDomu, IdUlice) "
                  "SELECT '999999', '0001', g, '0001' FROM generate_series(1, $1::int) g",
                  {std::to_string(houses)});
}

}  // namespace robyv::test
