#include "dialogs/ConnectionBuilder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Errors.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/ConnectionString.h"
#include "data/ado/sqlite/SqlitePragmas.h"
#include "dialogs/FallbackFont.h"
#include "dialogs/FileFilter.h"
#include "dialogs/OdbcCatalog.h"
#include "dialogs/QtText.h"
#include "i18n/WindowText.h"
#include "platform/AsciiText.h"

namespace quorvane {
namespace {

// The provider list: the file-database formats first, then these.
const int kFormatCount = static_cast<int>(FileDatabaseFormats().size());
const int kOdbcDriverIndex = kFormatCount;
const int kOdbcDataSourceIndex = kFormatCount + 1;
const int kSqliteIndex = kFormatCount + 2;
const int kPostgresqlIndex = kFormatCount + 3;

QComboBox* NameList(const QString& objectName, const std::vector<std::string>& names) {
    auto* list = new QComboBox;
    list->setObjectName(objectName);
    list->setEditable(true);
    for (const std::string& name : names) {
        list->addItem(Q(name));
    }
    return list;
}

// A fixed choice of a SQLite storage key; the empty first entry keeps SQLite's default.
QComboBox* StorageList(const QString& objectName, std::string_view key) {
    auto* list = new QComboBox;
    list->setObjectName(objectName);
    list->addItem(QString());
    for (const std::string& value : ado::sqlite::StorageValues(key)) {
        list->addItem(Q(value));
    }
    return list;
}

QLineEdit* Field(const QString& objectName) {
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    return field;
}

// Selects the list's entry for a value read from a connection string, in any letter case; a
// value the list lacks is added, so that the string keeps it and opening it names the fault.
void SelectStorageValue(QComboBox* list, const std::string& value) {
    int index = list->findText(Q(value), Qt::MatchFixedString);
    if (index < 0) {
        list->addItem(Q(value));
        index = list->count() - 1;
    }
    list->setCurrentIndex(index);
}

// A text of the dialog that the language file's section "FormConnectionBuilder.Texts" may
// replace.
QString BuilderText(const char* key, const char* builtIn) {
    return WindowText("FormConnectionBuilder", key, builtIn);
}

}  // namespace

ConnectionBuilder::ConnectionBuilder(QWidget* parent)
    : QDialog(parent), fileChooser_([](QFileDialog& dialog) {
          return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
      }) {
    setObjectName(QStringLiteral("FormConnectionBuilder"));
    setWindowTitle(BuilderText("Title", "Build Connection String"));
    setFont(DialogFont());

    provider_ = new QComboBox;
    provider_->setObjectName(QStringLiteral("cbProvider"));
    for (const FileDatabaseFormat& format : FileDatabaseFormats()) {
        provider_->addItem(QString::fromUtf8(format.Title) +
                           QStringLiteral(" - Microsoft.Jet.OLEDB.4.0"));
    }
    provider_->addItem(BuilderText("OdbcDriver", "ODBC driver"));
    provider_->addItem(BuilderText("OdbcDataSource", "ODBC data source name (DSN)"));
    provider_->addItem(BuilderText("SqliteFile", "SQLite database file"));
    provider_->addItem(BuilderText("PostgresqlServer", "PostgreSQL server"));

    driver_ = NameList(QStringLiteral("cbDriver"), InstalledOdbcDrivers());
    dsn_ = NameList(QStringLiteral("cbDataSourceName"), OdbcDataSourceNames());
    dataSource_ = Field(QStringLiteral("edDataSource"));
    browse_ = new QToolButton;
    browse_->setObjectName(QStringLiteral("btBrowseDataSource"));
    browse_->setIcon(QIcon(QStringLiteral(":/editor/browse.png")));
    dataSourceRow_ = new QWidget;
    auto* dataSourceLayout = new QHBoxLayout(dataSourceRow_);
    dataSourceLayout->setContentsMargins(0, 0, 0, 0);
    dataSourceLayout->addWidget(dataSource_);
    dataSourceLayout->addWidget(browse_);
    server_ = Field(QStringLiteral("edServer"));
    port_ = Field(QStringLiteral("edPort"));
    port_->setPlaceholderText(QStringLiteral("5432"));
    database_ = Field(QStringLiteral("edDatabase"));
    user_ = Field(QStringLiteral("edUser"));
    password_ = Field(QStringLiteral("edPassword"));
    password_->setEchoMode(QLineEdit::Password);
    synchronous_ = StorageList(QStringLiteral("cbSynchronous"), ado::sqlite::kSynchronousKey);
    journalMode_ = StorageList(QStringLiteral("cbJournalMode"), ado::sqlite::kJournalModeKey);
    options_ = Field(QStringLiteral("edOptions"));
    options_->setPlaceholderText(BuilderText("OptionsHint", "key=value;key=value"));

    form_ = new QFormLayout;
    form_->addRow(BuilderText("Provider", "Provider:"), provider_);
    form_->addRow(BuilderText("Driver", "Driver:"), driver_);
    form_->addRow(BuilderText("DataSourceName", "Data source name:"), dsn_);
    form_->addRow(BuilderText("FileOrFolder", "File or folder:"), dataSourceRow_);
    form_->addRow(BuilderText("Server", "Server:"), server_);
    form_->addRow(BuilderText("Port", "Port:"), port_);
    form_->addRow(BuilderText("Database", "Database:"), database_);
    form_->addRow(BuilderText("User", "User:"), user_);
    form_->addRow(BuilderText("Password", "Password:"), password_);
    form_->addRow(BuilderText("Synchronous", "Synchronous:"), synchronous_);
    form_->addRow(BuilderText("JournalMode", "Journal mode:"), journalMode_);
    form_->addRow(BuilderText("ExtraOptions", "Extra options:"), options_);

    auto* test = new QPushButton(BuilderText("Test", "Test connection"));
    test->setObjectName(QStringLiteral("btTest"));
    testResult_ = new QLabel;
    testResult_->setObjectName(QStringLiteral("lbTestResult"));
    testResult_->setWordWrap(true);
    testResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(test);
    testRow->addWidget(testResult_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addLayout(testRow);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(460, 330);

    connect(provider_, &QComboBox::currentIndexChanged, this, &ConnectionBuilder::ShowFieldsOf);
    connect(browse_, &QToolButton::clicked, this, &ConnectionBuilder::BrowseDataSource);
    connect(test, &QPushButton::clicked, this, &ConnectionBuilder::TestConnection);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ShowFieldsOf(0);
}

void ConnectionBuilder::SetRowVisible(QWidget* field, bool visible) {
    form_->setRowVisible(field, visible);
}

void ConnectionBuilder::ShowFieldsOf(int index) {
    const bool fileDatabase = index < kFormatCount;
    const bool odbcDriver = index == kOdbcDriverIndex;
    const bool dataSourceName = index == kOdbcDataSourceIndex;
    const bool odbc = odbcDriver || dataSourceName;
    const bool postgresql = index == kPostgresqlIndex;
    SetRowVisible(driver_, odbcDriver);
    SetRowVisible(dsn_, dataSourceName);
    SetRowVisible(dataSourceRow_, fileDatabase || index == kSqliteIndex);
    SetRowVisible(server_, odbcDriver || postgresql);
    SetRowVisible(port_, postgresql);
    SetRowVisible(database_, odbcDriver || postgresql);
    SetRowVisible(user_, odbc || postgresql);
    SetRowVisible(password_, fileDatabase || odbc || postgresql);
    SetRowVisible(synchronous_, index == kSqliteIndex);
    SetRowVisible(journalMode_, index == kSqliteIndex);
    testResult_->clear();
}

ConnectionFields ConnectionBuilder::Fields() const {
    ConnectionFields fields;
    const int index = provider_->currentIndex();
    if (index < kFormatCount) {
        fields.Kind = ProviderKind::FileDatabase;
        fields.Format = FileDatabaseFormats()[static_cast<size_t>(index)].ExtendedProperties;
        fields.DataSource = S(dataSource_->text());
        fields.Password = S(password_->text());
    } else if (index == kOdbcDriverIndex) {
        fields.Kind = ProviderKind::OdbcDriver;
        fields.Driver = S(driver_->currentText());
        fields.Server = S(server_->text());
        fields.Database = S(database_->text());
        fields.User = S(user_->text());
        fields.Password = S(password_->text());
    } else if (index == kOdbcDataSourceIndex) {
        fields.Kind = ProviderKind::OdbcDataSource;
        fields.Dsn = S(dsn_->currentText());
        fields.User = S(user_->text());
        fields.Password = S(password_->text());
    } else if (index == kPostgresqlIndex) {
        fields.Kind = ProviderKind::Postgresql;
        fields.Server = S(server_->text());
        fields.Port = S(port_->text());
        fields.Database = S(database_->text());
        fields.User = S(user_->text());
        fields.Password = S(password_->text());
    } else {
        fields.Kind = ProviderKind::Sqlite;
        fields.DataSource = S(dataSource_->text());
        fields.Synchronous = S(synchronous_->currentText());
        fields.JournalMode = S(journalMode_->currentText());
    }
    fields.Options = S(options_->text());
    return fields;
}

std::string ConnectionBuilder::ConnectionString() const {
    return BuildConnectionString(Fields());
}

void ConnectionBuilder::SetConnectionString(const std::string& text) {
    if (text.empty()) {
        return;
    }
    const ConnectionFields fields = ParseConnectionFields(text);
    int index = 0;
    switch (fields.Kind) {
        case ProviderKind::FileDatabase:
            for (int i = 0; i < kFormatCount; ++i) {
                if (platform::EqualsIgnoringCase(
                        fields.Format,
                        FileDatabaseFormats()[static_cast<size_t>(i)].ExtendedProperties)) {
                    index = i;
                }
            }
            break;
        case ProviderKind::OdbcDriver:
            index = kOdbcDriverIndex;
            break;
        case ProviderKind::OdbcDataSource:
            index = kOdbcDataSourceIndex;
            break;
        case ProviderKind::Sqlite:
            index = kSqliteIndex;
            break;
        case ProviderKind::Postgresql:
            index = kPostgresqlIndex;
            break;
    }
    provider_->setCurrentIndex(index);
    ShowFieldsOf(index);
    driver_->setCurrentText(Q(fields.Driver));
    dsn_->setCurrentText(Q(fields.Dsn));
    dataSource_->setText(Q(fields.DataSource));
    server_->setText(Q(fields.Server));
    port_->setText(Q(fields.Port));
    database_->setText(Q(fields.Database));
    user_->setText(Q(fields.User));
    password_->setText(Q(fields.Password));
    SelectStorageValue(synchronous_, fields.Synchronous);
    SelectStorageValue(journalMode_, fields.JournalMode);
    options_->setText(Q(fields.Options));
}

void ConnectionBuilder::TestConnection() {
    try {
        // A folder database stands for its folder: a file picked inside it is tested there.
        ConnectionFields fields = Fields();
        const int index = provider_->currentIndex();
        const QFileInfo dataSource(Q(fields.DataSource));
        if (index < kFormatCount && FileDatabaseFormats()[static_cast<size_t>(index)].Folder &&
            dataSource.isFile()) {
            fields.DataSource = S(dataSource.absolutePath());
        }
        ado::AdoConnection connection;
        connection.SetConnectionString(BuildConnectionString(fields));
        connection.Open();
        connection.Close();
        testResult_->setText(BuilderText("TestSucceeded", "Test connection succeeded."));
    } catch (const std::exception& error) {
        // A provider's message may quote the connection string; the password stays hidden.
        QString message = QString::fromUtf8(error.what());
        if (!password_->text().isEmpty()) {
            message.replace(password_->text(), QStringLiteral("****"));
        }
        testResult_->setText(BuilderText("TestFailed", "Test connection failed: %1").arg(message));
    }
}

void ConnectionBuilder::BrowseDataSource() {
    const int index = provider_->currentIndex();
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialogDataSource"));
    if (index < kFormatCount && FileDatabaseFormats()[static_cast<size_t>(index)].Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        const QString filter =
            index < kFormatCount
                ? QString::fromUtf8(FileDatabaseFormats()[static_cast<size_t>(index)].Filter)
                : QStringLiteral(
                      "SQLite *.db *.sqlite *.sqlite3|*.db;*.sqlite;*.sqlite3|All Files *.*|*.*");
        dialog.setNameFilters(NameFilters(filter));
    }
    StartAtPath(dialog, dataSource_->text());
    const QString chosen = fileChooser_(dialog);
    if (!chosen.isEmpty()) {
        dataSource_->setText(chosen);
    }
}

}  // namespace quorvane
