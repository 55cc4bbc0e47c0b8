// A database server of one test's own: a PostgreSQL cluster or a Firebird server in a temporary
// folder, listening on a free loopback port. A test may kill it, restart it or start it again
// without touching the shared test servers; the destructor stops it for good.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace quorvane::test {

class PrivateServer {
  public:
    enum class Kind { PostgreSql, Firebird };

    // Makes the server's files and starts it. Raises std::runtime_error saying why the server
    // cannot run here (a program missing, the server refusing to start).
    explicit PrivateServer(Kind kind);
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Ends every process of the server at once with SIGKILL, as a crash would.
    void Kill();
    // Stops the server the orderly way and starts it again; returns when it accepts
    // connections. PostgreSQL ends its sessions with an error it sends to each client;
    // Firebird waits for busy clients and is killed when they keep it more than a few seconds.
    void Restart();
    // Starts the server again after Kill, on the same port and files.
    void Start();

    int Port() const { return port_; }
    const std::string& Password() const { return password_; }
    // PostgreSQL: an ODBC connection string to the cluster's database. The driver reads a result
    // in blocks, so that a reader notices a server that went away in the middle of it.
    std::string OdbcConnection() const;
    // The connection string of the native PostgreSQL provider.
    std::string NativeConnection() const;
    // Firebird: the connection path of the database `name` in the server's folder.
    std::string FirebirdDatabase(const std::string& name) const;

  private:
    void Prepare();
    void WaitUntilReady();
    void StopGracefully();

    Kind kind_;
    TempDir dir_;
    int port_ = 0;
    std::string password_;
    pid_t pid_ = -1;
};

// Runs argv (its program by full path) to its end, as the user `user` when not empty, with
// extra environment entries and its output appended to `output`; returns its exit status, or
// -1 when it could not be run.
int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& user = {}, const std::filesystem::path& output = "/dev/null");

}  // namespace quorvane::test
