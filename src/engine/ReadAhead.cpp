#include "engine/ReadAhead.h"

#include "data/Dataset.h"

namespace quorvane {

namespace {

// What a value holds beyond its fixed size, for the queue's byte limit.
std::size_t HeldBytes(const Variant& value) {
    switch (value.Kind()) {
        case VariantKind::Text:
            return value.Get<std::string>().size();
        case VariantKind::Binary:
            return value.Get<Binary>().Bytes.size();
        default:
            return 0;
    }
}

}  // namespace

Variant ReadAhead::RowField::AsVariant() const {
    Variant value;
    ReadInto(value);
    return value;
}

void ReadAhead::RowField::ReadInto(Variant& value) const {
    const Value& read = row_->values.at(index_);
    if (read.error) {
        std::rethrow_exception(read.error);
    }
    value = read.value;
}

ReadAhead::ReadAhead(Dataset& source, Limits limits) : source_(source), limits_(limits) {
    const int count = source.FieldCount();
    fields_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        fields_.emplace_back(source.Fields(i).Name(), current_, static_cast<std::size_t>(i));
    }
    thread_ = std::thread([this] { Read(); });
    TakeBatch();
    current_ = &taken_[nextTaken_++];
}

ReadAhead::~ReadAhead() {
    {
        // Set under the mutex, or the thread could test the flag, miss the notification and wait
        // forever.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReadAhead::Next() {
    if (current_->kind == Entry::Kind::End) {
        return;
    }
    if (nextTaken_ == taken_.size()) {
        TakeBatch();
    }
    const Entry& next = taken_[nextTaken_++];
    if (next.kind == Entry::Kind::Error) {
        current_ = &end_;  // the source stopped where the error was raised
        std::rethrow_exception(next.error);
    }
    current_ = &next;
}

const Field& ReadAhead::Fields(int index) const {
    return fields_.at(static_cast<std::size_t>(index));
}

void ReadAhead::Snapshot(Entry& entry) const {
    entry.kind = Entry::Kind::Row;
    entry.bytes = 0;
    entry.values.resize(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Value& value = entry.values[i];
        // A recycled entry may still carry the error of its earlier row.
        value.error = nullptr;
        try {
            source_.Fields(static_cast<int>(i)).ReadInto(value.value);
            entry.bytes += HeldBytes(value.value);
        } catch (...) {
            // A value that fails spoils only its own field; the rest of the row is still read.
            value.value = Variant();
            value.error = std::current_exception();
        }
    }
}

void ReadAhead::Read() {
    Entry entry;
    while (!source_.Eof()) {
        Snapshot(entry);
        if (!Push(entry)) {
            return;
        }
        std::exception_ptr failure;
        try {
            source_.Next();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued once the handler is left: from then on only the loop holds the error.
        if (failure) {
            Entry error;
            error.kind = Entry::Kind::Error;
            error.error = std::move(failure);
            Push(error);
            return;
        }
    }
    Entry end;
    Push(end);
}

bool ReadAhead::Push(Entry& entry) {
    std::unique_lock lock(mutex_);
    // An empty queue takes a row of any size. With the 8 MiB limit and 5 MiB queued, a 4 MiB row
    // waits for the next Take, and so does a 10 MiB row, which then passes alone.
    changed_.wait(lock, [&] {
        return stopping_ || queue_.empty() ||
               (queue_.size() < limits_.rows && queuedBytes_ + entry.bytes <= limits_.bytes);
    });
    if (stopping_) {
        return false;
    }
    queuedBytes_ += entry.bytes;
    const bool wasEmpty = queue_.empty();
    queue_.push_back(std::move(entry));
    entry = Entry{};
    if (!recycled_.empty()) {
        entry = std::move(recycled_.back());
        recycled_.pop_back();
    }
    lock.unlock();
    // The loop waits only while the queue is empty, so later rows need no notification.
    if (wasEmpty) {
        changed_.notify_all();
    }
    return true;
}

void ReadAhead::TakeBatch() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !queue_.empty(); });
    // The used batch goes back, together with the rows the thread has not yet filled again of
    // those it was given before, up to a batch in all: the fewer rows move to the more.
    if (recycled_.size() < taken_.size()) {
        recycled_.swap(taken_);
    }
    for (Entry& spent : taken_) {
        if (recycled_.size() >= limits_.rows) {
            break;
        }
        recycled_.push_back(std::move(spent));
    }
    // The emptied storage becomes the queue's.
    taken_.clear();
    taken_.swap(queue_);
    queuedBytes_ = 0;
    lock.unlock();
    nextTaken_ = 0;
    changed_.notify_all();
}

}  // namespace quorvane
