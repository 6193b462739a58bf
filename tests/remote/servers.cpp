/*
 * Sets up disposable PostgreSQL infrastructure for the remote tests. A test certificate authority
 * is made with the openssl tool, servers are created with initdb or pg_basebackup and run with
 * pg_ctl, ads.ini can be rewritten temporarily, and a PgBouncer daemon can be put in front of the
 * shared server. RemoteServer is a singleton built on first use. It owns a temporary folder,
 * points the environment into it, signs the primary's certificate with its own authority and
 * writes the ads.ini that sends clients there with verify-full. When the tests run as root, every
 * file the server processes read is handed to the postgres account, and the servers run under it.
 * A failing external program becomes a std::runtime_error that carries its output.
 */
#include "servers.h"

#include "cluster.h"
#include "process.h"

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <chrono>
#include <random>
#include <thread>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace robyv::test {

namespace {

// As root the server runs as postgres, which must own its files.
std::optional<RunAs> serverAccount() {
    // When not running as root, the servers run as the current user, so no account switch and no
    // chown are needed. As root, PostgreSQL will not run, so the postgres account is required, and
    // its absence is an error.
    if (geteuid() != 0) return std::nullopt;
    const passwd* pw = getpwnam("postgres");
    if (!pw) throw std::runtime_error("no postgres account");
    return RunAs{pw->pw_uid, pw->pw_gid};
}

// Hands p to the server account only when running as root and does nothing otherwise; a failed
// chown throws.
void giveToServer(const fs::path& p) {
    if (const auto a = serverAccount(); a && chown(p.c_str(), a->uid, a->gid) != 0)
        throw std::runtime_error("chown " + p.string());
}

// All server programs (initdb, pg_ctl, pg_basebackup) come from the one bin directory the
// local-server code reports.
std::string bin(const std::string& program) { return (db::LocalServer::binDirectory() / program).string(); }

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Used for the initdb password file and for pgbouncer's user list; the text is written first, then
// the file is limited to owner read and write.
void privateFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::trunc) << text;
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

// Picks 20 characters from an alphabet that leaves out lookalikes such as 0/O and 1/l/I. The
// alphabet has 56 characters, and sizeof - 1 excludes the terminating null from the choice.
std::string randomPassword() {
    std::random_device rd;
    static constexpr char kChars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    for (int i = 0; i < 20; ++i) out += kChars[rd() % (sizeof kChars - 1)];
    return out;
}

}  // namespace

// Runs argv as the current user with the extra environment and returns its output; a nonzero exit
// throws with that output.
std::string RunOrThrow(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const ProcessResult r = RunProcess(argv, std::nullopt, env);
    if (r.exitCode != 0) throw std::runtime_error(argv[0] + " failed: " + r.output);
    return r.output;
}

// Makes a self-signed root named after name in dir, with an unencrypted key (-nodes) and two days
// of validity. Its extensions mark it as a CA that may sign certificates and revocation lists.
TestAuthority TestAuthority::make(const fs::path& dir, const std::string& name) {
    TestAuthority ca{dir / (name + ".crt"), dir / (name + ".key")};
    RunOrThrow({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca.key.string(), "-out",
                ca.cert.string(), "-days", "2", "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    return ca;
}

// altName is a subjectAltName such as "DNS:localhost", and the part after the first colon becomes
// the CN, giving "localhost". Without a colon, find returns npos, npos + 1 wraps to 0, and the
// whole string becomes the CN. The files always get the same names in dir, so a second call for
// the same folder overwrites the first.
std::pair<fs::path, fs::path> TestAuthority::serverCertificate(const fs::path& dir, const std::string& altName) const {
    const std::string dnsName = altName.substr(altName.find(':') + 1);
    fs::create_directories(dir);
    const fs::path own = dir / "server.key", csr = dir / "server.csr", crt = dir / "server.crt", ext = dir / "server.ext";
    RunOrThrow({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", own.string(), "-out", csr.string(),
                "-subj", "/CN=" + dnsName});
    // The alternative name and serverAuth reach the signed certificate only through -extfile,
    // because openssl x509 -req does not copy extensions from the CSR.
    std::ofstream(ext) << "subjectAltName = " << altName << "\nextendedKeyUsage = serverAuth\n";
    // -CAcreateserial creates the authority's serial file beside its certificate if none exists
    // yet.
    RunOrThrow({"openssl", "x509", "-req", "-in", csr.string(), "-CA", cert.string(), "-CAkey", key.string(),
                "-CAcreateserial", "-out", crt.string(), "-days", "2", "-extfile", ext.string()});
    // PostgreSQL refuses a private key that others can read, so the key is limited to its owner
    // before both files go to the server account.
    fs::permissions(own, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    giveToServer(own);
    giveToServer(crt);
    return {crt, own};
}

// Settings common to every server here: its own port, a socket folder only its owner can reach,
// SCRAM passwords and 200 connections. The lockout module and postgres_fdw are preloaded, with the
// lockout library looked for beside $libdir. fsync and synchronous_commit are off for speed.
// log_min_error_statement = panic keeps the text of failing statements out of the log. Callers
// append the listen address and TLS settings.
std::vector<std::string> RegisterServerSettings(int port, const fs::path& socketDirectory) {
    return {"port = " + std::to_string(port),
            "unix_socket_directories = '" + socketDirectory.string() + "'",
            "unix_socket_permissions = 0700",
            "password_encryption = 'scram-sha-256'",
            "shared_preload_libraries = 'robyv_lockout, postgres_fdw'",
            "dynamic_library_path = '$libdir:" + db::LocalServer::lockoutDirectory().string() + "'",
            "log_min_error_statement = panic",
            "fsync = off",
            "synchronous_commit = off",
            "full_page_writes = on",
            "max_connections = 200"};
}

PgServer::PgServer(fs::path dir, int port) : dir_(std::move(dir)), port_(port) {}

// Moving passes on the duty to stop the server: the moved-from object no longer stops it in its
// destructor, so returning a PgServer by value keeps the server running.
PgServer::PgServer(PgServer&& o) noexcept : dir_(std::move(o.dir_)), port_(o.port_), owner_(o.owner_) {
    o.owner_ = false;
}

// Only the object that owns the server stops it, and any exception from stopping is swallowed
// because a destructor must not throw.
PgServer::~PgServer() {
    if (!owner_) return;
    try {
        stop();
    } catch (...) {
    }
}

// Creates a cluster whose superuser is AdsSys with adminPassword, SCRAM authentication, the C
// locale and UTF8. The password goes through an owner-only file that is removed right after
// initdb, whether it succeeded or not. The given settings are appended to postgresql.conf, where
// later lines override initdb's defaults. pg_hba.conf is replaced whole with hba, and the server
// is then started.
PgServer PgServer::initialise(const fs::path& dir, int port, const std::string& adminPassword,
                              const std::vector<std::string>& settings, const std::vector<std::string>& hba) {
    fs::create_directories(dir / "run");
    giveToServer(dir);
    giveToServer(dir / "run");
    const fs::path pw = dir / "pw";
    privateFile(pw, adminPassword + "\n");
    giveToServer(pw);
    const ProcessResult r =
        RunProcess({bin("initdb"), "-D", (dir / "data").string(), "-U", "AdsSys", "--pwfile=" + pw.string(),
                    "--auth=scram-sha-256", "--locale=C", "-E", "UTF8", "--no-instructions"},
                   serverAccount());
    fs::remove(pw);
    if (r.exitCode != 0) throw std::runtime_error("initdb: " + r.output);
    {
        std::ofstream conf(dir / "data" / "postgresql.conf", std::ios::app);
        // Starts on a fresh line in case the file does not end with a newline.
        conf << "\n";
        for (const auto& l : settings) conf << l << "\n";
    }
    {
        // Truncated, so the given rules are the only ones and initdb's defaults are dropped.
        std::ofstream rules(dir / "data" / "pg_hba.conf", std::ios::trunc);
        for (const auto& l : hba) rules << l << "\n";
    }
    PgServer s(dir, port);
    s.start();
    return s;
}

// Clones the primary over conninfo. -R writes the standby configuration, -X stream copies the WAL
// produced during the backup, and -c fast starts with an immediate checkpoint. The data folder is
// made owner-only beforehand, because the server refuses a data directory that others can read.
PgServer PgServer::standbyOf(const PgServer& primary, const fs::path& dir, const std::string& conninfo,
                             const std::vector<std::string>& settings) {
    fs::create_directories(dir / "run");
    fs::create_directories(dir / "data");
    fs::permissions(dir / "data", fs::perms::owner_all, fs::perm_options::replace);
    giveToServer(dir);
    giveToServer(dir / "run");
    giveToServer(dir / "data");
    const ProcessResult r = RunProcess({bin("pg_basebackup"), "-D", (dir / "data").string(), "-R", "-X", "stream",
                                        "-c", "fast", "-d", conninfo},
                                       serverAccount(), {"HOME=" + dir.string()});
    if (r.exitCode != 0) throw std::runtime_error("pg_basebackup: " + r.output);
    {
        std::ofstream conf(dir / "data" / "postgresql.conf", std::ios::app);
        conf << "\n# standby\n";
        for (const auto& l : settings) conf << l << "\n";
        conf << "hot_standby = on\n";
    }
    // The standby reuses the primary's port and socket path; socketAt_ makes start() bind its own
    // socket folder over that path inside a private mount namespace.
    PgServer s(dir, primary.port());
    s.socketAt_ = primary.socketDirectory();
    s.start();
    return s;
}

// -w waits up to 120 s until the server accepts connections. -l sends the server log to dir/log,
// and that log is appended to the error if starting fails.
void PgServer::start() const {
    const std::vector<std::string> ctl = {bin("pg_ctl"), "start", "-w", "-t", "120", "-s", "-D",
                                          dataDirectory().string(), "-l", (dir_ / "log").string()};
    ProcessResult r;
    if (socketAt_.empty()) {
        r = RunProcess(ctl, serverAccount());
    } else {
        // its own socket folder at the primary's path, seen by its processes alone
        const auto account = serverAccount();
        if (!account) throw std::runtime_error("a standby of its own needs root");
        // unshare creates a private mount namespace, and sh binds the standby's socket folder ($1)
        // over the primary's ($2). After shift 2, "$@" is the rest: setpriv drops to the postgres
        // account and execs pg_ctl. The bind is therefore seen by the standby's processes and not
        // by the primary.
        std::vector<std::string> argv = {"unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                                         "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"", "sh",
                                         socketDirectory().string(), socketAt_.string(), "setpriv",
                                         "--reuid=" + std::to_string(account->uid),
                                         "--regid=" + std::to_string(account->gid), "--clear-groups"};
        argv.insert(argv.end(), ctl.begin(), ctl.end());
        // libpq of its WAL receiver looks for client certificates in HOME
        r = RunProcess(argv, std::nullopt, {"HOME=" + dir_.string()});
    }
    if (r.exitCode != 0) throw std::runtime_error("pg_ctl start: " + r.output + readFile(dir_ / "log"));
}

void PgServer::stop() const {
    // Fast mode disconnects the sessions, and -w waits for the shutdown; the exit status is not
    // checked.
    RunProcess({bin("pg_ctl"), "stop", "-w", "-s", "-m", "fast", "-D", dataDirectory().string()}, serverAccount());
}

// libpq treats a host that is a folder as the location of a Unix socket. TLS is disabled because
// the local rules accept SCRAM without it, so this connection depends on neither ads.ini nor the
// certificates.
db::Server PgServer::overSocket() const {
    ServerSettings s;
    s.host = socketDirectory().string();
    s.port = std::to_string(port_);
    s.sslMode = "disable";
    return db::Server(ServerKind::Remote, s);
}

// Saves the current ads.ini text and overwrites the file with the given host, port, SSL mode and
// root certificate. The destructor writes the saved text back, so nested settings are undone in
// reverse order.
RemoteSettings::RemoteSettings(const std::string& host, int port, const std::string& sslMode,
                               const fs::path& rootCert)
    : previous_(readFile(AdsIniPath())) {
    std::ofstream(AdsIniPath(), std::ios::trunc) << "[Server]\nHost=" << host << "\nPort=" << port
                                                 << "\nSSLMode=" << sslMode << "\nSSLRootCert=" << rootCert.string()
                                                 << "\n";
}

RemoteSettings::~RemoteSettings() { std::ofstream(AdsIniPath(), std::ios::trunc) << previous_; }

// A function-local static: built on the first call, then shared by every test, and destroyed when
// the program exits.
RemoteServer& RemoteServer::instance() {
    static RemoteServer server;
    return server;
}

RemoteServer::RemoteServer() {
    // mkdtemp replaces XXXXXX with a unique name and creates the folder owner-only. Search
    // permission for group and others is then added so the postgres account can reach the files
    // handed to it.
    char tmpl[] = "/tmp/robyv-remote-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directories(dir_ / "ini");
    fs::create_directories(dir_ / "tls");
    // All three variables are set before Secrets::load, so the tools read ads.ini, the server
    // folder and the secrets from inside this temporary folder.
    setenv("adsini_path", (dir_ / "ini").c_str(), 1);
    // the local server is never wanted here: a folder that holds none
    setenv("ROBYV_SERVER_DIR", (dir_ / "no-local-server").c_str(), 1);
    setenv("ROBYV_SECRETS", (dir_ / "secrets.ini").c_str(), 1);
    secrets_ = Secrets::load();

    // The authority signs the primary's certificate for localhost, the host name that
    // writeGoodSettings puts in ads.ini.
    ca_ = TestAuthority::make(dir_ / "tls", "robyv-test-ca");
    const auto [crt, key] = ca_.serverCertificate(dir_ / "tls", "DNS:localhost");
    const int port = FreeLoopbackPort();
    const fs::path home = dir_ / "primary";
    std::vector<std::string> conf = RegisterServerSettings(port, home / "run");
    conf.insert(conf.end(), {"listen_addresses = '127.0.0.1'", "ssl = on", "ssl_cert_file = '" + crt.string() + "'",
                             "ssl_key_file = '" + key.string() + "'", "wal_level = replica",
                             "max_wal_senders = 4"});
    // TLS only from the network; the link comes through the socket.
    server_ = std::make_unique<PgServer>(PgServer::initialise(
        home, port, secrets_.adminPassword, conf,
        {"local   postgres,template1  AdsSys                    scram-sha-256",
         "hostssl postgres,template1  AdsSys      127.0.0.1/32  scram-sha-256",
         "local   postgres,template1  all                       reject",
         "host    postgres,template1  all         all           reject",
         "local   all                 all                       scram-sha-256",
         "hostssl all                 all         127.0.0.1/32  scram-sha-256",
         "hostssl replication         replication 127.0.0.1/32  scram-sha-256"}));
    // The good ads.ini is in place before the first connection below is opened.
    writeGoodSettings();
    // The replication role gets a random password. The CREATE ROLE statement carries only a
    // verifier computed on the client, never the plain password. The hba rule lets this role
    // connect for replication over TLS from 127.0.0.1.
    replicationPassword_ = randomPassword();
    db::Connection c = db::Connection::openMaintenance(remote(), secrets_.adminPassword);
    const std::string verifier = c.passwordVerifier(replicationPassword_, "replication");
    c.execute("CREATE ROLE replication REPLICATION LOGIN PASSWORD " + std::string("'") + verifier + "'");
}

// Points ads.ini at the shared primary on localhost with verify-full against the test authority;
// tests that rewrote it call this to restore it.
void RemoteServer::writeGoodSettings() const {
    std::ofstream(dir_ / "ini" / "ads.ini", std::ios::trunc)
        << "[Server]\nHost=localhost\nPort=" << server_->port() << "\nSSLMode=verify-full\nSSLRootCert="
        << ca_.cert.string() << "\n";
}

// The server is stopped before its folder is removed. Setting ROBYV_KEEP_TEST_CLUSTER keeps the
// folder for inspection, and removal errors land in ec and are ignored.
RemoteServer::~RemoteServer() {
    server_.reset();
    std::error_code ec;
    if (!std::getenv("ROBYV_KEEP_TEST_CLUSTER")) fs::remove_all(dir_, ec);
}

// Each call makes a new numbered folder under cases, for example "1-created" and then
// "2-install-12", so tests that use the same name never collide.
fs::path RemoteServer::freshFolder(const std::string& name) {
    const fs::path p = dir_ / "cases" / (std::to_string(++folders_) + "-" + name);
    fs::create_directories(p);
    return p;
}

// Returns an empty path if pgbouncer is in none of the three places; the pooler test is then
// skipped.
fs::path Pooler::program() {
    for (const fs::path p : {"/usr/sbin/pgbouncer", "/usr/bin/pgbouncer", "/usr/local/bin/pgbouncer"}) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

// Puts PgBouncer in session mode in front of the shared server. The daemon gets its own
// certificate for localhost. Its user list holds each role's verifier as stored in pg_authid, so
// no plain password is written, and an unknown role throws. Server connections per database are
// capped at poolSize with no reserve pool, and DISCARD ALL resets a connection between clients.
// TLS is required from clients, and the server is verified with verify-full.
Pooler::Pooler(const fs::path& dir, const std::vector<std::string>& roles, int poolSize)
    : dir_(dir), port_(FreeLoopbackPort()) {
    RemoteServer& remote = RemoteServer::instance();
    fs::create_directories(dir_);
    giveToServer(dir_);
    const auto [crt, key] = remote.authority().serverCertificate(dir_ / "tls", "DNS:localhost");
    {
        db::Connection c = db::Connection::openMaintenance(remote.remote(), remote.secrets().adminPassword);
        std::string users;
        for (const auto& role : roles) {
            const db::Result r = c.execute("SELECT rolpassword FROM pg_authid WHERE rolname = $1", {role});
            if (r.rows() != 1) throw std::runtime_error("no role " + role);
            users += "\"" + role + "\" \"" + std::string(r.text(0, 0)) + "\"\n";
        }
        privateFile(dir_ / "userlist.txt", users);
        giveToServer(dir_ / "userlist.txt");
    }
    std::ofstream(dir_ / "pgbouncer.ini", std::ios::trunc)
        << "[databases]\n* = host=localhost port=" << remote.port() << "\n"
        << "[pgbouncer]\n"
        << "listen_addr = 127.0.0.1\nlisten_port = " << port_ << "\nunix_socket_dir =\n"
        << "pidfile = " << (dir_ / "pgbouncer.pid").string() << "\n"
        << "logfile = " << (dir_ / "pgbouncer.log").string() << "\n"
        << "auth_type = scram-sha-256\nauth_file = " << (dir_ / "userlist.txt").string() << "\n"
        << "pool_mode = session\nmax_client_conn = 1000\n"
        << "default_pool_size = " << poolSize << "\nmax_db_connections = " << poolSize << "\n"
        << "reserve_pool_size = 0\nserver_reset_query = DISCARD ALL\n"
        << "client_tls_sslmode = require\nclient_tls_cert_file = " << crt.string()
        << "\nclient_tls_key_file = " << key.string() << "\n"
        << "server_tls_sslmode = verify-full\nserver_tls_ca_file = " << remote.authority().cert.string() << "\n";
    giveToServer(dir_ / "pgbouncer.ini");
    // -d makes pgbouncer a daemon: the parent returns at once, and the daemon writes the pid file
    // that the destructor reads.
    const ProcessResult r = RunProcess({program().string(), "-d", (dir_ / "pgbouncer.ini").string()}, serverAccount());
    if (r.exitCode != 0) throw std::runtime_error("pgbouncer: " + r.output + readFile(dir_ / "pgbouncer.log"));
    // the daemon listens a moment after its parent has returned
    for (int i = 0; i < 200; ++i) {
        // Probes the listening port with a plain TCP connect every 50 ms, up to 200 times (about
        // 10 s), closing each probe socket.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port_));
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (up) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("pgbouncer does not listen: " + readFile(dir_ / "pgbouncer.log"));
}

// Sends SIGINT to the pid from the file, then waits up to 5 s (100 × 50 ms) for the process to
// disappear, testing with signal 0. A missing or unreadable pid file means nothing is stopped.
Pooler::~Pooler() {
    // the daemon that this object started, by the pid it wrote
    std::ifstream in(dir_ / "pgbouncer.pid");
    pid_t pid = 0;
    if (!(in >> pid) || pid <= 0) return;
    kill(pid, SIGINT);
    for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// For setup steps that must succeed: any outcome but Created throws with the creator's messages.
void CreateOnRemote(const creation::CreatorDefinition& creator, const std::filesystem::path& path) {
    TextObserver memo;
    if (creation::RunCreation(creator, {path.string(), ServerKind::Remote, true}, RemoteServer::instance().secrets(),
                            memo) != creation::Outcome::Created)
        throw std::runtime_error("creation of " + path.string() + " failed: " + memo.text);
}

}  // namespace robyv::test
