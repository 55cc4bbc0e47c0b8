// The provider conformance tests; ProviderConformance.h says how a provider joins them.
#include "ProviderConformance.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

#include "data/Errors.h"
#include "data/ado/AdoQuery.h"

namespace quorvane::ado::test {
namespace {

// An ADO connection seen as a TestConnection; it owns the connection or only refers to it.
class AdoTestConnection : public TestConnection {
  public:
    explicit AdoTestConnection(AdoConnection& connection) : connection_(connection) {}
    // Members are initialised in declaration order, so owned_ takes the pointer first and
    // connection_ then binds to the object it holds. The pointer passed in must not be null,
    // because it is dereferenced here.
    explicit AdoTestConnection(std::unique_ptr<AdoConnection> connection)
        : owned_(std::move(connection)), connection_(*owned_) {}

    // The query receives the address of the AdoConnection itself, not of this wrapper. A query
    // made through a short-lived, non-owning wrapper therefore does not refer back to that
    // wrapper, but the AdoConnection must still exist while the query uses it.
    std::unique_ptr<Dataset> NewQuery(std::vector<std::string> sql) override {
        auto query = std::make_unique<AdoQuery>();
        query->SetConnection(&connection_);
        query->SetSQL(std::move(sql));
        return query;
    }
    void BeginTrans() override { connection_.BeginTrans(); }
    void CommitTrans() override { connection_.CommitTrans(); }
    void RollbackTrans() override { connection_.RollbackTrans(); }
    bool InTransaction() const override { return connection_.InTransaction(); }

  private:
    // Null when the object only refers to a connection held elsewhere; destroying the wrapper then
    // leaves that connection as it is. It must stay declared before connection_, which the owning
    // constructor binds to its content.
    std::unique_ptr<AdoConnection> owned_;
    AdoConnection& connection_;
};

}  // namespace

std::int64_t Execute(TestConnection& connection, const std::string& sql) {
    // The dataset is a temporary that lives until the end of this statement, so the count is taken
    // before the dataset is destroyed.
    return connection.NewQuery({sql})->ExecSQL();
}

std::int64_t Execute(AdoConnection& connection, const std::string& sql) {
    // A non-owning view lets both overloads share one implementation; the caller's connection
    // stays open when the view goes out of scope.
    AdoTestConnection view(connection);
    return Execute(view, sql);
}

std::string Scalar(TestConnection& connection, const std::string& sql) {
    const auto query = connection.NewQuery({sql});
    query->Open();
    // The marker keeps an empty result apart from any value a test expects, and no field is read
    // when there is no row.
    return query->Eof() ? "<no row>" : query->Fields(0).AsString();
}

std::string Scalar(AdoConnection& connection, const std::string& sql) {
    AdoTestConnection view(connection);
    return Scalar(view, sql);
}

// The table name goes into the SQL as given, so callers pass the name that T() returns. Dropping
// first makes the test independent of a table left in the data source by an earlier one.
void Recreate(AdoConnection& connection, const std::string& table, const std::string& columns) {
    Execute(connection, "DROP TABLE IF EXISTS " + table);
    Execute(connection, "CREATE TABLE " + table + " (" + columns + ")");
}

void ProviderConformance::SetUp() {
    const std::optional<std::string> connectionString = GetParam().Prepare(folder_);
    if (!connectionString) {
        const char* ci = std::getenv("CI");
        // Only the exact value "true" turns an unconfigured provider into a failure; elsewhere the
        // test is skipped. Both macros return from SetUp, and the test body then does not run.
        if (ci != nullptr && std::string(ci) == "true") {
            FAIL() << GetParam().Unavailable;
        }
        GTEST_SKIP() << GetParam().Unavailable;
    }
    connectionString_ = *connectionString;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A provider that only reads still runs the tests named here. The comparison is by prefix
    // because the name of a parameterised test ends in a slash and the parameter's name, so an
    // exact match would fail. A test renamed without changing this list would be skipped for such
    // providers.
    if (!GetParam().Writes &&
        !test.starts_with("RaisesAProviderErrorWhenTheDataSourceCannotBeOpened") &&
        !test.starts_with("AcceptsTheFileDatabaseDialect")) {
        GTEST_SKIP() << GetParam().Limits;
    }
}

std::unique_ptr<AdoConnection> ProviderConformance::Connect() const {
    auto connection = std::make_unique<AdoConnection>();
    connection->SetConnectionString(connectionString_);
    connection->Open();
    return connection;
}

std::unique_ptr<AdoConnection> ProviderConformance::ConnectWithTable(const std::string& table,
                                                                     const std::string& columns) {
    const ProviderSetup& setup = GetParam();
    // The order differs between the branches: a table made as a file has to be there before
    // Connect, while a table made by SQL needs the open connection first. CreateTable gets the
    // plain table name, and only the SQL branch maps it through T().
    if (setup.CreateTable) {
        setup.CreateTable(folder_, table, ParseColumns(columns));
        return Connect();
    }
    auto connection = Connect();
    Recreate(*connection, T(table), columns);
    return connection;
}

std::unique_ptr<TestConnection> ProviderConformance::Open(const std::string& dataSource) const {
    // The setup's own opener takes precedence. Without one, an AdoConnection is opened and handed
    // to a wrapper that owns it, so the caller has a single object to keep alive.
    if (GetParam().OpenConnection) {
        return GetParam().OpenConnection(dataSource);
    }
    auto connection = std::make_unique<AdoConnection>();
    connection->SetConnectionString(dataSource);
    connection->Open();
    return std::make_unique<AdoTestConnection>(std::move(connection));
}

bool ProviderConformance::SkipUnlessAdoConnection() const {
    // True means that the provider is not an ADO one and the calling test must stop. The caller
    // issues GTEST_SKIP itself, since that macro returns only from the function in which it
    // stands.
    return static_cast<bool>(GetParam().OpenConnection);
}

std::unique_ptr<TestConnection> ProviderConformance::OpenWithTable(const std::string& table,
                                                                   const std::string& columns) {
    const ProviderSetup& setup = GetParam();
    if (setup.CreateTable) {
        setup.CreateTable(folder_, table, ParseColumns(columns));
        return Open();
    }
    auto connection = Open();
    // A setup may replace the default DROP and CREATE pair with its own way of making the table.
    // Either way the SQL name from T() is used and the table ends up empty.
    if (setup.RecreateTable) {
        setup.RecreateTable(*connection, T(table), columns);
    } else {
        Execute(*connection, "DROP TABLE IF EXISTS " + T(table));
        Execute(*connection, "CREATE TABLE " + T(table) + " (" + columns + ")");
    }
    // Creating the table can leave a transaction open on a connection that does not commit by
    // itself. Committing here stores the table and lets the test start its own transaction from a
    // known state.
    if (connection->InTransaction()) {
        connection->CommitTrans();
    }
    return connection;
}

::testing::AssertionResult ProviderConformance::RaisesProviderError(
    const std::function<void()>& f) const {
    // Only exceptions derived from std::exception are judged; anything else passes through to the
    // test framework. A wrong kind of error and no error at all give different failure messages,
    // so a failed check shows which of the two happened.
    try {
        f();
    } catch (const std::exception& e) {
        // The setup's own test for its errors is used when there is one; otherwise the error must
        // be an EOleException or derived from it.
        const bool provider = GetParam().IsProviderError
                                  ? GetParam().IsProviderError(e)
                                  : dynamic_cast<const EOleException*>(&e) != nullptr;
        if (provider) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "an error of another kind: " << e.what();
    }
    return ::testing::AssertionFailure() << "no error";
}

std::string ProviderConformance::T(const std::string& table) const {
    return GetParam().TableName ? GetParam().TableName(table) : table;
}

namespace {

// Rows (id, name) with ids first..last and names "name<id>".
void InsertRows(TestConnection& connection, const std::string& table, int first, int last) {
    // One prepared statement is executed once for each id, with both parameters set anew. A call
    // with 3 and 4 writes (3, "name3") and (4, "name4"), and a first id above the last writes
    // nothing. A failed ASSERT leaves only this helper, not the test that called it.
    const auto insert =
        connection.NewQuery({"INSERT INTO " + table + " (id, name)", "VALUES (:ID, :NAME)"});
    insert->Prepare();
    for (int id = first; id <= last; ++id) {
        insert->Params(0).SetValue(id);
        insert->Params(1).SetValue("name" + std::to_string(id));
        ASSERT_EQ(insert->ExecSQL(), 1);
    }
}

void InsertRows(AdoConnection& connection, const std::string& table, int first, int last) {
    AdoTestConnection view(connection);
    InsertRows(view, table, first, last);
}

// The template lets the argument's type pick the matching Scalar overload. The count comes back as
// text, so callers compare it with strings such as "50".
template <typename Connection>
std::string Count(Connection& connection, const std::string& table) {
    return Scalar(connection, "SELECT COUNT(*) FROM " + table);
}

// Writes a row of every type and a row of nulls into table, then reads them back: the values
// must come back as the provider's types say. withColumns: the INSERT names its columns, which
// makes it a plain INSERT that a batch may load in bulk.
void WriteAndReadEveryType(TestConnection& connection, const std::string& table,
                           const std::vector<TypeCase>& types, bool withColumns,
                           const std::function<void()>& begin, const std::function<void()>& end) {
    std::string names = "id";
    std::string placeholders = ":ID";
    for (size_t i = 0; i < types.size(); ++i) {
        // The column's name is the part of its definition before the first space: "amount
        // NUMERIC(12,2)" gives "amount". A definition must therefore start with its name, followed
        // by a space. The placeholders are numbered instead, :V0 for the first type.
        names += ", " + types[i].Column.substr(0, types[i].Column.find(' '));
        placeholders += ", :V" + std::to_string(i);
    }
    // The caller's hooks surround just the two inserts. The batch test begins its transaction here
    // and commits it in end(), so the rows are read back after the commit.
    begin();
    const auto insert = connection.NewQuery({"INSERT INTO " + table +
                                             (withColumns ? " (" + names + ")" : std::string()) +
                                             " VALUES (" + placeholders + ")"});
    // Parameter 0 is the id and type i sits at i + 1. Checking the count first keeps the indexed
    // accesses below within range.
    ASSERT_EQ(insert->ParamCount(), static_cast<int>(types.size()) + 1);
    insert->Params(0).SetValue(1);
    for (size_t i = 0; i < types.size(); ++i) {
        insert->Params(static_cast<int>(i) + 1).SetValue(types[i].Written);
    }
    ASSERT_EQ(insert->ExecSQL(), 1);
    // A second row of nulls: every type reads a null back as null.
    insert->Params(0).SetValue(2);
    for (size_t i = 0; i < types.size(); ++i) {
        insert->Params(static_cast<int>(i) + 1).SetValue(Variant());
    }
    ASSERT_EQ(insert->ExecSQL(), 1);
    end();

    const auto select = connection.NewQuery({"SELECT * FROM " + table + " ORDER BY id"});
    select->Open();
    ASSERT_EQ(select->FieldCount(), static_cast<int>(types.size()) + 1);
    // Fields follow the same offset as the parameters, since the id is the first column. The
    // failure message adds the kind because two values of different kinds can print the same text.
    for (size_t i = 0; i < types.size(); ++i) {
        const Field& field = select->Fields(static_cast<int>(i) + 1);
        EXPECT_EQ(field.AsVariant(), types[i].ExpectedRead)
            << types[i].Column << " read back as '" << field.AsString() << "' (kind "
            << static_cast<int>(field.AsVariant().Kind()) << ")";
    }
    // ORDER BY id puts the row of nulls second. The later step past it must reach the end, which
    // proves that exactly two rows were stored.
    select->Next();
    ASSERT_FALSE(select->Eof());
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_TRUE(select->Fields(static_cast<int>(i) + 1).IsNull()) << types[i].Column;
    }
    select->Next();
    EXPECT_TRUE(select->Eof());
}

std::string EveryTypeColumns(const std::vector<TypeCase>& types) {
    // The id comes first and the types follow in their own order. WriteAndReadEveryType relies on
    // this for its index offset, and for the INSERT that names no columns.
    std::string columns = "id INTEGER";
    for (const TypeCase& type : types) {
        columns += ", " + type.Column;
    }
    return columns;
}

TEST_P(ProviderConformance, WritesAndReadsEveryType) {
    const std::vector<TypeCase>& types = GetParam().Types;
    const auto connection = OpenWithTable("qv_types", EveryTypeColumns(types));
    // Without a column list the values are matched to the table by position. The empty hooks leave
    // the inserts outside any transaction begun by the test.
    WriteAndReadEveryType(
        *connection, T("qv_types"), types, false, [] {}, [] {});
}

// The transfer's batches: many rows of a plain INSERT in one transaction, which a provider may
// load in bulk, come back as the same statement's rows one by one do.
TEST_P(ProviderConformance, WritesEveryTypeInABatchAsRowByRow) {
    if (SkipUnlessAdoConnection()) {
        GTEST_SKIP() << "an ADO connection's behaviour";
    }
    const std::vector<TypeCase>& types = GetParam().Types;
    const auto connection = ConnectWithTable("qv_batch", EveryTypeColumns(types));
    AdoTestConnection view(*connection);
    // The hooks call the AdoConnection directly because TestConnection::BeginTrans has no way to
    // pass a TransactionSpan. The view and the hooks act on the same connection, so the inserts
    // fall inside the batch.
    WriteAndReadEveryType(
        view, T("qv_batch"), types, true, [&] { connection->BeginTrans(TransactionSpan::Batch); },
        [&] { connection->CommitTrans(); });
}

// A row the table refuses fails its batch by the commit at the latest, and leaves no
// transaction open and no row of the batch stored.
TEST_P(ProviderConformance, ABatchWithARefusedRowFailsByItsCommitAndStoresNoRow) {
    if (SkipUnlessAdoConnection() || !GetParam().NotNull) {
        GTEST_SKIP() << "an ADO connection that enforces NOT NULL";
    }
    const auto connection =
        ConnectWithTable("qv_refused", "id INTEGER NOT NULL, name " + GetParam().TextType);
    connection->BeginTrans(TransactionSpan::Batch);
    AdoQuery insert;
    insert.SetConnection(connection.get());
    insert.SetSQL({"INSERT INTO " + T("qv_refused") + " (id, name) VALUES (:ID, :NAME)"});
    // The inserts and the commit share one function because the refusal may be raised by either:
    // at once by ExecSQL on the second row, or only when the batch is committed.
    const auto write = [&] {
        for (int id : {1, 0, 3}) {
            // Id 0 stands for a null, which the NOT NULL column refuses. It lies between two good
            // rows, so the test also covers a row written before the refusal.
            insert.Params(0).SetValue(id == 0 ? Variant() : Variant(id));
            insert.Params(1).SetValue("a\tb\t\\N\n" + std::to_string(id));
            insert.ExecSQL();
        }
        connection->CommitTrans();
    };
    EXPECT_TRUE(RaisesProviderError(write));
    // An error from ExecSQL can leave the transaction open, while a failed commit may already have
    // ended it, so the rollback depends on the current state.
    if (connection->InTransaction()) {
        connection->RollbackTrans();
    }
    // The count goes through a new connection, so it shows what the data source stored rather than
    // what the failed connection holds.
    EXPECT_EQ(Count(*Connect(), T("qv_refused")), "0");
    // The connection goes on: a batch of good rows, with tabs, line ends and backslashes.
    connection->BeginTrans(TransactionSpan::Batch);
    // The same query object is used again after the failure, so this also checks that no refused
    // row or old parameter value is carried into the next batch.
    for (int id : {1, 2}) {
        insert.Params(0).SetValue(id);
        insert.Params(1).SetValue(std::string("a\tb\t\\N\r\n") + std::to_string(id));
        insert.ExecSQL();
    }
    connection->CommitTrans();
    EXPECT_EQ(Scalar(*Connect(), "SELECT name FROM " + T("qv_refused") + " WHERE id = 2"),
              "a\tb\t\\N\r\n2");
}

// More rows than a provider sends at once, each value of its own length and nulls between them,
// come back each as written and in order.
TEST_P(ProviderConformance, KeepsEveryRowOfALongBatchWithValuesOfEveryLength) {
    if (SkipUnlessAdoConnection()) {
        GTEST_SKIP() << "an ADO connection's behaviour";
    }
    const auto connection = ConnectWithTable("qv_long", "id INTEGER, name " + GetParam().TextType);
    // The value depends only on the id, so the reading loop can compute it again instead of
    // storing it. Ids 3, 10 and 17 give null; the others give 1 to 90 letters, id 89 giving 90 and
    // id 90 starting again at 1. With Unicode, id 5 gives six "y" and a "ü".
    const auto nameOf = [&](int id) {
        return id % 7 == 3 ? Variant()
                           : Variant(std::string(static_cast<size_t>(id % 90 + 1),
                                                 GetParam().Unicode && id % 2 == 1 ? 'y' : 'x') +
                                     (GetParam().Unicode && id % 5 == 0 ? "ü" : ""));
    };
    constexpr int kRows = 1203;
    connection->BeginTrans(TransactionSpan::Batch);
    AdoQuery insert;
    insert.SetConnection(connection.get());
    insert.SetSQL({"INSERT INTO " + T("qv_long") + " (id, name) VALUES (:ID, :NAME)"});
    for (int id = 1; id <= kRows; ++id) {
        insert.Params(0).SetValue(id);
        insert.Params(1).SetValue(nameOf(id));
        insert.ExecSQL();
    }
    connection->CommitTrans();
    AdoTestConnection view(*connection);
    const auto select = view.NewQuery({"SELECT id, name FROM " + T("qv_long") + " ORDER BY id"});
    select->Open();
    int id = 0;
    // The counter follows the ids expected, so a missing, repeated or misplaced row stops the test
    // at that point. Its final value is the number of rows read, which also reveals rows lost from
    // the end.
    for (; !select->Eof(); select->Next()) {
        ++id;
        ASSERT_EQ(select->Fields(0).AsVariant().AsString(), std::to_string(id));
        ASSERT_EQ(select->Fields(1).AsVariant(), nameOf(id)) << "row " << id;
    }
    EXPECT_EQ(id, kRows);
}

TEST_P(ProviderConformance, KeepsTextWithQuotesSeparatorsAndNonLatinLetters) {
    if (!GetParam().Unicode) {
        GTEST_SKIP() << GetParam().Limits;
    }
    const auto connection = OpenWithTable("qv_text", "id INTEGER, name " + GetParam().TextType);
    const std::string text = "Grüße, 'мир'; \"x\" % :NOT_A_PARAM 東京";
    const auto insert =
        connection->NewQuery({"INSERT INTO " + T("qv_text") + " (id, name) VALUES (1, :NAME)"});
    // The id is a literal, so the text is parameter 0. The colon word and the quotes inside it
    // belong to a bound value and must not be parsed as SQL.
    insert->Params(0).SetValue(text);
    ASSERT_EQ(insert->ExecSQL(), 1);
    EXPECT_EQ(Scalar(*connection, "SELECT name FROM " + T("qv_text")), text);
}

TEST_P(ProviderConformance, BindsARepeatedNameAtEveryPositionOfAPreparedStatement) {
    const auto connection =
        OpenWithTable("qv_pair", "a INTEGER, b INTEGER, c " + GetParam().TextType);
    const auto insert = connection->NewQuery(
        {"INSERT INTO " + T("qv_pair") + " (a, c, b)", "VALUES (:N, :Label, :n)"});
    insert->Prepare();
    // :N and :n count as one parameter, which keeps the spelling and position of its first
    // appearance. The column order a, c, b puts :Label between the two uses, so a binding that
    // assumes one position for each parameter would put values in the wrong columns.
    ASSERT_EQ(insert->ParamCount(), 2);
    EXPECT_EQ(insert->Params(0).Name(), "N");
    EXPECT_EQ(insert->Params(1).Name(), "Label");
    for (int n = 1; n <= 50; ++n) {
        insert->Params(0).SetValue(n);
        // Odd rows get a text and even rows a null, so 25 of the 50 rows must have a null in c.
        // The switching also shows whether a value from the previous execution remains.
        insert->Params(1).SetValue(n % 2 == 0 ? Variant() : Variant("odd"));
        ASSERT_EQ(insert->ExecSQL(), 1);
    }
    EXPECT_EQ(Count(*connection, T("qv_pair")), "50");
    EXPECT_EQ(Scalar(*connection, "SELECT COUNT(*) FROM " + T("qv_pair") + " WHERE a = b"), "50");
    EXPECT_EQ(Scalar(*connection, "SELECT COUNT(*) FROM " + T("qv_pair") + " WHERE c IS NULL"),
              "25");
}

// Each execution of a prepared statement writes the texts bound for it, however their lengths
// change from row to row and from one parameter to the next.
TEST_P(ProviderConformance, WritesTheTextsBoundForEachExecution) {
    const std::vector<Variant> texts = {
        Variant("a text longer than any short string kept in place"),
        Variant("x"),
        Variant(""),
        Variant(),
        Variant(GetParam().Unicode ? "Grüße мир" : "plain"),
        Variant("another text, longer than the first one was, by a few words"),
    };
    // Row i takes texts i, i + 1, ... (wrapping around) for its text columns t0, t1, ...
    const std::size_t columns = 5;
    // Row 2, column 3 takes text 5, and row 4, column 3 wraps around to text 1. With six texts and
    // five columns, each column meets every text once over the six rows, and neighbouring
    // parameters differ in length.
    const auto textFor = [&](std::size_t row, std::size_t column) {
        return texts[(row + column) % texts.size()];
    };
    std::string declared = "id INTEGER";
    std::string names = "id";
    std::string placeholders = ":ID";
    for (std::size_t column = 0; column < columns; ++column) {
        const std::string name = "t" + std::to_string(column);
        declared += ", " + name + " " + GetParam().TextType;
        names += ", " + name;
        placeholders += ", :" + name;
    }
    const auto connection = OpenWithTable("qv_lengths", declared);
    const auto insert = connection->NewQuery(
        {"INSERT INTO " + T("qv_lengths") + " (" + names + ") VALUES (" + placeholders + ")"});
    // The statement is prepared once, outside the loop, so texts of changing length pass through
    // the same prepared parameters.
    insert->Prepare();
    for (std::size_t row = 0; row < texts.size(); ++row) {
        insert->Params(0).SetValue(static_cast<int>(row));
        for (std::size_t column = 0; column < columns; ++column) {
            insert->Params(static_cast<int>(column) + 1).SetValue(textFor(row, column));
        }
        ASSERT_EQ(insert->ExecSQL(), 1);
    }
    const auto select =
        connection->NewQuery({"SELECT " + names + " FROM " + T("qv_lengths") + " ORDER BY id"});
    select->Open();
    for (std::size_t row = 0; row < texts.size(); ++row) {
        ASSERT_FALSE(select->Eof());
        for (std::size_t column = 0; column < columns; ++column) {
            // textFor returns a copy, and binding it to a const reference keeps that copy alive to
            // the end of the loop body.
            const Variant& text = textFor(row, column);
            const Field& field = select->Fields(static_cast<int>(column) + 1);
            if (text.IsNull()) {
                EXPECT_TRUE(field.IsNull()) << "row " << row << ", column " << column;
            } else {
                // The empty text may come back as null (a text file does not tell them apart).
                EXPECT_EQ(field.AsString(), text.AsString())
                    << "row " << row << ", column " << column;
            }
        }
        select->Next();
    }
    EXPECT_TRUE(select->Eof());
}

TEST_P(ProviderConformance, ReportsRowsAffectedByUpdatesAndDeletes) {
    if (!GetParam().Updates) {
        GTEST_SKIP() << GetParam().Limits;
    }
    const auto connection = OpenWithTable("qv_rows", "id INTEGER, name " + GetParam().TextType);
    InsertRows(*connection, T("qv_rows"), 1, 5);
    const auto update =
        connection->NewQuery({"UPDATE " + T("qv_rows") + " SET name = :NAME WHERE id <= :ID"});
    update->Prepare();
    update->Params(0).SetValue("x");
    update->Params(1).SetValue(3);
    EXPECT_EQ(update->ExecSQL(), 3);
    // Only the id limit is bound again; the name keeps its earlier value. No row has an id of 0 or
    // less, and the check accepts zero or a negative count.
    update->Params(1).SetValue(0);
    EXPECT_LE(update->ExecSQL(), 0);
    EXPECT_EQ(Execute(*connection, "DELETE FROM " + T("qv_rows") + " WHERE id > 3"), 2);
    // A statement that changes no rows does not report an earlier statement's count.
    EXPECT_LE(Execute(*connection, "CREATE TABLE " + T("qv_rows2") + " (id INTEGER)"), 0);
    Execute(*connection, "DROP TABLE " + T("qv_rows2"));
}

TEST_P(ProviderConformance, CommitsAndRollsBackTransactions) {
    if (SkipUnlessAdoConnection()) {
        GTEST_SKIP() << "statements outside a transaction do not commit by themselves";
    }
    const auto connection = ConnectWithTable("qv_tx", "id INTEGER, name " + GetParam().TextType);
    connection->BeginTrans();
    EXPECT_TRUE(connection->InTransaction());
    InsertRows(*connection, T("qv_tx"), 1, 2);
    connection->CommitTrans();
    EXPECT_FALSE(connection->InTransaction());

    connection->BeginTrans();
    InsertRows(*connection, T("qv_tx"), 3, 4);
    connection->RollbackTrans();
    EXPECT_FALSE(connection->InTransaction());

    // Outside a transaction every statement commits by itself.
    InsertRows(*connection, T("qv_tx"), 5, 5);
    const auto other = Connect();
    // Ids 1, 2 and 5 add up to 8. A rollback that kept rows 3 and 4 would give 15, and an
    // uncommitted row 5 would give 3.
    EXPECT_EQ(Scalar(*other, "SELECT SUM(id) FROM " + T("qv_tx")), "8");
}

// How the transfer commits each row: a transaction begun for its one statement.
TEST_P(ProviderConformance, CommitsATransactionOfOneStatementAndRollsBackOneThatChangedNothing) {
    if (SkipUnlessAdoConnection()) {
        GTEST_SKIP() << "an ADO connection's behaviour";
    }
    const auto connection = ConnectWithTable("qv_one", "id INTEGER, name " + GetParam().TextType);
    for (int id = 1; id <= 2; ++id) {
        connection->BeginTrans(TransactionSpan::OneStatement);
        EXPECT_TRUE(connection->InTransaction());
        InsertRows(*connection, T("qv_one"), id, id);
        connection->CommitTrans();
        EXPECT_FALSE(connection->InTransaction());
        // Each commit is checked through a fresh connection, which must see one row after the
        // first pass and two after the second.
        EXPECT_EQ(Count(*Connect(), T("qv_one")), std::to_string(id));
    }

    connection->BeginTrans(TransactionSpan::OneStatement);
    // The table holds only ids 1 and 2, so the update matches nothing and the rollback has no
    // change to undo.
    EXPECT_EQ(Execute(*connection, "UPDATE " + T("qv_one") + " SET id = 9 WHERE id = 7"), 0);
    connection->RollbackTrans();
    EXPECT_FALSE(connection->InTransaction());

    // A transaction of several statements still undoes all of them.
    connection->BeginTrans();
    InsertRows(*connection, T("qv_one"), 3, 4);
    connection->RollbackTrans();
    // Only ids 1 and 2 may remain, with the sum 3; rows 3 and 4 would raise it to 10.
    EXPECT_EQ(Scalar(*Connect(), "SELECT SUM(id) FROM " + T("qv_one")), "3");
}

TEST_P(ProviderConformance, CloseAndDestructionRollBackAnOpenTransaction) {
    if (SkipUnlessAdoConnection()) {
        GTEST_SKIP() << "an ADO connection's behaviour";
    }
    {
        // The block ends the connection's life while its second transaction is still open. Close
        // must undo row 1 and the destructor row 2, and the single count afterwards covers both.
        const auto connection =
            ConnectWithTable("qv_close", "id INTEGER, name " + GetParam().TextType);
        connection->BeginTrans();
        InsertRows(*connection, T("qv_close"), 1, 1);
        connection->Close();
        EXPECT_FALSE(connection->InTransaction());
        EXPECT_FALSE(connection->Connected());

        connection->Open();
        connection->BeginTrans();
        InsertRows(*connection, T("qv_close"), 2, 2);
    }
    const auto connection = Connect();
    EXPECT_EQ(Count(*connection, T("qv_close")), "0");
}

TEST_P(ProviderConformance, StreamsRowsForwardAndFindsFieldsByNameIgnoringCase) {
    const auto connection = OpenWithTable("qv_stream", "id INTEGER, name " + GetParam().TextType);
    // The explicit transaction stores all the rows on either kind of connection, including one
    // that does not commit single statements by itself.
    connection->BeginTrans();
    InsertRows(*connection, T("qv_stream"), 1, 1000);
    connection->CommitTrans();

    const auto select =
        connection->NewQuery({"SELECT id AS Id, name AS Name",
                              "FROM " + T("qv_stream") + " WHERE id >= :FROM_ID ORDER BY id"});
    select->Prepare();
    select->Params(0).SetValue(1);
    select->Open();
    std::int64_t sum = 0;
    int rows = 0;
    for (; !select->Eof(); select->Next()) {
        sum += select->FieldByName("ID").AsVariant().AsInt64();
        EXPECT_EQ(select->FieldByName("name").AsString(), "name" + select->Fields(0).AsString());
        ++rows;
    }
    EXPECT_EQ(rows, 1000);
    // The ids 1 to 1000 add up to 1000 * 1001 / 2 = 500500, so together with the row count this
    // catches a row read twice in place of another.
    EXPECT_EQ(sum, 500500);
    // Moving on from the end must be harmless and leave the dataset at its end.
    select->Next();
    EXPECT_TRUE(select->Eof());
    select->Close();

    // The prepared statement opens again with a new value.
    select->ParamByName("from_id").SetValue(1001);
    // The new limit is one above the highest id, so the result is empty and the dataset must be at
    // its end as soon as it opens. The parameter was looked up in another case than the SQL uses.
    select->Open();
    EXPECT_TRUE(select->Eof());
    select->Close();
}

TEST_P(ProviderConformance, ClosesItselfWhenKeepConnectionIsOffAndTheLastDatasetCloses) {
    if (SkipUnlessAdoConnection()) {
        GTEST_SKIP() << "an ADO connection's behaviour";
    }
    const auto connection = ConnectWithTable("qv_keep", "id INTEGER, name " + GetParam().TextType);
    InsertRows(*connection, T("qv_keep"), 1, 3);
    connection->SetKeepConnection(false);
    // Declared after the connection, the query is destroyed before it, while the connection it
    // refers to still exists.
    AdoQuery select;
    select.SetConnection(connection.get());
    select.SetPrepared(true);
    select.SetSQL({"SELECT id FROM " + T("qv_keep") + " ORDER BY id"});
    select.Open();
    EXPECT_TRUE(connection->Connected());
    select.Close();
    EXPECT_FALSE(connection->Connected());
    // Opening the dataset must bring the connection back by itself, and the statement marked as
    // prepared has to work on the reopened connection.
    select.Open();
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(select.Fields(0).AsString(), "1");
}

TEST_P(ProviderConformance, RaisesTheErrorKindsTheTransferTellsApart) {
    const auto connection =
        OpenWithTable("qv_err", "id INTEGER NOT NULL, name " + GetParam().TextType);
    // The name is deliberately not passed through T(), since no table is meant to exist under it.
    const auto query = connection->NewQuery({"SELECT id FROM qv_no_such_table"});
    EXPECT_TRUE(RaisesProviderError([&] { query->Open(); }));

    if (GetParam().NotNull) {
        query->SetSQL({"INSERT INTO " + T("qv_err") + " (id) VALUES (:ID)"});
        query->Params(0).SetValue(Variant());
        EXPECT_TRUE(RaisesProviderError([&] { query->ExecSQL(); }));
        // The failed insert may have left a transaction open on a connection that starts one by
        // itself. It is ended here so that BeginTrans can start a new one.
        if (connection->InTransaction()) {
            connection->RollbackTrans();
        }
        connection->BeginTrans();
        // The null is still bound from the first attempt. The same refusal is checked once outside
        // and once inside an explicit transaction.
        EXPECT_TRUE(RaisesProviderError([&] { query->ExecSQL(); }));
        connection->RollbackTrans();
    }

    query->SetSQL({"SELECT id FROM " + T("qv_err")});
    query->Open();
    // A missing field must raise an EDatabaseError whose message names the field. An exception of
    // an unrelated type is not caught here and fails the test.
    try {
        query->FieldByName("MISSING_FIELD");
        FAIL() << "no error for a missing field";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("MISSING_FIELD"), std::string::npos) << e.Message();
    }
}

TEST_P(ProviderConformance, RaisesAProviderErrorWhenTheDataSourceCannotBeOpened) {
    EXPECT_TRUE(RaisesProviderError([&] { Open(GetParam().Unopenable(folder_)); }));
    if (SkipUnlessAdoConnection()) {
        return;
    }
    // A bare AdoConnection is tried as well, because the wrapper made by Open is gone once it
    // throws. This way the state after the failure can be checked: the connection must not report
    // itself as connected.
    AdoConnection connection;
    connection.SetConnectionString(GetParam().Unopenable(folder_));
    EXPECT_THROW(connection.Open(), EOleException);
    EXPECT_FALSE(connection.Connected());
}

}  // namespace
}  // namespace quorvane::ado::test
