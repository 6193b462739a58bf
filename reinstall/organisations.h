#pragma once
// The organisations (municipalities) of an installation, in the order the
// runs take them: the file organizacie.csv in the main data directory, one
// organisation a line as "code;IČO;name" (UTF-8 or Windows-1250); without it,
// the old version directory's subdirectories that hold a dictionary, each
// named by its code, in code order.

#include <filesystem>
#include <string>
#include <vector>

namespace robyv::reinstall {

struct Organisation {
    std::string code;  // names the organisation's database directory
    std::string ico;
    std::string name;
    friend bool operator==(const Organisation&, const Organisation&) = default;
};

inline constexpr const char* kOrganisationsFile = "organizacie.csv";

// dataPath and oldDir as the run uses them (each ending with a separator).
// A malformed line of the file is a CsvError naming the file and the line; a
// code that is not a plain directory name is one as well.
std::vector<Organisation> ReadOrganisations(const std::string& dataPath, const std::string& oldDir);

}  // namespace robyv::reinstall
