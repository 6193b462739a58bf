#pragma once
// The register's tables in the orders its rules fix, kept together so that a
// new table is added everywhere at once.

#include <array>

namespace robyv {

// Parents before their children: the order in which the old tables are
// reindexed and copied into a new database.
inline constexpr std::array<const char*, 17> kTransferTables{
    "CastiObc", "Ulice", "OcU", "Adresy", "Budovy", "Okrsky", "Okr_Def", "Osoby", "TP",
    "PP",       "ZP",    "cTP", "VPreukaz", "VyradUM", "VyradTP", "VyradPP", "VyradZP"};

// Children before their parents: every table of a population database, in
// the order in which it is emptied. PSD is the one table that is not copied.
inline constexpr std::array<const char*, 18> kEmptyingTables{
    "PSD",     "VyradZP", "VyradUM", "VyradTP", "VyradPP", "VPreukaz", "Okr_Def", "Okrsky",   "cTP",
    "ZP",      "PP",      "Budovy",  "TP",      "Adresy",  "Ulice",    "CastiObc", "OcU",     "Osoby"};

// The tables of the code-list database, in the code lists' own spelling.
inline constexpr std::array<const char*, 16> kCodeListTables{
    "PSC_OBCE", "IdO_BaKe", "Kraje", "Obce",      "Oblasti",  "Okresy",  "StOkresy", "UzObv",
    "VelkObce", "POSTY",    "IdObcPSC", "KatUz", "PSC_ULICE", "StatyOSN", "cis0056",  "skoly"};

}  // namespace robyv
