// A Firebird database created for one test in a temporary folder, opened with the embedded
// engine, with a transaction and shortcuts to run statements and read single values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/Variant.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "support/TempDir.h"

namespace quorvane::ib::test {

class IbTestDatabase {
  public:
    // lcCtype: the connection's character set; none when empty. defaultCharset: the database's
    // default character set; NONE when empty.
    explicit IbTestDatabase(const std::string& lcCtype = {},
                            const std::string& defaultCharset = {});

    const std::string& Path() const { return path_; }
    IbDatabase& Database() { return database_; }
    IbTransaction& Transaction() { return transaction_; }

    // A query on this database and its transaction.
    std::unique_ptr<IbQuery> Query(const std::string& sql);
    // Runs a statement in a transaction of its own and commits it.
    void Exec(const std::string& sql);
    // The first column of the first row, read in a transaction of its own.
    Variant Scalar(const std::string& sql);

  private:
    quorvane::test::TempDir dir_;
    std::string path_;
    IbDatabase database_;
    IbTransaction transaction_;
};

// A query on `database` in `transaction`.
std::unique_ptr<IbQuery> NewQuery(IbDatabase& database, IbTransaction& transaction,
                                  const std::string& sql);

// Runs a statement on `database` in a transaction of its own and commits it.
void Execute(IbDatabase& database, const std::string& sql);

// Opens a second connection to a database with the usual embedded credentials.
void Connect(IbDatabase& database, const std::string& path, const std::string& lcCtype = {});

}  // namespace quorvane::ib::test
