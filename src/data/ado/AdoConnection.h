// A connection on an ADO side, opened from an OLE DB connection string. The provider named in
// the string does the work: the file-database provider (Microsoft.Jet.OLEDB.4.0), ODBC
// (MSDASQL or no provider) or SQLite; "FILE NAME=x.udl" reads the string from a data link file.
#pragma once

#include <memory>
#include <string>

#include "data/ado/TransactionSpan.h"

namespace quorvane::ado {

class ProviderConnection;

class AdoConnection {
  public:
    AdoConnection();
    ~AdoConnection();  // closes; an open transaction is rolled back
    AdoConnection(const AdoConnection&) = delete;
    AdoConnection& operator=(const AdoConnection&) = delete;

    void SetConnectionString(std::string connectionString);
    const std::string& ConnectionString() const;

    // When false, the connection closes itself once no dataset on it is open.
    void SetKeepConnection(bool keep);
    bool KeepConnection() const;

    void Open();   // raises EOleException with the provider's message
    void Close();  // rolls back an open transaction
    bool Connected() const;

    void BeginTrans(TransactionSpan span = TransactionSpan::Statements);
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // For AdoQuery: the open provider connection (opening it when needed), and the count of
    // open datasets that KeepConnection watches.
    ProviderConnection& Provider();
    void DatasetOpened();
    void DatasetClosed();

    // A query on this connection. It is told before the provider connection closes, so that
    // it drops its provider statement first, and when the connection object goes away.
    class Client {
      public:
        virtual void ConnectionClosing() = 0;
        virtual void ConnectionDestroyed() = 0;

      protected:
        ~Client() = default;
    };
    void AddClient(Client* client);
    void RemoveClient(Client* client);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::ado
