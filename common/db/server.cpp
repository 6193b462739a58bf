#include "server.h"

#include "../process.h"
#include "errors.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace robyv::db {
namespace {

// Owns a file descriptor holding an exclusive flock; the kernel frees it if we die.
class DirectoryLock {
public:
    explicit DirectoryLock(const fs::path& file) : fd_(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0)
            throw DbError(kNoServer, 0, "Zámok servera " + file.string() + " sa nedá získať");
    }
    ~DirectoryLock() {
        if (fd_ >= 0) close(fd_);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_;
};

// PostgreSQL refuses to run as root: as root its programs run as the postgres account.
std::optional<RunAs> serverAccount() {
    if (geteuid() != 0) return std::nullopt;
    const passwd* pw = getpwnam("postgres");
    if (!pw) throw DbError(kNoServer, 0, "Používateľ postgres pre databázový server neexistuje");
    return RunAs{pw->pw_uid, pw->pw_gid};
}

void giveTo(const fs::path& p, const std::optional<RunAs>& account) {
    if (account && chown(p.c_str(), account->uid, account->gid) != 0)
        throw DbError(kNoServer, 0, "Adresár " + p.string() + " sa nedá odovzdať serveru");
}

std::string quoteConf(const std::string& v) {
    std::string out = "'";
    for (char c : v) out += (c == '\'' ? std::string("''") : std::string(1, c));
    return out + "'";
}

void checkRun(const ProcessResult& r, const std::string& what) {
    if (r.exitCode != 0) throw DbError(kNoServer, 0, what + ": " + r.output);
}

}  // namespace

LocalServer::LocalServer(fs::path directory) : LocalServer(std::move(directory), Options{}) {}
LocalServer::LocalServer(fs::path directory, Options options)
    : dir_(fs::absolute(std::move(directory))), options_(std::move(options)), port_(options_.port) {
    if (port_ == 0) {
        std::ifstream recorded(dir_ / "port");
        if (!(recorded >> port_) || port_ <= 0) port_ = 5432;
    }
}

fs::path LocalServer::socketDirectory() const {
    // A Unix socket path has room for 107 bytes; a deep directory gets a short one under /tmp.
    const fs::path own = dir_ / "run";
    const std::string socket = (own / (".s.PGSQL." + std::to_string(port_))).string();
    if (socket.size() <= 107) return own;
    return fs::path("/tmp") / ("robyv-" + std::to_string(std::hash<std::string>{}(dir_.string()) % 100000000));
}

fs::path LocalServer::binDirectory() {
    const char* env = std::getenv("ROBYV_PG_BINDIR");
    const std::vector<fs::path> candidates =
        env && *env ? std::vector<fs::path>{env}
                    : std::vector<fs::path>{"/usr/lib/postgresql/15/bin", "/usr/local/pgsql/bin"};
    for (const fs::path& p : candidates) {
        std::error_code ec;
        if (fs::exists(p / "pg_ctl", ec) && fs::exists(p / "initdb", ec)) return p;
    }
    throw DbError(kNoServer, 0,
                  "PostgreSQL 15 nie je nainštalovaný (chýbajú programy initdb a pg_ctl; balík postgresql-15)");
}

fs::path LocalServer::lockoutDirectory() {
    std::vector<fs::path> candidates;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back(exe.parent_path().parent_path() / "lib" / "robyv");
    candidates.push_back(binDirectory().parent_path() / "lib");
#ifdef ROBYV_LOCKOUT_BUILD_DIR
    candidates.emplace_back(ROBYV_LOCKOUT_BUILD_DIR);
#endif
    for (const fs::path& p : candidates)
        if (fs::is_regular_file(p / "robyv_lockout.so", ec)) return p;
    throw DbError(kNoServer, 0, "Modul databázového servera robyv_lockout.so (zámok prihlásení) nenájdený");
}

bool LocalServer::isInitialised() const {
    std::error_code ec;
    return fs::exists(dataDirectory() / "PG_VERSION", ec);
}

bool LocalServer::isRunning() const {
    const std::string host = socketDirectory().string(), port = std::to_string(port_);
    // as the administrator, whom the maintenance database admits: the server
    // asks for the password, which is answer enough, and logs nothing
    const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
    const char* values[] = {host.c_str(), port.c_str(), "postgres", "AdsSys", "5", nullptr};
    return PQpingParams(keys, values, 0) == PQPING_OK;
}

void LocalServer::ensureRunning(const std::string& adminPassword) const {
    if (isRunning()) return;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) throw DbError(kNoServer, 0, "Adresár servera " + dir_.string() + " sa nedá vytvoriť: " + ec.message());
    const DirectoryLock lock(dir_ / "lock");
    if (isRunning()) return;  // another process started it while we waited
    try {
        if (!isInitialised()) {
            // only the administrator's password can make the superuser
            if (adminPassword.empty())
                throw DbError(kNoServer, 0, "Lokálny databázový server v " + dir_.string() + " nie je inicializovaný");
            initialise(adminPassword);
        }
        start();
    } catch (const fs::filesystem_error& e) {
        throw DbError(kNoServer, 0, std::string("Adresár databázového servera: ") + e.what());
    }
}

void LocalServer::initialise(const std::string& adminPassword) const {
    const auto account = serverAccount();
    giveTo(dir_, account);
    const fs::path tmp = dir_ / ("data.tmp-" + std::to_string(getpid()));
    const fs::path pwfile = dir_ / ("pw.tmp-" + std::to_string(getpid()));
    fs::remove_all(tmp);
    {
        const int fd = open(pwfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) throw DbError(kNoServer, 0, "Súbor " + pwfile.string() + " sa nedá vytvoriť");
        const std::string line = adminPassword + "\n";
        const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(fd);
        if (!written) throw DbError(kNoServer, 0, "Súbor " + pwfile.string() + " sa nedá zapísať");
    }
    giveTo(pwfile, account);
    const ProcessResult r = RunProcess({(binDirectory() / "initdb").string(), "-D", tmp.string(), "-U", "AdsSys",
                                        "--pwfile=" + pwfile.string(), "--auth=scram-sha-256", "--locale=C", "-E",
                                        "UTF8", "--no-instructions"},
                                       account);
    fs::remove(pwfile);
    checkRun(r, "Inicializácia databázového servera zlyhala");

    const fs::path socket = socketDirectory();
    fs::create_directories(socket);
    fs::permissions(socket, fs::perms::owner_all, fs::perm_options::replace);
    giveTo(socket, account);
    std::ofstream conf(tmp / "postgresql.conf", std::ios::app);
    conf << "\n# robyv local server\n"
         << "listen_addresses = ''\n"
         << "port = " << port_ << "\n"
         << "unix_socket_directories = " << quoteConf(socket.string()) << "\n"
         << "unix_socket_permissions = 0700\n"
         << "password_encryption = 'scram-sha-256'\n"
         << "max_connections = " << options_.maxConnections << "\n";
    for (const auto& line : options_.extraConfig) conf << line << "\n";
    conf.close();
    if (!conf) throw DbError(kNoServer, 0, "Nastavenia servera sa nedajú zapísať");
    std::ofstream(dir_ / "port") << port_ << "\n";
    fs::rename(tmp, dataDirectory());
}

// The modules to preload are found anew at every start, so a moved or newly
// installed program keeps its server starting; postgresql.conf includes the file.
void LocalServer::writeModuleSettings() const {
    const fs::path lockout = lockoutDirectory();
    if (lockout.string().find(':') != std::string::npos)
        throw DbError(kNoServer, 0, "Cesta k modulu servera nesmie obsahovať dvojbodku: " + lockout.string());
    const fs::path file = dataDirectory() / "robyv.conf";
    const fs::path tmp = dataDirectory() / "robyv.conf.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << "# written by robyv at every start\n"
            // postgres_fdw (the link) is loaded once by the server rather than by
            // every session on its first read through the link
            << "shared_preload_libraries = 'robyv_lockout, postgres_fdw'\n"
            << "dynamic_library_path = " << quoteConf("$libdir:" + lockout.string()) << "\n"
            // The text of a failing statement may hold a password (a call of
            // sp_CreateNewUser with a wrong argument, or by a clerk without the
            // right): no statement goes to the log with its error.
            << "log_min_error_statement = panic\n";
        out.close();
        if (!out) throw DbError(kNoServer, 0, "Nastavenia servera sa nedajú zapísať");
    }
    giveTo(tmp, serverAccount());
    fs::rename(tmp, file);
    const fs::path conf = dataDirectory() / "postgresql.conf";
    std::ifstream in(conf);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("\ninclude = 'robyv.conf'") == std::string::npos) {
        std::ofstream out(conf, std::ios::app);
        out << "\ninclude = 'robyv.conf'\n";
        out.close();
        if (!out) throw DbError(kNoServer, 0, "Nastavenia servera sa nedajú zapísať");
    }
}

// The maintenance databases postgres and template1 admit the administrator
// alone: a clerk has nothing to do there, and PostgreSQL would let every login
// of the server connect to them, while the register's databases admit only
// their own users. The lines stand first in
// pg_hba.conf, above initdb's own, and are written anew at every start, so a
// server initialised earlier gets them too. Refused before any password is
// asked, so such tries do not count towards a lock either.
void LocalServer::writeAccessRules() const {
    static const std::string begin = "# robyv: maintenance databases (written at every start)\n";
    static const std::string end = "# robyv: end\n";
    const fs::path file = dataDirectory() / "pg_hba.conf";
    std::ifstream in(file);
    if (!in) throw DbError(kNoServer, 0, "Súbor " + file.string() + " sa nedá prečítať");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string rest = text;
    if (const auto from = rest.find(begin); from != std::string::npos) {
        const auto to = rest.find(end, from);
        rest.erase(from, to == std::string::npos ? std::string::npos : to + end.size() - from);
    }
    const std::string rules = begin +
                              "local postgres,template1 AdsSys scram-sha-256\n"
                              "host  postgres,template1 AdsSys 127.0.0.1/32 scram-sha-256\n"
                              "host  postgres,template1 AdsSys ::1/128 scram-sha-256\n"
                              "local postgres,template1 all reject\n"
                              "host  postgres,template1 all all reject\n" +
                              end;
    if (text == rules + rest) return;  // as it was
    const fs::path tmp = dataDirectory() / "pg_hba.conf.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << rules << rest;
        out.close();
        if (!out) throw DbError(kNoServer, 0, "Súbor " + file.string() + " sa nedá zapísať");
    }
    fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    giveTo(tmp, serverAccount());
    fs::rename(tmp, file);
}

// The server's processes keep the memory they free for their next statement
// (glibc's heap is neither trimmed nor bypassed below 16 MB) instead of handing
// it back to the kernel after each one: the planner frees megabytes per
// statement, and faulting them in again cost more than planning a clerk's read,
// most of all on virtual machines that return freed pages to their host. A
// process keeps at most what it used at its peak. An administrator's own
// GLIBC_TUNABLES wins.
std::vector<std::string> LocalServer::serverEnvironment() {
    if (std::getenv("GLIBC_TUNABLES")) return {};
    return {"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=16777216:glibc.malloc.trim_threshold=16777216"};
}

void LocalServer::start() const {
    const auto account = serverAccount();
    writeModuleSettings();
    writeAccessRules();
    // The socket directory under /tmp may have been cleaned since initialisation.
    const fs::path socket = socketDirectory();
    std::error_code ec;
    if (!fs::exists(socket, ec)) {
        fs::create_directories(socket);
        fs::permissions(socket, fs::perms::owner_all, fs::perm_options::replace);
        giveTo(socket, account);
    }
    const ProcessResult r = RunProcess({(binDirectory() / "pg_ctl").string(), "start", "-w", "-t", "120", "-s", "-D",
                                        dataDirectory().string(), "-l", logFile().string(), "-o",
                                        "-c max_connections=" + std::to_string(options_.maxConnections)},
                                       account, serverEnvironment());
    checkRun(r, "Databázový server sa nepodarilo spustiť (" + logFile().string() + ")");
}

void LocalServer::stop() const {
    if (!isInitialised()) return;
    const ProcessResult r = RunProcess(
        {(binDirectory() / "pg_ctl").string(), "stop", "-w", "-s", "-m", "fast", "-D", dataDirectory().string()},
        serverAccount());
    if (r.exitCode != 0 && isRunning()) checkRun(r, "Databázový server sa nepodarilo zastaviť");
}

Server::Server(ServerKind kind, ServerSettings settings) : kind_(kind), settings_(std::move(settings)) {}

void Server::prepare(const std::string& adminPassword) const {
    if (kind_ == ServerKind::Local) local().ensureRunning(adminPassword);
}

ConnectionParameters Server::parameters(const std::string& database, const std::string& user,
                                        const std::string& password) const {
    ConnectionParameters p;
    if (kind_ == ServerKind::Local) {
        const LocalServer l = local();
        p = {{"host", l.socketDirectory().string()}, {"port", std::to_string(l.port())}};
    } else {
        // Empty host or port: libpq's own environment (PGHOST, PGPORT) decides.
        if (!settings_.host.empty()) p.emplace_back("host", settings_.host);
        if (!settings_.port.empty()) p.emplace_back("port", settings_.port);
        p.emplace_back("sslmode", settings_.sslMode.empty() ? "require" : settings_.sslMode);
        if (!settings_.sslRootCert.empty()) p.emplace_back("sslrootcert", settings_.sslRootCert);
    }
    p.emplace_back("dbname", database);
    p.emplace_back("user", user);
    p.emplace_back("password", password);
    p.emplace_back("connect_timeout", "10");
    p.emplace_back("client_encoding", "UTF8");
    p.emplace_back("application_name", "robyv");
    // The administrator's sessions (the tools') resolve names in the catalog
    // alone until the connection has made schema public trustworthy; never in
    // a schema that a user could have put an object in. They also wait for
    // locks without the register's bound (an upgrade waits for another one
    // to finish, an emptying for the desks).
    if (user == kAdminUser)
        p.emplace_back("options",
                       "-c search_path=pg_catalog -c lock_timeout=0 -c idle_in_transaction_session_timeout=0");
    return p;
}

std::string Server::describe() const {
    if (kind_ == ServerKind::Local) {
        const LocalServer l = local();
        return "socket " + l.socketDirectory().string() + " port " + std::to_string(l.port());
    }
    const char* envHost = std::getenv("PGHOST");
    const char* envPort = std::getenv("PGPORT");
    const std::string host = !settings_.host.empty() ? settings_.host : envHost ? envHost : "localhost";
    const std::string port = !settings_.port.empty() ? settings_.port : envPort ? envPort : "5432";
    return "host " + host + " port " + port + " (SSL " + (settings_.sslMode.empty() ? "require" : settings_.sslMode) + ")";
}

namespace {

struct Socket {
    int fd;
    ~Socket() {
        if (fd >= 0) close(fd);
    }
};

// What the server at host:port answers to PostgreSQL's SSLRequest: 'S' (it
// speaks TLS), 'N' (it does not); 0 when it could not be asked.
char sslAnswer(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return 0;
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const Socket s{socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol)};
        const int fd = s.fd;
        if (fd < 0) continue;
        const timeval wait{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) continue;
        // length 8, request code 1234.5679
        const unsigned char request[8] = {0, 0, 0, 8, 0x04, 0xd2, 0x16, 0x2f};
        char answer = 0;
        if (send(fd, request, sizeof request, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request) &&
            recv(fd, &answer, 1, 0) == 1 && (answer == 'S' || answer == 'N'))
            return answer;
    }
    return 0;
}

}  // namespace

std::string Server::tlsProblem() const {
    if (kind_ != ServerKind::Remote) return {};
    const std::string mode = settings_.sslMode.empty() ? "require" : settings_.sslMode;
    if (mode != "require" && mode != "verify-ca" && mode != "verify-full") return {};
    const char* envHost = std::getenv("PGHOST");
    const char* envPort = std::getenv("PGPORT");
    const std::string host = !settings_.host.empty() ? settings_.host : envHost && *envHost ? envHost : "localhost";
    const std::string port = !settings_.port.empty() ? settings_.port : envPort && *envPort ? envPort : "5432";
    // a socket, or a list of servers: not one answer to give
    if (host.empty() || host[0] == '/' || host.find(',') != std::string::npos) return {};
    const std::string where = host + ":" + port;
    const char answer = sslAnswer(host, port);
    if (answer == 'N')
        return "Server " + where + " nepodporuje šifrované spojenie (SSL/TLS); bez šifrovania sa program nepripojí";
    if (answer != 'S' || mode == "require") return {};

    const char* envRoot = std::getenv("PGSSLROOTCERT");
    const std::string root = !settings_.sslRootCert.empty() ? settings_.sslRootCert
                             : envRoot && *envRoot           ? envRoot
                                                             : "~/.postgresql/root.crt";
    std::error_code ec;
    if (root != "system" && root[0] != '~' && !fs::is_regular_file(root, ec))
        return "Súbor dôveryhodnej certifikačnej autority " + root + " (SSLRootCert v ads.ini) neexistuje";
    // The certificate once more, without its host name and without a password
    // (nor one of ~/.pgpass: the file named cannot exist):
    // a server that gets as far as asking for one has passed the check.
    ConnectionParameters probe = {{"host", host},           {"port", port},         {"dbname", "postgres"},
                                  {"user", kAdminUser},     {"sslmode", "verify-ca"}, {"passfile", "/dev/null/none"},
                                  {"connect_timeout", "10"}, {"application_name", "robyv"}};
    if (!settings_.sslRootCert.empty()) probe.emplace_back("sslrootcert", settings_.sslRootCert);
    const LibpqKeywords kw(probe);
    const std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdbParams(kw.keys.data(), kw.values.data(), 0),
                                                            PQfinish);
    const bool passed = conn && (PQstatus(conn.get()) == CONNECTION_OK || PQconnectionNeedsPassword(conn.get()));
    if (!passed)
        return "Certifikát servera " + where + " nie je podpísaný certifikačnou autoritou zo súboru " + root +
               " (SSLRootCert v ads.ini); spojenie by nebolo overené";
    if (mode == "verify-full")
        return "Certifikát servera " + where + " nie je vydaný pre meno " + host +
               " (Host v ads.ini musí byť meno z certifikátu servera)";
    return {};
}

}  // namespace robyv::db
