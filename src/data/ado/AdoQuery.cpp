/*
 * Runs one SQL text against a connection, either executed for a row count or read through a
 * forward-only cursor. SetSQL() turns named parameters into positions; Impl::Statement() then
 * prepares the positional text when no statement is held and binds the current values before each
 * run. Open() fetches the first row at once, and the fields read whatever row the statement stands
 * on. The query registers as a client of its connection, which makes it drop its statement before
 * the provider closes. Outside prepared mode the statement lasts for a single run or cursor.
 */
#include "data/ado/AdoQuery.h"

#include "data/Errors.h"
#include "data/NamedParameters.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/ConnectionString.h"
#include "data/ado/ProviderConnection.h"
#include "platform/AsciiText.h"

namespace quorvane::ado {
namespace {

// A column of the open result; its value is the statement's current row.
class AdoField final : public Field {
  public:
    AdoField(std::string name, const ProviderStatement& statement, int index)
        : name_(std::move(name)), statement_(&statement), index_(index) {}
    const std::string& Name() const override { return name_; }
    Variant AsVariant() const override { return statement_->Value(index_); }

  private:
    std::string name_;
    // Not owned: the fields must be cleared before the statement is released or replaced.
    const ProviderStatement* statement_;
    int index_;
};

}  // namespace

struct AdoQuery::Impl final : AdoConnection::Client {
    AdoConnection* connection = nullptr;
    std::vector<std::string> lines;
    bool prepared = false;
    std::vector<Parameter> parameters;
    // For the names A, B, a in that order, parameters holds A and B, and this holds 0, 1, 0.
    std::vector<int> parameterAtPosition;  // index into parameters for each '?'
    std::string positionalSql;
    std::unique_ptr<ProviderStatement> statement;
    std::vector<AdoField> fields;
    bool active = false;
    bool eof = true;

    ~Impl() {
        // Null here means no connection was set or the connection has already gone, so there is no
        // list to leave.
        if (connection != nullptr) {
            connection->RemoveClient(this);
        }
    }
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void ConnectionClosing() override { Drop(); }
    void ConnectionDestroyed() override {
        Drop();
        connection = nullptr;
    }

    // Forgets the cursor and the provider statement, without telling the connection.
    void Drop() noexcept {
        // The connection needs no DatasetClosed() from here, since its Release() resets the count
        // itself. With active false afterwards, a later Close() does nothing and the count is not
        // lowered twice.
        if (statement && active) {
            statement->CloseCursor();
        }
        fields.clear();
        active = false;
        eof = true;
        statement.reset();
    }

    AdoConnection& Connection() {
        if (connection == nullptr) {
            throw EDatabaseError("The query has no connection");
        }
        return *connection;
    }

    ProviderStatement& Statement() {
        // The new statement stays in a local until its marker count is checked, so a mismatched
        // one is never kept for a later run.
        if (!statement) {
            std::unique_ptr<ProviderStatement> made =
                Connection().Provider().Prepare(positionalSql);
            // A '?' written into the text itself would take a named parameter's place.
            if (made->ParameterCount() != static_cast<int>(parameterAtPosition.size())) {
                throw EOleException("The statement has " + std::to_string(made->ParameterCount()) +
                                    " parameter markers for " +
                                    std::to_string(parameterAtPosition.size()) +
                                    " named parameters: " + positionalSql);
            }
            statement = std::move(made);
        }
        // Bound on every call, also for a statement already prepared, so values changed through
        // Params() reach the next run. A name used twice is bound at both of its positions.
        for (size_t i = 0; i < parameterAtPosition.size(); ++i) {
            statement->Bind(static_cast<int>(i),
                            parameters[static_cast<size_t>(parameterAtPosition[i])].Value());
        }
        return *statement;
    }

    void Fetch() { eof = !statement->Fetch(); }
};

AdoQuery::AdoQuery() : impl_(std::make_unique<Impl>()) {}

AdoQuery::~AdoQuery() {
    if (impl_->active) {
        Close();
    }
}

void AdoQuery::SetConnection(AdoConnection* connection) {
    if (connection == impl_->connection) {
        return;
    }
    // Closing comes first, while the old connection is still set, so that its count of open
    // datasets goes down. The statement is dropped even in prepared mode, because it was made by
    // the old connection's provider.
    Close();
    impl_->statement.reset();
    if (impl_->connection != nullptr) {
        impl_->connection->RemoveClient(impl_.get());
    }
    impl_->connection = connection;
    if (connection != nullptr) {
        connection->AddClient(impl_.get());
    }
}

void AdoQuery::SetSQL(std::vector<std::string> lines) {
    Close();
    // A statement kept by prepared mode belongs to the old text; the next use prepares the new
    // one.
    impl_->statement.reset();
    impl_->lines = std::move(lines);
    const ParsedStatement parsed = ParseNamedParameters(SqlText());
    impl_->positionalSql = parsed.Positional;
    impl_->parameters.clear();
    impl_->parameterAtPosition.clear();
    for (const std::string& name : parsed.Names) {
        // Finds the parameter already made for this name, ignoring case. The list is rebuilt from
        // empty, so values set for the previous text are lost and must be set again.
        int index = 0;
        while (index < static_cast<int>(impl_->parameters.size()) &&
               !platform::EqualsIgnoringCase(impl_->parameters[static_cast<size_t>(index)].Name(),
                                             name)) {
            ++index;
        }
        if (index == static_cast<int>(impl_->parameters.size())) {
            impl_->parameters.emplace_back(name);
        }
        impl_->parameterAtPosition.push_back(index);
    }
}

const std::vector<std::string>& AdoQuery::SQL() const {
    return impl_->lines;
}

std::string AdoQuery::SqlText() const {
    std::string text;
    for (const std::string& line : impl_->lines) {
        text += line;
        // The line break keeps words on neighbouring lines apart and stops a "--" comment from
        // running into the next line.
        text += '\n';
    }
    return text;
}

void AdoQuery::SetPrepared(bool on) {
    impl_->prepared = on;
    // An open cursor still needs its statement; in that case Close() releases it, as prepared is
    // false by then.
    if (!on && !impl_->active) {
        impl_->statement.reset();
    }
}

bool AdoQuery::Prepared() const {
    return impl_->prepared;
}

void AdoQuery::Prepare() {
    SetPrepared(true);
}

int AdoQuery::ParamCount() const {
    return static_cast<int>(impl_->parameters.size());
}

Parameter& AdoQuery::Params(int index) {
    if (index < 0 || index >= ParamCount()) {
        throw EDatabaseError("Parameter index " + std::to_string(index) + " out of range");
    }
    return impl_->parameters[static_cast<size_t>(index)];
}

void AdoQuery::PrepareOnConnection() {
    if (impl_->active) {
        return;  // its open result's statement is prepared already
    }
    impl_->Statement();
    if (!impl_->prepared) {
        impl_->statement.reset();
    }
}

std::int64_t AdoQuery::ExecSQL() {
    if (impl_->active) {
        // The cursor and an execution would share the one statement held in Impl.
        throw EDatabaseError("Cannot execute a query whose result is open");
    }
    const std::int64_t rows = impl_->Statement().Execute();
    if (!impl_->prepared) {
        impl_->statement.reset();
    }
    return rows;
}

void AdoQuery::Open() {
    if (impl_->active) {
        return;
    }
    AdoConnection& connection = impl_->Connection();
    ProviderStatement& statement = impl_->Statement();
    statement.OpenCursor();
    // Set only after the cursor has opened, so a failure before this point leaves the query closed
    // and uncounted. From here on, Close() is what balances DatasetOpened().
    impl_->active = true;
    connection.DatasetOpened();
    for (int i = 0; i < statement.ColumnCount(); ++i) {
        impl_->fields.emplace_back(statement.ColumnName(i), statement, i);
    }
    try {
        // Puts the cursor on the first row, so Eof() is right before any Next(); an empty result
        // gives true straight away.
        impl_->Fetch();
    } catch (...) {
        // Undoes the opening, including the connection's dataset count, before the error goes on
        // to the caller.
        Close();
        throw;
    }
}

bool AdoQuery::Eof() const {
    return impl_->eof;
}

void AdoQuery::Next() {
    if (!impl_->active) {
        throw EDatabaseError("Cannot move in a closed dataset");
    }
    // At the end, a further Next() does nothing and leaves Eof() true.
    if (!impl_->eof) {
        impl_->Fetch();
    }
}

void AdoQuery::Close() {
    if (!impl_->active) {
        return;
    }
    impl_->statement->CloseCursor();
    impl_->fields.clear();
    impl_->active = false;
    impl_->eof = true;
    if (!impl_->prepared) {
        impl_->statement.reset();
    }
    // Comes last because it may close the connection, which calls back into ConnectionClosing() on
    // this same query. By then active is false and the fields are gone, so Drop() does not close
    // the cursor again; it does release a statement that prepared mode had kept.
    if (impl_->connection != nullptr) {
        impl_->connection->DatasetClosed();
    }
}

bool AdoQuery::Active() const {
    return impl_->active;
}

int AdoQuery::FieldCount() const {
    return static_cast<int>(impl_->fields.size());
}

const Field& AdoQuery::Fields(int index) const {
    // A closed query has no fields, so every index raises here. A returned reference lasts only
    // until the query closes.
    if (index < 0 || index >= FieldCount()) {
        throw EDatabaseError("Field index " + std::to_string(index) + " out of range");
    }
    return impl_->fields[static_cast<size_t>(index)];
}

}  // namespace quorvane::ado
