// Reads an open source dataset on a thread of its own, a few rows ahead of the loop that writes
// them, so that fetching the next rows and executing the target overlap. The rows wait in a
// bounded queue (a number of rows and of bytes), so memory stays flat however many rows the
// source holds. The loop sees the rows in the source's order as a Record, and an error of the
// source where it happened: a value that failed to convert when its field is read, a failed
// fetch at the Next that reaches it.
//
// The loop takes the queued rows a batch at a time and reads each row where the batch holds it.
// A used batch goes back to the reading thread, which fills its rows again, and the queue's
// storage passes between the two threads whole: a row's memory is allocated and freed
// on the reading thread alone, since a free on another thread contends with it for the
// allocator's lock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/Record.h"
#include "data/Variant.h"

namespace quorvane {

class Dataset;

class ReadAhead final : public Record {
  public:
    struct Limits {
        std::size_t rows = 1024;
        std::size_t bytes = 8 * 1024 * 1024;  // a single larger row still passes
    };

    // source is open and stands on its first row; until this object is gone only its thread
    // uses source.
    explicit ReadAhead(Dataset& source, Limits limits);
    explicit ReadAhead(Dataset& source) : ReadAhead(source, Limits{}) {}
    // Stops reading and waits for the thread; the source stands where the thread left it.
    ~ReadAhead() override;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    bool Eof() const { return current_->kind == Entry::Kind::End; }
    // Moves to the next row; rethrows the error the source raised moving there.
    void Next();

    int FieldCount() const override { return static_cast<int>(fields_.size()); }
    const Field& Fields(int index) const override;

  private:
    // One value of a row: the value, or the error that reading it raised.
    struct Value {
        Variant value;
        std::exception_ptr error;
    };
    struct Entry {
        enum class Kind { Row, End, Error };
        Kind kind = Kind::End;
        std::vector<Value> values;
        std::exception_ptr error;
        std::size_t bytes = 0;
    };
    // A field of the current row.
    class RowField final : public Field {
      public:
        RowField(std::string name, const Entry* const& row, std::size_t index)
            : name_(std::move(name)), row_(row), index_(index) {}
        const std::string& Name() const override { return name_; }
        Variant AsVariant() const override;
        void ReadInto(Variant& value) const override;

      private:
        std::string name_;
        const Entry* const& row_;  // the current row of the read-ahead
        std::size_t index_;
    };

    void Read();
    // Fills entry with the source's current row, in the storage entry already holds.
    void Snapshot(Entry& entry) const;
    // Queues entry and leaves in it a spent row to fill next (or an empty one); false when the
    // loop no longer reads.
    bool Push(Entry& entry);
    // Waits for queued rows and takes them all as the next batch; the used batch goes back.
    void TakeBatch();

    Dataset& source_;
    const Limits limits_;
    std::vector<RowField> fields_;
    const Entry end_;               // the current row after the last row or an error
    const Entry* current_ = &end_;  // in taken_, or end_

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> queue_;  // read, not yet taken
    std::size_t queuedBytes_ = 0;
    bool stopping_ = false;
    std::vector<Entry> recycled_;  // spent rows, at most one batch, for the thread to fill again
    std::vector<Entry> taken_;     // taken from the queue at once, used by the loop alone
    std::size_t nextTaken_ = 0;    // the first of taken_ not yet read
    std::thread thread_;
};

}  // namespace quorvane
