/*
 * Gathers rows of parameter values for one prepared INSERT and sends them to the server in a
 * single EXECUTE BLOCK that repeats the INSERT with its own set of parameters for each row. The
 * constructor works out how many rows fit, prepares the block and lays out one message for all of
 * them. Add then copies the query's current values into the next slot, and Execute writes the
 * slots into that message once they are full. The state refers to the query's inside and indexes
 * by its markers, so the query must outlive the block and keep its text.
 */
#include "data/ib/IbInsertBlock.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/ib/FbCall.h"
#include "data/ib/FbCharset.h"
#include "data/ib/FbMessage.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbDatabaseImpl.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbQueryImpl.h"

namespace quorvane::ib {
namespace {

// Below Firebird's limits of 64 kB for a message and for a statement's text.
constexpr std::size_t kMaxMessageBytes = 60000;
constexpr std::size_t kMaxTextBytes = 60000;

// The type a block parameter is declared with: the very type of the message column it takes,
// so that the value reaches the INSERT as the query alone would send it. Empty for a type a
// block does not declare.
std::string DeclaredType(const FbColumn& column) {
    // Firebird gives the decimals as a negative scale, so SQL_LONG with scale -2 becomes
    // NUMERIC(9, 2) and with scale 0 plain INTEGER.
    const auto exact = [&](const char* integer, int digits) {
        return column.scale == 0 ? std::string(integer)
                                 : "NUMERIC(" + std::to_string(digits) + ", " +
                                       std::to_string(-column.scale) + ")";
    };
    switch (column.type) {
        case SQL_SHORT:
            return exact("SMALLINT", 4);
        case SQL_LONG:
            return exact("INTEGER", 9);
        case SQL_INT64:
            return exact("BIGINT", 18);
        case SQL_FLOAT:
            return "FLOAT";
        case SQL_DOUBLE:
            return "DOUBLE PRECISION";
        case SQL_TYPE_DATE:
            return "DATE";
        case SQL_TYPE_TIME:
            return "TIME";
        case SQL_TIMESTAMP:
            return "TIMESTAMP";
        case SQL_BOOLEAN:
            return "BOOLEAN";
        case SQL_VARYING: {
            const std::string charset = CharsetName(column.charSet);
            if (charset.empty()) {
                return {};
            }
            // The column's length is in bytes but VARCHAR counts characters, so the division
            // rounds up to lose no byte: 10 bytes at 4 per character give (10 + 3) / 4 = 3
            // characters. A length of 0 still gets 1 character, since VARCHAR(0) is not valid.
            const unsigned perCharacter = BytesPerCharacter(column.charSet);
            const unsigned characters = (column.length + perCharacter - 1) / perCharacter;
            return "VARCHAR(" + std::to_string(std::max(characters, 1u)) + ") CHARACTER SET " +
                   charset;
        }
        default:
            return {};
    }
}

// Row and marker together keep the names apart within the block: marker 0 of row 2 is
// QUORVANE_R2_P0. The declaration and the INSERT both take the name from here.
std::string ParameterName(std::size_t row, std::size_t marker) {
    return "QUORVANE_R" + std::to_string(row) + "_P" + std::to_string(marker);
}

// The query's positional text with each ? replaced by the block parameter of row `row`.
std::string InsertOfRow(const IbQuery::Impl& query, std::size_t row) {
    std::string text;
    std::size_t from = 0;
    for (std::size_t marker = 0; marker < query.markerOffsets.size(); ++marker) {
        // Copies the text between the last marker and this one; the + 1 below steps over the ?
        // itself. For row 1, VALUES (?, ?) becomes VALUES (:QUORVANE_R1_P0, :QUORVANE_R1_P1).
        text.append(query.positional, from, query.markerOffsets[marker] - from);
        text += ':' + ParameterName(row, marker);
        from = query.markerOffsets[marker] + 1;
    }
    text.append(query.positional, from);
    // A line comment at the end of the text ends before the terminator.
    return text + "\n;\n";
}

// The message of `rows` rows, each laid out as `row` is.
FbRef<Firebird::IMessageMetadata> RepeatedMetadata(Firebird::IMessageMetadata* row,
                                                   std::size_t rows) {
    FbStatus status;
    return FbCall([&] {
        const unsigned count = row->getCount(&status);
        FbRef<Firebird::IMetadataBuilder> builder(
            Master()->getMetadataBuilder(&status, count * static_cast<unsigned>(rows)));
        for (unsigned k = 0; k < rows; ++k) {
            for (unsigned i = 0; i < count; ++i) {
                // Rows follow one another: with 3 columns to a row, column 1 of row 2 is at 2 * 3
                // + 1 = 7. Text declares the parameters in the same order and Write computes the
                // same position.
                const unsigned at = k * count + i;
                builder->setType(&status, at, row->getType(&status, i));
                builder->setSubType(&status, at, row->getSubType(&status, i));
                builder->setLength(&status, at, row->getLength(&status, i));
                builder->setScale(&status, at, row->getScale(&status, i));
                builder->setCharSet(&status, at, row->getCharSet(&status, i));
            }
        }
        return FbRef<Firebird::IMessageMetadata>(builder->getMetadata(&status));
    });
}

}  // namespace

struct IbInsertBlock::State final : DatabaseClient {
    IbQuery::Impl& query;
    IbDatabase* database;
    FbRef<Firebird::IStatement> statement;
    FbMessage message;
    // Per row of the block, the value of each of the query's params; none without a block.
    std::vector<std::vector<Variant>> rows;
    std::size_t size = 0;
    std::string text;  // a text value's bytes, reused

    explicit State(IbQuery::Impl& insert) : query(insert), database(insert.database) {
        if (database != nullptr) {
            database->impl().AddClient(this);
        }
    }
    // The statement goes while the state is still registered. DatabaseDestroyed clears the
    // pointer, so there is then no list left to leave.
    ~State() {
        statement.Reset();
        if (database != nullptr) {
            database->impl().RemoveClient(this);
        }
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The block's text for `count` rows, or empty when a parameter's type cannot be declared.
    std::string Text(std::size_t count) const {
        std::string declarations;
        std::string inserts;
        for (std::size_t row = 0; row < count; ++row) {
            for (unsigned marker = 0; marker < query.input.Count(); ++marker) {
                const std::string type = DeclaredType(query.input.Column(marker));
                if (type.empty()) {
                    return {};
                }
                declarations += declarations.empty() ? "" : ",\n";
                declarations += ParameterName(row, marker) + ' ' + type + " = ?";
            }
            inserts += InsertOfRow(query, row);
        }
        return "EXECUTE BLOCK" + (declarations.empty() ? "" : " (\n" + declarations + ")") +
               "\nAS\nBEGIN\n" + inserts + "END";
    }

    // Each early return leaves rows empty, which is how Capacity() comes to be 0 and the caller
    // learns to write row by row.
    void Prepare(std::size_t wanted) {
        if (!query.statement || !query.textPrepared ||
            query.statementType != isc_info_sql_stmt_insert || query.output.Count() != 0 ||
            query.markerOffsets.size() != query.input.Count()) {
            return;
        }
        FbStatus status;
        const std::size_t rowBytes =
            FbCall([&] { return query.input.Metadata()->getMessageLength(&status); });
        const std::size_t textBytes = Text(1).size();
        if (textBytes == 0) {
            return;
        }
        // The smallest of three limits: with 500 rows wanted, 200 bytes of message and 600 bytes
        // of text to a row, the message allows 300 and the text 100, so 100 is taken. The max
        // keeps a message of no bytes from dividing by zero.
        const std::size_t count =
            std::min({wanted, kMaxMessageBytes / std::max<std::size_t>(rowBytes, 1),
                      kMaxTextBytes / textBytes});
        if (count < 2) {
            return;
        }
        const ValueContext context = query.Context();
        const std::string sql = StatementText(Text(count), database->impl().charset);
        try {
            FbCallOn(database, [&] {
                statement.Reset(context.attachment->prepare(
                    &status, context.transaction, static_cast<unsigned>(sql.size()), sql.c_str(),
                    kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
            });
        } catch (const EIBError&) {
            // The server does not take the INSERT in a block: the rows go one by one.
            statement.Reset();
            return;
        }
        message.Describe(RepeatedMetadata(query.input.Metadata(), count).Get(),
                         database->impl().charset);
        rows.assign(count, std::vector<Variant>(query.params.size()));
    }

    void Write() {
        const ValueContext context = query.Context();
        const unsigned perRow = query.input.Count();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (unsigned marker = 0; marker < perRow; ++marker) {
                // Values are kept per parameter but the message has a column per marker: with
                // paramOfMarker {0, 1, 0} the row's first value goes into its columns 0 and 2.
                const Variant& value = rows[row][query.paramOfMarker[marker]];
                const unsigned column = static_cast<unsigned>(row) * perRow + marker;
                if (message.Column(column).type != SQL_VARYING || value.IsNull()) {
                    message.Write(column, value, context);
                    continue;
                }
                message.TextBytes(column, value, text);
                // The block's lengths are fixed by its declarations, unlike those of the query,
                // whose Bind makes room for a longer text. The error comes before anything is
                // sent, so no row is written and all stay for Restore.
                if (text.size() > message.Column(column).length) {
                    throw EDatabaseError("A text is longer than its parameter in the block");
                }
                message.WriteText(column, text);
            }
        }
        FbCallOn(database, [&] {
            statement->execute(&query.rowStatus, context.transaction, message.Metadata(),
                               message.Buffer(), nullptr, nullptr);
        });
    }

    // The rows stay, to be written one by one; the block itself no longer writes.
    void DatabaseClosing() noexcept override { statement.Reset(); }
    void DatabaseDestroyed() noexcept override {
        DatabaseClosing();
        database = nullptr;
    }
};

IbInsertBlock::IbInsertBlock(IbQuery& insert, std::size_t rows)
    : state_(std::make_unique<State>(insert.impl())) {
    // Should Prepare throw, state_ is already complete and its destructor takes it off the
    // database's list.
    if (state_->database != nullptr) {
        state_->Prepare(rows);
    }
}

IbInsertBlock::~IbInsertBlock() = default;

std::size_t IbInsertBlock::Capacity() const {
    return state_->rows.size();
}

std::size_t IbInsertBlock::Size() const {
    return state_->size;
}

void IbInsertBlock::Add() {
    // Without a block both counts are 0, so Full() is true from the start and Add ends here.
    if (Full()) {
        throw EDatabaseError("The block of inserts is full");
    }
    std::vector<Variant>& row = state_->rows[state_->size];
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = state_->query.params[i].Value();
    }
    ++state_->size;
}

void IbInsertBlock::Execute() {
    if (!state_->statement) {
        throw EDatabaseError("The block of inserts has no statement: its connection closed");
    }
    // The prepared text and its message are made for exactly Capacity() rows, so a smaller
    // remainder has to go through the query, by Restore.
    if (!Full()) {
        throw EDatabaseError("Only a full block of inserts is written");
    }
    state_->Write();
    // Reached only when Write did not throw; after an error the size still tells how many rows
    // there are to restore.
    state_->size = 0;
}

void IbInsertBlock::Restore(std::size_t index) {
    const std::vector<Variant>& row = state_->rows.at(index);
    for (std::size_t i = 0; i < row.size(); ++i) {
        state_->query.params[i].SetValue(row[i]);
    }
}

void IbInsertBlock::Clear() {
    state_->size = 0;
}

}  // namespace quorvane::ib
