// A block of inserts: rows for one prepared INSERT gathered and written by a single EXECUTE
// BLOCK that runs the INSERT once for each row, in order. The server then runs one statement
// for many rows, which spares it most of what a statement costs besides its insert.
//
// A block that fails writes none of its rows, since Firebird undoes the work of a failed
// statement; each row's values stay in the block, so that its rows can be written again one
// at a time through the query itself and a failure met at the row that causes it.
#pragma once

#include <cstddef>
#include <memory>

namespace quorvane::ib {

class IbQuery;

class IbInsertBlock final {
  public:
    // For insert, prepared, with the text it keeps while the block is used; up to `rows` rows,
    // fewer when their parameters would not fit in one message. Capacity() is 0 when the
    // statement cannot run in a block: it is no INSERT, it returns values, a parameter is of a
    // type a block does not declare (blobs), or the server refuses the block.
    IbInsertBlock(IbQuery& insert, std::size_t rows);
    ~IbInsertBlock();
    IbInsertBlock(const IbInsertBlock&) = delete;
    IbInsertBlock& operator=(const IbInsertBlock&) = delete;

    std::size_t Capacity() const;
    std::size_t Size() const;  // the rows added since the block was last emptied
    bool Full() const { return Size() == Capacity(); }

    // The query's parameter values become the block's next row; the block is not full.
    void Add();
    // Writes the rows of the full block in one statement and empties it. On an error none of
    // the rows is written and they stay in the block.
    void Execute();
    // Puts the values of row `index` back into the query's parameters.
    void Restore(std::size_t index);
    void Clear();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quorvane::ib
