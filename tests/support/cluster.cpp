/*
 * Sets up the suite's local PostgreSQL cluster, one per program through a function-local static,
 * either in a new folder under /tmp or in a folder named by ROBYV_TEST_CLUSTER_DIR that later
 * programs reuse. The constructor picks a loopback port, makes a self-signed certificate and
 * writes ads.ini. Then setEnvironment points adsini_path, ROBYV_SERVER_DIR and ROBYV_SECRETS at
 * the folder before startServer runs the server, so the secrets it loads come from the folder's
 * own file. Tests get dictionaries by cloning template databases that makeTemplates builds once
 * with the real creators. The destructor stops the server and removes a folder that is not kept.
 */
#include "cluster.h"

#include "creation.h"
#include "db/dictionary.h"
#include "process.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace robyv::test {

// Binding to port 0 makes the kernel pick an unused port, which getsockname reads back before the
// socket is closed for the server to bind.
int FreeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no free loopback port");
    close(s);
    return ntohs(a.sin_port);
}

namespace {

// As root the server runs as postgres, which must own what it reads.
void giveToServer(const fs::path& p) {
    // Without root the server runs as the caller, who already owns the files, and without a
    // postgres account nothing is changed.
    if (geteuid() != 0) return;
    if (const passwd* pw = getpwnam("postgres")) {
        if (chown(p.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown " + p.string());
    }
}

// Keeps the creators' log in memo so a failed creation can report it; shows no boxes and answers
// yes to every question.
class Silent : public RunObserver {
public:
    std::string memo;
    void logAdd(const std::string& l) override { memo += l + "\n"; }
    void logReplaceLast(const std::string& l) override { logAdd(l); }
    void logAppendLast(const std::string& t) override { logAdd(t); }
    void logClear() override {}
    void logDetail(const std::string& t) override { memo += "server: " + t + "\n"; }
    bool ask(const std::string&) override { return true; }
    void messageBox(BoxKind, const std::string&, const std::string&) override {}
};

// The port that a kept cluster's settings name.
int PortOf(const fs::path& adsIni) {
    std::ifstream in(adsIni);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Port=")) return std::stoi(line.substr(5));
    throw std::runtime_error("no port in " + adsIni.string());
}

}  // namespace

Secrets OfflineSecrets() { return {"offline-admin", "offline-public", "offline-initial"}; }

TestCluster& TestCluster::instance() {
    static TestCluster cluster;
    return cluster;
}

TestCluster::TestCluster() {
    // A cluster named by ROBYV_TEST_CLUSTER_DIR stays after the program and is
    // started again by the next one, with its databases (a benchmark's large
    // register is generated once).
    const char* kept = std::getenv("ROBYV_TEST_CLUSTER_DIR");
    const fs::path ini = (kept && *kept ? fs::path(kept) : fs::path()) / "ini";
    // A kept folder with ads.ini is reused: its file templates holds the two database names
    // makeTemplates wrote, one per line.
    if (kept && *kept && fs::exists(ini / "ads.ini")) {
        dir_ = kept;
        kept_ = true;
        port_ = PortOf(ini / "ads.ini");
        std::ifstream names(dir_ / "templates");
        std::getline(names, codeListTemplate_);
        std::getline(names, populationTemplate_);
        // Counting the existing case folders keeps freshFolder's numbering going: seven folders
        // make the next one start with "8-".
        if (fs::exists(dir_ / "cases"))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_ / "cases")) ++folders_;
        setEnvironment();
        startServer();
        return;
    }
    if (kept && *kept) {
        dir_ = kept;
        kept_ = true;
        fs::create_directories(dir_);
    } else {
        char tmpl[] = "/tmp/robyv-test-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
        dir_ = tmpl;
    }
    // Mode 0711 lets the postgres account pass through the folder to its server directory without
    // listing it.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    port_ = FreeLoopbackPort();
    const fs::path server = dir_ / "server";
    fs::create_directories(server);
    giveToServer(server);

    const fs::path crt = dir_ / "server.crt", key = dir_ / "server.key";
    const auto r = RunProcess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key.string(),
                               "-out", crt.string(), "-days", "2", "-subj", "/CN=localhost"});
    if (r.exitCode != 0) throw std::runtime_error("openssl: " + r.output);
    // PostgreSQL rejects a private key file that group or others can read, hence owner read and
    // write only.
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    giveToServer(crt);
    giveToServer(key);

    // The code under test finds the servers through the same settings as in use.
    fs::create_directories(dir_ / "ini");
    // require encrypts without checking the certificate, which suits a self-signed one.
    std::ofstream(dir_ / "ini" / "ads.ini") << "[Server]\nHost=127.0.0.1\nPort=" << port_ << "\nSSLMode=require\n";
    setEnvironment();
    startServer();
}

void TestCluster::setEnvironment() {
    const fs::path ini = dir_ / "ini";
    setenv("adsini_path", ini.c_str(), 1);
    setenv("ROBYV_SERVER_DIR", (dir_ / "server").c_str(), 1);
    // The tests' own secrets, made at first use as the programs make theirs;
    // every program the tests start finds the same file.
    setenv("ROBYV_SECRETS", (dir_ / "secrets.ini").c_str(), 1);
    // Loaded only after ROBYV_SECRETS is set, so the secrets come from this folder's file.
    secrets_ = Secrets::load();
}

void TestCluster::startServer() const {
    const fs::path crt = dir_ / "server.crt", key = dir_ / "server.key";
    // fsync, synchronous commit and full-page writes are off, which trades crash safety for speed
    // in a throwaway cluster.
    const db::LocalServer srv(dir_ / "server", {{"fsync = off", "synchronous_commit = off", "full_page_writes = off",
                                        "listen_addresses = '127.0.0.1'", "ssl = on",
                                        "ssl_cert_file = '" + crt.string() + "'",
                                        "ssl_key_file = '" + key.string() + "'"},
                                       port_});
    srv.ensureRunning(secrets_.adminPassword);
}

TestCluster::~TestCluster() {
    // A destructor must not throw, so stop failures are swallowed and removal uses the error_code
    // overload.
    try {
        db::LocalServer(dir_ / "server").stop();
    } catch (...) {
    }
    std::error_code ec;
    // ROBYV_KEEP_TEST_CLUSTER keeps even a temporary folder for inspection.
    if (!kept_ && !std::getenv("ROBYV_KEEP_TEST_CLUSTER")) fs::remove_all(dir_, ec);
}

db::Server TestCluster::local() const {
    return db::Server::fromSettings(ServerKind::Local);
}

db::Server TestCluster::remote() const {
    return db::Server::fromSettings(ServerKind::Remote);
}

fs::path TestCluster::freshFolder(const std::string& name) {
    // The rising number keeps folders apart even when two tests ask for the same name.
    const fs::path p = dir_ / "cases" / (std::to_string(++folders_) + "-" + name);
    fs::create_directories(p);
    return p;
}

db::Connection TestCluster::admin(const fs::path& dictionary) const {
    return db::Connection::openDictionary(local(), dictionary, db::kAdminUser, secrets_.adminPassword);
}

void TestCluster::makeTemplates() {
    // Both names are set together, so an empty population name means no templates exist yet.
    if (!populationTemplate_.empty()) return;
    const fs::path folder = freshFolder("templates");
    Silent observer;
    const auto make = [&](const creation::CreatorDefinition& creator, const fs::path& path) {
        if (creation::RunCreation(creator, {path.string(), ServerKind::Local, true}, secrets_, observer) !=
            creation::Outcome::Created)
            throw std::runtime_error("creation of " + path.string() + " failed: " + observer.memo);
        // The template is the database the new dictionary file names; later clones copy it instead
        // of running the creators again.
        return db::DictionaryFile::read(path).database;
    };
    codeListTemplate_ = make(creation::CodeListCreator(), folder / "StatCis.add");
    populationTemplate_ = make(creation::PopulationCreator(), folder / "RObyv" / "RObyv.add");
    // Only a kept cluster records the names, for the next program's constructor to read.
    if (kept_) std::ofstream(dir_ / "templates") << codeListTemplate_ << "\n" << populationTemplate_ << "\n";
}

fs::path TestCluster::cloneDictionary(const std::string& templateDatabase, const fs::path& path) {
    db::Connection folder = db::Connection::openMaintenance(local(), secrets_.adminPassword);
    const std::string name = db::DatabaseNameFor(path);
    // PostgreSQL copies a template only while nobody else is connected to it; the names are quoted
    // because they may hold characters an unquoted name cannot.
    folder.execute("CREATE DATABASE \"" + name + "\" TEMPLATE \"" + templateDatabase + "\"");
    fs::create_directories(path.parent_path());
    // The dictionary file names the cloned database, so opening the path reaches the copy rather
    // than the template.
    db::DictionaryFile{name, ServerKind::Local, "test"}.write(path);
    db::Connection::openDatabase(local(), name, db::kAdminUser, secrets_.adminPassword)
        .execute("SELECT system.apply_database_settings()");
    return path;
}

fs::path TestCluster::codeListCopy(const fs::path& folder) {
    makeTemplates();
    return cloneDictionary(codeListTemplate_, folder / "StatCis.add");
}

fs::path TestCluster::populationCopy(const fs::path& folder) {
    // The code lists are cloned first, so BindLinks finds them in the same folder.
    codeListCopy(folder);
    const fs::path p = cloneDictionary(populationTemplate_, folder / "RObyv" / "RObyv.add");
    db::Connection c = admin(p);
    db::BindLinks(c);  // to this folder's code lists
    return p;
}

}  // namespace robyv::test
