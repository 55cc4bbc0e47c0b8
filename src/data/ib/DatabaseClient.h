// What a transaction or a query on an IbDatabase is told before the database detaches, so
// that it ends its work on that connection first (Firebird refuses to detach while a
// transaction is active) and drops the handles that belong to it.
#pragma once

namespace quorvane::ib {

class DatabaseClient {
  public:
    virtual void DatabaseClosing() noexcept = 0;
    // The database object itself is being destroyed: forget the pointer to it.
    virtual void DatabaseDestroyed() noexcept = 0;

  protected:
    ~DatabaseClient() = default;
};

}  // namespace quorvane::ib
