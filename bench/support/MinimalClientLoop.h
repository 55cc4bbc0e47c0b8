// The least a client program can do to copy a table between two Firebird databases on the
// client library's OO API, the yardstick of the Firebird-to-Firebird transfer: one prepared
// SELECT, one prepared INSERT with parameters, each fetched row's field buffers copied into the
// parameter buffers, a commit every 10 000 rows. Both tables have the same columns, so each
// field's bytes (its null flag and value) are the same in both messages.
//
// Its clock runs from attaching to both databases to detaching from them, as a section's run
// connects and disconnects. Read beforehand, the source's rows are all fetched before the clock
// starts: what remains is the inserts, the commits and the detaching, the most any loop can reach
// that hides its reading completely.
#pragma once

#include <firebird/Interface.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "data/ib/FbCall.h"
#include "data/ib/FbRef.h"

namespace quorvane::bench {

inline constexpr long kClientLoopCommitRows = 10000;

// Where one field lies in a message buffer.
struct FieldPlace {
    unsigned Offset;
    unsigned NullOffset;
    unsigned Length;
};

inline std::vector<FieldPlace> FieldPlaces(Firebird::IMessageMetadata* metadata,
                                           Firebird::ThrowStatusWrapper* status) {
    std::vector<FieldPlace> places;
    for (unsigned i = 0; i < metadata->getCount(status); ++i) {
        places.push_back({metadata->getOffset(status, i), metadata->getNullOffset(status, i),
                          metadata->getLength(status, i)});
    }
    return places;
}

inline double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline ib::FbRef<Firebird::IAttachment> AttachAsSysdba(const std::string& path,
                                                       Firebird::ThrowStatusWrapper* status) {
    ib::FbRef<Firebird::IXpbBuilder> dpb(
        ib::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(status, isc_dpb_user_name, "SYSDBA");
    return ib::FbRef<Firebird::IAttachment>(ib::Provider()->attachDatabase(
        status, path.c_str(), dpb->getBufferLength(status), dpb->getBuffer(status)));
}

struct ClientLoopTimes {
    double Seconds = 0;        // from attaching to detaching
    double LoopSeconds = 0;    // of which from preparing to the last commit
    double CommitSeconds = 0;  // of which in the commits (forced writes flush the pages there)
};

enum class SourceReading { Interleaved, Beforehand };

// Copies `select`'s rows of database `from` with `insert` (its parameters in the select's
// column order) into database `to`.
inline ClientLoopTimes MinimalClientLoop(const std::string& from, const std::string& to,
                                         const std::string& select, const std::string& insert,
                                         SourceReading reading = SourceReading::Interleaved) {
    using namespace Firebird;
    return ib::FbCall([&] {
        ib::FbStatus statusHolder;
        ThrowStatusWrapper* status = &statusHolder;
        auto start = std::chrono::steady_clock::now();
        auto source = AttachAsSysdba(from, status);
        auto target = AttachAsSysdba(to, status);
        ib::FbRef<ITransaction> read(source->startTransaction(status, 0, nullptr));
        ib::FbRef<ITransaction> write(target->startTransaction(status, 0, nullptr));
        auto loopStart = std::chrono::steady_clock::now();
        ib::FbRef<IStatement> query(source->prepare(status, read.Get(), 0, select.c_str(),
                                                    SQL_DIALECT_V6,
                                                    IStatement::PREPARE_PREFETCH_METADATA));
        ib::FbRef<IStatement> command(target->prepare(status, write.Get(), 0, insert.c_str(),
                                                      SQL_DIALECT_V6,
                                                      IStatement::PREPARE_PREFETCH_METADATA));
        ib::FbRef<IMessageMetadata> fields(query->getOutputMetadata(status));
        ib::FbRef<IMessageMetadata> params(command->getInputMetadata(status));
        const std::vector<FieldPlace> sourcePlaces = FieldPlaces(fields.Get(), status);
        const std::vector<FieldPlace> targetPlaces = FieldPlaces(params.Get(), status);
        std::vector<unsigned char> row(fields->getMessageLength(status));
        std::vector<unsigned char> values(params->getMessageLength(status));
        ib::FbRef<IResultSet> cursor(
            query->openCursor(status, read.Get(), nullptr, nullptr, fields.Get(), 0));
        ClientLoopTimes times;
        const auto commit = [&] {
            const auto committing = std::chrono::steady_clock::now();
            write->commit(status);
            write.Forget();
            times.CommitSeconds += Since(committing);
        };
        long copied = 0;
        const auto copy = [&](const std::vector<unsigned char>& fetched) {
            for (std::size_t i = 0; i < sourcePlaces.size(); ++i) {
                std::memcpy(&values[targetPlaces[i].NullOffset],
                            &fetched[sourcePlaces[i].NullOffset], sizeof(short));
                std::memcpy(&values[targetPlaces[i].Offset], &fetched[sourcePlaces[i].Offset],
                            sourcePlaces[i].Length);
            }
            command->execute(status, write.Get(), params.Get(), values.data(), nullptr, nullptr);
            if (++copied % kClientLoopCommitRows == 0) {
                commit();
                write.Reset(target->startTransaction(status, 0, nullptr));
            }
        };
        if (reading == SourceReading::Beforehand) {
            std::vector<std::vector<unsigned char>> rows;
            while (cursor->fetchNext(status, row.data()) == IStatus::RESULT_OK) {
                rows.push_back(row);
            }
            start = std::chrono::steady_clock::now();
            loopStart = start;
            for (const auto& fetched : rows) {
                copy(fetched);
            }
        } else {
            while (cursor->fetchNext(status, row.data()) == IStatus::RESULT_OK) {
                copy(row);
            }
        }
        cursor->close(status);
        cursor.Forget();
        commit();
        times.LoopSeconds = Since(loopStart);
        read->commit(status);
        read.Forget();
        command->free(status);
        command.Forget();
        query->free(status);
        query.Forget();
        target->detach(status);
        target.Forget();
        source->detach(status);
        source.Forget();
        times.Seconds = Since(start);
        return times;
    });
}

}  // namespace quorvane::bench
