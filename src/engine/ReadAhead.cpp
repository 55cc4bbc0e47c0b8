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
    const Value& value = row_.values.at(index_);
    if (value.error) {
        std::rethrow_exception(value.error);
    }
    return value.value;
}

ReadAhead::ReadAhead(Dataset& source, Limits limits) : source_(source), limits_(limits) {
    const int count = source.FieldCount();
    fields_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        fields_.emplace_back(source.Fields(i).Name(), current_, static_cast<std::size_t>(i));
    }
    thread_ = std::thread([this] { Read(); });
    current_ = Take();
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ReadAhead::Next() {
    if (current_.kind == Entry::Kind::End) {
        return;
    }
    Entry next = Take();
    if (next.kind == Entry::Kind::Error) {
        current_ = Entry{};  // the source stopped where the error was raised
        std::rethrow_exception(next.error);
    }
    current_ = std::move(next);
}

const Field& ReadAhead::Fields(int index) const {
    return fields_.at(static_cast<std::size_t>(index));
}

ReadAhead::Entry ReadAhead::Snapshot() const {
    Entry entry;
    entry.kind = Entry::Kind::Row;
    entry.values.resize(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Value& value = entry.values[i];
        try {
            value.value = source_.Fields(static_cast<int>(i)).AsVariant();
            entry.bytes += HeldBytes(value.value);
        } catch (...) {
            value.error = std::current_exception();
        }
    }
    return entry;
}

void ReadAhead::Read() {
    while (!source_.Eof()) {
        if (!Push(Snapshot())) {
            return;
        }
        try {
            source_.Next();
        } catch (...) {
            Entry error;
            error.kind = Entry::Kind::Error;
            error.error = std::current_exception();
            Push(std::move(error));
            return;
        }
    }
    Push(Entry{});
}

bool ReadAhead::Push(Entry entry) {
    std::unique_lock lock(mutex_);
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
    lock.unlock();
    if (wasEmpty) {
        changed_.notify_all();
    }
    return true;
}

ReadAhead::Entry ReadAhead::Take() {
    if (taken_.empty()) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !queue_.empty(); });
        taken_.swap(queue_);
        queuedBytes_ = 0;
        lock.unlock();
        changed_.notify_all();
    }
    Entry entry = std::move(taken_.front());
    taken_.pop_front();
    return entry;
}

}  // namespace quorvane
