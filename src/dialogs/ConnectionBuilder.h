// The connection builder behind "Build..." of the connection string dialog: the user picks a
// provider (a file-database format, an ODBC driver from the installed ones, an ODBC data source
// name, a SQLite file or a PostgreSQL server), fills its fields, may test the connection, and on OK
// gets the complete connection string, password included.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "dialogs/ConnectionFields.h"

class QComboBox;
class QFileDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace quorvane {

class ConnectionBuilder : public QDialog {
    Q_OBJECT

  public:
    // Runs a file dialog: the chosen file or folder, or empty when cancelled.
    using FileChooser = std::function<QString(QFileDialog& dialog)>;

    explicit ConnectionBuilder(QWidget* parent = nullptr);

    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }

    // Fills the fields from an existing connection string.
    void SetConnectionString(const std::string& text);
    // The connection string of the fields as they are now.
    std::string ConnectionString() const;
    ConnectionFields Fields() const;

    // Opens the connection with the data layer and shows the outcome under the fields.
    void TestConnection();

  private:
    void ShowFieldsOf(int providerIndex);
    void BrowseDataSource();
    void SetRowVisible(QWidget* field, bool visible);

    QComboBox* provider_;
    QComboBox* driver_;
    QComboBox* dsn_;
    QLineEdit* dataSource_;
    QToolButton* browse_;
    QWidget* dataSourceRow_;
    QLineEdit* server_;
    QLineEdit* port_;
    QLineEdit* database_;
    QLineEdit* user_;
    QLineEdit* password_;
    QComboBox* synchronous_;
    QComboBox* journalMode_;
    QLineEdit* options_;
    QLabel* testResult_;
    QFormLayout* form_;
    FileChooser fileChooser_;
};

}  // namespace quorvane
