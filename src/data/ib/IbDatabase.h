// A connection to a Firebird database through the Firebird 3 client library. A local path is
// opened with the embedded engine; "host:path" and "host/port:path" go to a server.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quorvane::ib {

class IbDatabase {
  public:
    IbDatabase();
    ~IbDatabase();
    IbDatabase(const IbDatabase&) = delete;
    IbDatabase& operator=(const IbDatabase&) = delete;

    void SetDatabaseName(std::string name);
    const std::string& DatabaseName() const;

    // Connection parameters as "name=value" lines: user_name, password, lc_ctype and any
    // other line passed on as a connection parameter. Setting an empty value removes the line.
    void SetParam(const std::string& name, const std::string& value);
    const std::vector<std::string>& Params() const;

    void Open();  // raises EIBError with Firebird's message
    // Creates the database file DatabaseName names (with the parameters, e.g. page_size,
    // set_db_charset) and stays connected to it.
    void Create();
    void Close();
    bool Connected() const;

    struct Impl;
    Impl& impl();  // for IbTransaction and IbQuery

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::ib
