#include "dictionary.h"

#include "../text.h"
#include "errors.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace fs = std::filesystem;

namespace robyv::db {

DictionaryFile DictionaryFile::read(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw DbError(kNoDictionary, 0, "Definičný súbor databázy " + path.string() + " nenájdený");
    DictionaryFile f;
    try {
        const IniFile ini(path);
        f.database = Trim(ini.value("Dictionary", "Database", ""));
        f.server = ini.value("Dictionary", "Server", "0") == "1" ? ServerKind::Remote : ServerKind::Local;
        f.created = ini.value("Dictionary", "Created", "");
    } catch (const ConfigError&) {
        f.database.clear();
    }
    if (f.database.empty() || f.database.size() > 63)
        throw DbError(kNoDictionary, 0, "Definičný súbor databázy " + path.string() + " je poškodený");
    return f;
}

void DictionaryFile::write(const fs::path& path) const {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "; robyv dictionary: the database that holds this dictionary\n"
            << "[Dictionary]\n"
            << "Format=" << kFormat << "\n"
            << "Database=" << database << "\n"
            << "Server=" << static_cast<int>(server) << "\n"
            << "Created=" << created << "\n";
        out.close();
        if (!out) throw FileError("Definičný súbor databázy " + path.string() + " sa nedá zapísať");
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw FileError("Definičný súbor databázy " + path.string() + " sa nedá zapísať");
    }
}

bool DictionaryExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string DatabaseNameStem(const fs::path& path) {
    const fs::path abs = fs::absolute(path);
    std::string base = AsciiLower(abs.parent_path().filename().string() + "_" + abs.stem().string());
    std::string clean;
    for (char c : base) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (ok)
            clean += c;
        else if (!clean.empty() && clean.back() != '_')
            clean += '_';
    }
    while (!clean.empty() && clean.back() == '_') clean.pop_back();
    if (clean.empty() || (clean[0] >= '0' && clean[0] <= '9')) clean = "d_" + clean;
    clean.resize(std::min<size_t>(clean.size(), 40));
    return clean;
}

std::string DatabaseNameFor(const fs::path& path) {
    const fs::path abs = fs::absolute(path);
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    const size_t h = std::hash<std::string>{}(abs.string() + "#" + std::to_string(now));
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%08zx", h & 0xffffffffu);
    return DatabaseNameStem(abs) + suffix;
}

fs::path ResolveDictionaryPath(const std::string& path, const fs::path& relativeTo) {
    std::string p = CutAtSemicolon(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    const fs::path given(p);
    return (given.is_absolute() ? given : relativeTo / given).lexically_normal();
}

}  // namespace robyv::db
