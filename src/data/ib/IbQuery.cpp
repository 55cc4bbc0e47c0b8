/*
 * Turns a text with named parameters into a prepared Firebird statement, runs it with the
 * parameters' current values and reads a SELECT's rows one at a time. SetText rewrites the names
 * as markers, Prepare has the server describe the messages, Bind fills the input message, and
 * Execute or Open sends it. FetchNext then fills the output message, from which fields take their
 * values on demand through CurrentValue. Execute and Open close an earlier cursor first, since the
 * messages and the row are shared between runs. The database's notices drop what was prepared but
 * keep the text and the parameter values.
 */
#include "data/ib/IbQuery.h"

#include <algorithm>
#include <optional>

#include "data/Errors.h"
#include "data/NamedParameters.h"
#include "data/SqlRuns.h"
#include "data/ib/DatabaseClient.h"
#include "data/ib/FbCall.h"
#include "data/ib/FbMessage.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbDatabaseImpl.h"
#include "data/ib/IbQueryImpl.h"
#include "data/ib/IbTransaction.h"
#include "data/ib/IbTransactionImpl.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace quorvane::ib {
namespace {

// Runs f, which converts the parameter's value; text the column's code page cannot hold is an
// error naming the parameter and the character.
template <typename F>
decltype(auto) NamingParameter(const Parameter& param, F&& f) {
    try {
        return f();
    } catch (const platform::UnrepresentableText& error) {
        throw platform::UnrepresentableText("Parameter '" + param.Name() + "': " + error.Message());
    } catch (const EConvertError& error) {
        throw EConvertError("Parameter '" + param.Name() + "': " + error.Message());
    }
}

}  // namespace

std::string StatementText(const std::string& text, const ConnectionCharset& connection) {
    const std::string codePage = StatementCodePage(connection);
    try {
        return codePage.empty() ? text : platform::ConvertFromUtf8(text, codePage);
    } catch (const platform::UnrepresentableText& error) {
        throw platform::UnrepresentableText("The statement's text: " + error.Message());
    }
}

// A view of one column of the current row: it holds no value itself, so the same field shows the
// next row after Next. Unprepare destroys the fields, so a reference to one does not outlive the
// prepared statement.
class IbField final : public Field {
  public:
    IbField(const IbQuery::Impl& query, unsigned index, std::string name)
        : query_(query), index_(index), name_(std::move(name)) {}
    const std::string& Name() const override { return name_; }
    Variant AsVariant() const override { return query_.CurrentValue(index_); }
    void ReadInto(Variant& value) const override { value = query_.CurrentValue(index_); }

  private:
    const IbQuery::Impl& query_;
    unsigned index_;
    std::string name_;
};

IbQuery::Impl::~Impl() {
    Unprepare();
    if (database != nullptr) {
        database->impl().RemoveClient(this);
    }
}

void IbQuery::Impl::SetText(std::vector<std::string> newLines) {
    if (newLines == lines) {
        return;
    }
    lines = std::move(newLines);
    // The qualified name is the function that joins lines; unqualified, the lookup would stop at
    // this namespace's StatementText, which converts to the code page.
    ParsedStatement parsed = ParseNamedParameters(quorvane::StatementText(lines));
    positional = std::move(parsed.Positional);
    markerOffsets = std::move(parsed.Markers);
    // A text expanded to what was prepared last (macros with the same values) needs no prepare.
    textPrepared = statement && positional == preparedText;
    // Names are matched without regard to case, and one used twice gets one parameter: :A, :B, :a
    // give the parameters A and B and paramOfMarker {0, 1, 0}. Values carry over by name from the
    // old list, which is why params is replaced only after the loop.
    std::vector<Parameter> found;
    paramOfMarker.clear();
    for (const std::string& name : parsed.Names) {
        auto it = std::ranges::find_if(found, [&](const Parameter& p) {
            return platform::EqualsIgnoringCase(p.Name(), name);
        });
        if (it == found.end()) {
            found.emplace_back(name);
            auto old = std::ranges::find_if(params, [&](const Parameter& p) {
                return platform::EqualsIgnoringCase(p.Name(), name);
            });
            if (old != params.end()) {
                found.back().SetValue(old->Value());
            }
            it = found.end() - 1;
        }
        paramOfMarker.push_back(static_cast<size_t>(it - found.begin()));
    }
    params = std::move(found);
}

ValueContext IbQuery::Impl::Context() const {
    if (database == nullptr) {
        throw EDatabaseError("Query has no database");
    }
    if (transaction == nullptr) {
        throw EDatabaseError("Query has no transaction");
    }
    // The attachment is asked for first, so a closed connection is reported before a transaction
    // is started.
    Firebird::IAttachment* attachment = database->impl().Attachment();
    return {attachment, transaction->impl().Active()};
}

void IbQuery::Impl::Prepare() {
    // The transfer prepares its target statement for every row; only a changed text costs a
    // round trip to the server, and an unchanged one not even a comparison of the texts.
    if (statement && textPrepared) {
        return;
    }
    const ValueContext context = Context();
    const std::string text = StatementText(positional, database->impl().charset);
    // Context and the conversion of the text come before this, so an error in them leaves the
    // earlier statement alone. From here on textPrepared is false until the last line, and a
    // failure midway makes the next Prepare start over.
    Unprepare();
    FbStatus status;
    FbCallOn(database, [&] {
        statement.Reset(context.attachment->prepare(
            &status, context.transaction, static_cast<unsigned>(text.size()), text.c_str(),
            kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        statementType = statement->getType(&status);
        describedInput.Reset(statement->getInputMetadata(&status));
        textLengths.assign(describedInput->getCount(&status), 0);
        const FbRef<Firebird::IMessageMetadata> described(statement->getOutputMetadata(&status));
        output.Describe(described.Get(), database->impl().charset);
    });
    // The server's own description stays in describedInput, so Bind can lay the message out again
    // with longer texts without another prepare.
    input.Describe(InputMetadata(describedInput.Get(), textLengths).Get(),
                   database->impl().charset);
    // Bind and ParamKind take input column i and marker i for the same thing, so the two counts
    // must agree.
    if (input.Count() != paramOfMarker.size()) {
        const size_t markers = paramOfMarker.size();
        Unprepare();
        throw EDatabaseError("Statement has " + std::to_string(markers) +
                             " named parameters but the server found " +
                             std::to_string(input.Count()));
    }
    for (unsigned i = 0; i < output.Count(); ++i) {
        fields.push_back(std::make_unique<IbField>(*this, i, output.Column(i).name));
    }
    row.assign(output.Count(), std::nullopt);
    preparedText = positional;
    textPrepared = true;
}

void IbQuery::Impl::Bind() {
    const ValueContext context = Context();
    // Two passes: texts are converted first, because their byte lengths tell whether the message
    // needs a new layout, and the layout has to be settled before values are written into it.
    texts.resize(input.Count());
    bool grow = false;
    for (unsigned i = 0; i < input.Count(); ++i) {
        const Parameter& param = params[paramOfMarker[i]];
        texts[i].clear();
        if (input.Column(i).type == SQL_VARYING && !param.IsNull()) {
            NamingParameter(param, [&] { input.TextBytes(i, param.Value(), texts[i]); });
            if (texts[i].size() > kMaxVarcharBytes) {
                throw EDatabaseError("Parameter '" + param.Name() +
                                     "': " + std::to_string(texts[i].size()) +
                                     " bytes are more than a text parameter can take (" +
                                     std::to_string(kMaxVarcharBytes) + ")");
            }
            // A column of 10 bytes given a text of 25 is widened to 25; the length is remembered,
            // so a later text of 18 needs no new layout.
            if (texts[i].size() > input.Column(i).length) {
                textLengths[i] = static_cast<unsigned>(texts[i].size());
                grow = true;
            }
        }
    }
    if (grow) {
        // A longer text gets room in the message, so that the server compares it with the
        // column and reports a value that does not fit in its own words.
        input.Describe(InputMetadata(describedInput.Get(), textLengths).Get(),
                       database->impl().charset);
    }
    for (unsigned i = 0; i < input.Count(); ++i) {
        const Parameter& param = params[paramOfMarker[i]];
        if (input.Column(i).type == SQL_VARYING && !param.IsNull()) {
            input.WriteText(i, texts[i]);
        } else {
            NamingParameter(param, [&] { input.Write(i, param.Value(), context); });
        }
    }
}

void IbQuery::Impl::FetchNext() {
    // The values kept from the last row are dropped, as the fetch overwrites the buffer they were
    // read from.
    std::ranges::fill(row, std::nullopt);
    FbCallOn(database, [&] {
        eof = cursor->fetchNext(&rowStatus, output.Buffer()) != Firebird::IStatus::RESULT_OK;
    });
}

void IbQuery::Impl::CloseCursor() {
    eof = true;
    std::ranges::fill(row, std::nullopt);
    if (!cursor) {
        return;
    }
    FbStatus status;
    try {
        FbCallOn(database, [&] {
            // A successful close also releases the result set, so Forget gives up the pointer
            // without releasing it again; after an error it is still held and Reset releases it.
            cursor->close(&status);
            cursor.Forget();
        });
    } catch (const EIBError&) {
        cursor.Reset();
        throw;
    }
}

// Also run from the destructor and the database's notices, so it may not throw. The cursor goes
// before the statement it came from; positional, params and paramOfMarker stay, so the query can
// be prepared again.
void IbQuery::Impl::Unprepare() noexcept {
    cursor.Reset();
    eof = true;
    statement.Reset();
    describedInput.Reset();
    fields.clear();
    row.clear();
    preparedText.clear();
    textPrepared = false;
}

const Variant& IbQuery::Impl::CurrentValue(unsigned index) const {
    static const Variant kNull;
    // Before Open, on an empty result and past the last row a field reads as NULL rather than
    // failing.
    if (eof || !cursor) {
        return kNull;
    }
    if (!row[index]) {
        // Blobs are read in this query's transaction and the connection's code page.
        row[index] = output.Read(index, Context());
    }
    return *row[index];
}

IbQuery::IbQuery() : impl_(std::make_unique<Impl>()) {}

IbQuery::~IbQuery() = default;

IbQuery::Impl& IbQuery::impl() {
    return *impl_;
}

void IbQuery::SetDatabase(IbDatabase* database) {
    if (impl_->database == database) {
        return;
    }
    // The statement belongs to the old database's attachment, so it is released before the query
    // leaves that database's list.
    impl_->Unprepare();
    if (impl_->database != nullptr) {
        impl_->database->impl().RemoveClient(impl_.get());
    }
    impl_->database = database;
    if (database != nullptr) {
        database->impl().AddClient(impl_.get());
    }
}

void IbQuery::SetTransaction(IbTransaction* transaction) {
    // A prepared statement and an open cursor stay; the new transaction is used from the next
    // Context() on, blob reads included.
    impl_->transaction = transaction;
}

void IbQuery::SetSQL(std::vector<std::string> lines) {
    impl_->SetText(std::move(lines));
}

const std::vector<std::string>& IbQuery::SQL() const {
    return impl_->lines;
}

std::string IbQuery::SqlText() const {
    return quorvane::StatementText(impl_->lines);
}

void IbQuery::Prepare() {
    impl_->Prepare();
}

bool IbQuery::Prepared() const {
    return impl_->statement && impl_->textPrepared;
}

int IbQuery::ParamCount() const {
    return static_cast<int>(impl_->params.size());
}

Parameter& IbQuery::Params(int index) {
    if (index < 0 || index >= ParamCount()) {
        throw EDatabaseError("Parameter index " + std::to_string(index) + " out of range");
    }
    return impl_->params[static_cast<size_t>(index)];
}

VariantKind IbQuery::ParamKind(int index) const {
    if (!impl_->statement) {
        throw EDatabaseError("The statement is not prepared");
    }
    // A parameter used at several places takes its kind from the first one: with paramOfMarker {0,
    // 1, 0}, index 0 is judged by column 0. The cast turns a negative index into a huge one, which
    // matches no marker.
    const auto marker = std::find(impl_->paramOfMarker.begin(), impl_->paramOfMarker.end(),
                                  static_cast<size_t>(index));
    if (index < 0 || marker == impl_->paramOfMarker.end()) {
        throw EDatabaseError("Parameter index " + std::to_string(index) + " out of range");
    }
    const FbColumn& column =
        impl_->input.Column(static_cast<unsigned>(marker - impl_->paramOfMarker.begin()));
    switch (column.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // The scale is minus the number of decimals, so NUMERIC(9, 2), a SQL_LONG with scale
            // -2, is a Decimal.
            return column.scale < 0 ? VariantKind::Decimal : VariantKind::Integer;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return VariantKind::Double;
        case SQL_TYPE_DATE:
            return VariantKind::Date;
        case SQL_TYPE_TIME:
            return VariantKind::Time;
        case SQL_TIMESTAMP:
            return VariantKind::Timestamp;
        case SQL_BOOLEAN:
            return VariantKind::Boolean;
        case SQL_BLOB:
            return column.subType == 1 ? VariantKind::Text : VariantKind::Binary;
        default:
            return VariantKind::Text;
    }
}

void IbQuery::Execute() {
    // The order matters: an open cursor uses the output message that this run may overwrite,
    // Prepare makes the input message and Bind fills it.
    impl_->CloseCursor();
    impl_->Prepare();
    impl_->Bind();
    const ValueContext context = impl_->Context();
    impl_->rowsAffected = -1;
    FbStatus& status = impl_->rowStatus;
    FbCallOn(impl_->database, [&] {
        const unsigned type = impl_->statementType;
        // A SELECT runs through a cursor, so one is opened and closed again with no row fetched.
        if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
            FbRef<Firebird::IResultSet> result(
                impl_->statement->openCursor(&status, context.transaction, impl_->input.Metadata(),
                                             impl_->input.Buffer(), impl_->output.Metadata(), 0));
            result->close(&status);
            result.Forget();
        } else {
            impl_->statement->execute(&status, context.transaction, impl_->input.Metadata(),
                                      impl_->input.Buffer(), impl_->output.Metadata(),
                                      impl_->output.Buffer());
        }
    });
}

std::int64_t IbQuery::ExecSQL() {
    Execute();
    FbStatus& status = impl_->rowStatus;
    FbCallOn(impl_->database, [&] {
        impl_->rowsAffected =
            static_cast<std::int64_t>(impl_->statement->getAffectedRecords(&status));
    });
    return impl_->rowsAffected;
}

std::int64_t IbQuery::RowsAffected() const {
    return impl_->rowsAffected;
}

void IbQuery::Open() {
    impl_->CloseCursor();
    impl_->Prepare();
    // The column count is known only after the prepare, and it is checked before the statement is
    // sent to run.
    if (impl_->output.Count() == 0) {
        throw EDatabaseError("Statement returns no rows: use ExecSQL");
    }
    impl_->Bind();
    const ValueContext context = impl_->Context();
    FbStatus status;
    FbCallOn(impl_->database, [&] {
        impl_->cursor.Reset(
            impl_->statement->openCursor(&status, context.transaction, impl_->input.Metadata(),
                                         impl_->input.Buffer(), impl_->output.Metadata(), 0));
    });
    // The first row is fetched at once, so Eof() and the fields are valid as soon as Open returns.
    impl_->FetchNext();
}

bool IbQuery::Eof() const {
    return impl_->eof;
}

void IbQuery::Next() {
    if (!impl_->cursor) {
        throw EDatabaseError("Query is not open");
    }
    // At the end Next does nothing; the cursor stays open, and Active() true, until it is closed.
    if (!impl_->eof) {
        impl_->FetchNext();
    }
}

void IbQuery::Close() {
    impl_->CloseCursor();
}

bool IbQuery::Active() const {
    return static_cast<bool>(impl_->cursor);
}

int IbQuery::FieldCount() const {
    return static_cast<int>(impl_->fields.size());
}

const Field& IbQuery::Fields(int index) const {
    if (index < 0 || index >= FieldCount()) {
        throw EDatabaseError("Field index " + std::to_string(index) + " out of range");
    }
    return *impl_->fields[static_cast<size_t>(index)];
}

}  // namespace quorvane::ib
