#include "PrivateServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kFirebirdRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const fs::path kFirebirdServer = "/usr/sbin/firebird";
const fs::path kIsql = "/usr/bin/isql-fb";

// The newest PostgreSQL installed, as its bin folder; empty when there is none.
fs::path PostgresBin() {
    fs::path best;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "postgres") && (best.empty() || bin > best)) {
            best = bin;
        }
    }
    return best;
}

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    if (port == 0) {
        throw std::runtime_error("no free loopback port");
    }
    return port;
}

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

std::string RandomPassword() {
    std::random_device device;
    std::string password;
    for (int i = 0; i < 12; ++i) {
        password += "abcdefghijkmnpqrstuvwxyz23456789"[device() % 32];
    }
    return password;
}

// The user a PostgreSQL server runs as: the server refuses root.
std::string PostgresUser() {
    return ::geteuid() == 0 ? "postgres" : "";
}

struct Account {
    uid_t uid;
    gid_t gid;
};

Account AccountOf(const std::string& user) {
    const passwd* entry = ::getpwnam(user.c_str());
    if (entry == nullptr) {
        throw std::runtime_error("no user " + user);
    }
    return {entry->pw_uid, entry->pw_gid};
}

// Starts argv with the environment plus `environment`, as `user` when not empty, its output
// appended to `output`. Everything the child needs is made before fork(): the test process
// has other threads, and the child may only make async-signal-safe calls.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& user, const fs::path& output) {
    std::vector<std::string> env(environment);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        env.emplace_back(*entry);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    const bool switchUser = !user.empty();
    const Account account = switchUser ? AccountOf(user) : Account{};
    const std::string outputPath = output.string();

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // A process group of its own: a signal meant for the test's terminal stays there.
        ::setpgid(0, 0);
        if (switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 ||
                           ::setuid(account.uid) != 0)) {
            ::_exit(126);
        }
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The processes whose parent is `parent` (the backends of a PostgreSQL server).
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold blanks, so read after its closing bracket.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent &&
            state != 'Z') {
            children.push_back(std::stoi(name));
        }
    }
    return children;
}

bool Alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& user, const fs::path& output) {
    return WaitFor(Spawn(argv, environment, user, output));
}

PrivateServer::PrivateServer(Kind kind) : kind_(kind), password_(RandomPassword()) {
    port_ = FreePort();
    Prepare();
    Start();
}

PrivateServer::~PrivateServer() {
    if (pid_ > 0) {
        Kill();
    }
}

void PrivateServer::Prepare() {
    const fs::path root = dir_.Path();
    if (kind_ == Kind::PostgreSql) {
        const fs::path bin = PostgresBin();
        if (bin.empty()) {
            throw std::runtime_error("PostgreSQL is not installed (/usr/lib/postgresql/*/bin)");
        }
        const std::string user = PostgresUser();
        if (!user.empty()) {
            const Account account = AccountOf(user);
            if (::chown(root.c_str(), account.uid, account.gid) != 0) {
                throw std::runtime_error("cannot hand " + root.string() + " to " + user);
            }
        }
        fs::permissions(root, fs::perms::owner_all);
        // One initdb per test program; each server starts from a copy of its cluster.
        static const fs::path cluster = [&] {
            static TempDir clusters;
            if (!user.empty()) {
                const Account account = AccountOf(user);
                if (::chown(clusters.Path().c_str(), account.uid, account.gid) != 0) {
                    throw std::runtime_error("cannot hand " + clusters.Path().string() + " to " +
                                             user);
                }
            }
            const fs::path data = clusters.Path() / "data";
            if (RunProgram({(bin / "initdb").string(), "-D", data.string(), "-U", "postgres",
                            "--auth=trust", "--encoding=UTF8", "--locale=C.UTF-8", "--no-sync"},
                           {}, user) != 0) {
                throw std::runtime_error("initdb failed in " + data.string());
            }
            return data;
        }();
        if (RunProgram({"/bin/cp", "-a", cluster.string(), (root / "data").string()}, {}, user) !=
            0) {
            throw std::runtime_error("cannot copy the cluster to " + root.string());
        }
        return;
    }
    if (!fs::exists(kFirebirdServer) || !fs::exists(kIsql)) {
        throw std::runtime_error("the Firebird 3 server is not installed (" +
                                 kFirebirdServer.string() + ")");
    }
    for (const char* name : {"firebird.msg", "intl", "plugins", "lib", "UDF", "plugins.conf"}) {
        fs::create_symlink(kFirebirdRoot / name, root / name);
    }
    fs::create_directories(root / "lock");
    fs::create_directories(root / "tmp");
    std::ofstream(root / "databases.conf");
    std::ofstream(root / "firebird.conf")
        << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\n"
        << "SecurityDatabase = " << (root / "security3.fdb").string()
        << "\nServerMode = Super\nUdfAccess = None\n";
    std::ofstream(root / "security.sql")
        << "CREATE DATABASE '" << (root / "security3.fdb").string() << "';\n"
        << "CREATE OR ALTER USER SYSDBA PASSWORD '" << password_ << "' USING PLUGIN Srp;\n"
        << "COMMIT;\n";
    const std::vector<std::string> environment = {"FIREBIRD=" + root.string(),
                                                  "FIREBIRD_LOCK=" + (root / "lock").string(),
                                                  "FIREBIRD_TMP=" + (root / "tmp").string()};
    if (RunProgram(
            {kIsql.string(), "-q", "-user", "SYSDBA", "-i", (root / "security.sql").string()},
            environment) != 0) {
        throw std::runtime_error("cannot make the security database in " + root.string());
    }
}

void PrivateServer::Start() {
    const fs::path root = dir_.Path();
    if (kind_ == Kind::PostgreSql) {
        pid_ = Spawn({(PostgresBin() / "postgres").string(), "-D", (root / "data").string(), "-p",
                      std::to_string(port_), "-k", root.string(), "-c",
                      "listen_addresses=127.0.0.1", "-c", "shared_buffers=16MB"},
                     {}, PostgresUser(), root / "server.log");
    } else {
        pid_ = Spawn({kFirebirdServer.string()},
                     {"FIREBIRD=" + root.string(), "FIREBIRD_LOCK=" + (root / "lock").string(),
                      "FIREBIRD_TMP=" + (root / "tmp").string()},
                     {}, root / "server.log");
    }
    WaitUntilReady();
}

void PrivateServer::WaitUntilReady() {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    const fs::path pidFile = dir_.Path() / "data" / "postmaster.pid";
    while (std::chrono::steady_clock::now() < deadline) {
        if (!Alive(pid_)) {
            break;
        }
        if (kind_ == Kind::Firebird && Accepts(port_)) {
            return;
        }
        // PostgreSQL writes its pid file with "ready" as its status line once it takes
        // clients; the file of a server that was killed may still be there.
        std::ifstream pid(pidFile);
        std::string line;
        bool own = false;
        while (kind_ == Kind::PostgreSql && std::getline(pid, line)) {
            own = own || line == std::to_string(pid_);
            if (own && line.starts_with("ready")) {
                return;
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    const std::string log = ReadFile(dir_.Path() / "server.log");
    throw std::runtime_error("the private server did not start: " + log);
}

void PrivateServer::Kill() {
    const std::vector<pid_t> children = ChildrenOf(pid_);
    ::kill(pid_, SIGKILL);
    for (const pid_t child : children) {
        ::kill(child, SIGKILL);
    }
    WaitFor(pid_);
    pid_ = -1;
    // The backends are reparented when their server dies; the shared memory they hold must be
    // gone before a new server may start on the same files.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (const pid_t child : children) {
        while (Alive(child) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
    }
}

void PrivateServer::StopGracefully() {
    // PostgreSQL's fast shutdown ends every session with an error it sends to the client.
    // Firebird waits on SIGTERM until its busy attachments end, so it is killed after a while.
    ::kill(pid_, kind_ == Kind::PostgreSql ? SIGINT : SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            Kill();
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    pid_ = -1;
}

void PrivateServer::Restart() {
    StopGracefully();
    Start();
}

std::string PrivateServer::OdbcConnection() const {
    // The driver by its file, so that no ODBC driver needs to be registered.
    const fs::path driver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";
    return "Driver=" + (fs::exists(driver) ? driver.string() : "PostgreSQL Unicode") +
           ";Server=127.0.0.1;Port=" + std::to_string(port_) +
           ";Database=postgres;Uid=postgres;UseDeclareFetch=1;Fetch=500";
}

std::string PrivateServer::NativeConnection() const {
    return "Provider=PostgreSQL;Host=127.0.0.1;Port=" + std::to_string(port_) +
           ";Database=postgres;User ID=postgres";
}

std::string PrivateServer::FirebirdDatabase(const std::string& name) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + (dir_.Path() / name).string();
}

}  // namespace quorvane::test
