// Connection setup of a section: the database objects of both sides (or of the chosen ones) are
// created and configured from the section's settings, then the connections are opened, source
// first.
#include <exception>

#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbDatabase.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/ConnectionText.h"
#include "engine/DatabaseKind.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

// Used for ADO sides; an InterBase side takes its text from the message table by number.
constexpr const char* kNoStatement = "Error: Нет SQL запроса в секции;";

struct IbSide {
    std::unique_ptr<ib::IbDatabase>& database;
    std::unique_ptr<ib::IbTransaction>& transaction;
    std::unique_ptr<ib::IbQuery>& query;
    const std::string& path;
    const std::string& user;
    const std::string& password;
    const std::string& lcCtype;
    const std::vector<std::string>& sql;
    // Passed to Msg when the statement is empty: 110 for the source, 111 for the target.
    int emptyStatementMessage;
    const char* label;  // "Source" or "Target"
};

// The ADO counterpart of IbSide. The connection string is held by value because it is computed for
// the call and is not a member of the section.
struct AdoSide {
    std::unique_ptr<ado::AdoConnection>& connection;
    std::unique_ptr<ado::AdoQuery>& query;
    std::string connectionString;
    const std::vector<std::string>& sql;
    const char* connectionLine;  // the protocol line's text before the connection string
    const char* sqlLabel;
};

bool PrepareIbSide(const TSection& section, const IbSide& side) {
    side.database = std::make_unique<ib::IbDatabase>();
    side.transaction = std::make_unique<ib::IbTransaction>();
    side.transaction->SetDefaultDatabase(side.database.get());
    side.query = std::make_unique<ib::IbQuery>();
    side.query->SetDatabase(side.database.get());
    side.query->SetTransaction(side.transaction.get());
    side.database->SetDatabaseName(side.path);
    side.database->SetParam("user_name", side.user);
    side.database->SetParam("password", side.password);
    if (!side.lcCtype.empty()) {
        side.database->SetParam("lc_ctype", side.lcCtype);
    }
    side.query->SetSQL(side.sql);
    if (side.sql.empty()) {
        LogSection(section, Msg(side.emptyStatementMessage));
        return false;
    }
    if (section.ProtocolEnabled) {
        const std::string prefix = "[" + section.Name + "]: ";
        Log(prefix + "IB DB " + side.label + " DatabaseName= " + side.database->DatabaseName());
        Log(prefix + "IB " + side.label + " Params - " +
            CommaText(MaskParameterLines(side.database->Params())));
        Log(prefix + side.label + "SQL - " + CommaText(side.sql));
    }
    return true;
}

// Follows the same rules as PrepareIbSide: nothing is opened, and an empty statement returns false
// with the new objects left in place.
bool PrepareAdoSide(const TSection& section, const AdoSide& side) {
    side.connection = std::make_unique<ado::AdoConnection>();
    side.query = std::make_unique<ado::AdoQuery>();
    side.query->SetConnection(side.connection.get());
    side.connection->SetConnectionString(side.connectionString);
    side.query->SetSQL(side.sql);
    if (side.sql.empty()) {
        LogSection(section, kNoStatement);
        return false;
    }
    if (section.ProtocolEnabled) {
        const std::string prefix = "[" + section.Name + "]: ";
        // Only the logged copy is masked; the connection received the full string above.
        Log(prefix + side.connectionLine + MaskConnectionString(side.connectionString));
        Log(prefix + side.sqlLabel + "SQL - " + CommaText(side.sql));
    }
    return true;
}

// The kind decides which settings count: UDL uses udl alone and ignores password and path, while
// every other kind, the empty one included, builds a Jet string from password and path.
std::string AdoConnectionStringFor(ConnectionSide side, const std::string& kind,
                                   const std::string& udl, const std::string& password,
                                   const std::string& path) {
    return kind == kUdl ? UdlConnectionString(udl)
                        : JetConnectionString(side, kind, password, path);
}

}  // namespace

bool TSection::PrepareConnections() {
    return PrepareSides(true, true);
}

bool TSection::PrepareSides(bool source, bool target) {
    try {
        if (source) {
            CheckDatabaseKind("SourceType", Source.Kind);
        }
        if (target) {
            CheckDatabaseKind("TargetType", Target.Kind);
        }
        if (source && Source.Kind == kInterBase) {
            if (!PrepareIbSide(*this, {SourceIBDatabase, SourceIBTransaction, SourceIBQuery,
                                       Source.Path, Source.User, Source.Password, Source.LcCtype,
                                       Source.Sql, 110, "Source"})) {
                return false;
            }
        } else if (source &&
                   !PrepareAdoSide(
                       *this, {SourceADOConnection, SourceADOQuery,
                               AdoConnectionStringFor(ConnectionSide::Source, Source.Kind,
                                                      Source.Udl, Source.Password, Source.Path),
                               Source.Sql, "ADO DB Source ConnectionString= ", "Source"})) {
            return false;
        }
        if (!target) {
            return true;
        }
        if (Target.Kind == kInterBase) {
            return PrepareIbSide(
                *this, {TargetIBDatabase, TargetIBTransaction, TargetIBQuery, Target.Path,
                        Target.User, Target.Password, Target.LcCtype, Target.Sql, 111, "Target"});
        }
        return PrepareAdoSide(
            *this, {TargetADOConnection, TargetADOQuery,
                    AdoConnectionStringFor(ConnectionSide::Target, Target.Kind, Target.Udl,
                                           Target.Password, Target.Path),
                    Target.Sql, "ADO DB Target ConnectionString = ", "Target"});
    } catch (const std::exception& e) {
        LogSection(*this,
                   std::string("Exception: при создании DB компонент: \"") + e.what() + "\"");
        ErrorState = RunError::ExceptionCaught;
        return false;
    }
}

bool TSection::OpenConnections() {
    return OpenSides(true, true);
}

bool TSection::OpenSides(bool source, bool target) {
    try {
        if (source && Source.Kind != kInterBase) {
            try {
                if (!SourceADOConnection->Connected()) {
                    SourceADOConnection->Open();
                }
            } catch (const std::exception& e) {
                LogSection(*this, std::string("Exception: ADOConnectSource.Open ->") + e.what());
                ErrorState = RunError::ExceptionCaught;
                return false;
            }
        } else if (source) {
            try {
                if (!SourceIBDatabase->Connected()) {
                    SourceIBDatabase->Open();
                }
            } catch (const std::exception& e) {
                LogSection(*this, std::string("Exception: IBDatabaseInt.Open->") + e.what());
                ErrorState = RunError::ExceptionCaught;
                return false;
            }
        }
        if (target && Target.Kind != kInterBase) {
            try {
                if (!TargetADOConnection->Connected()) {
                    TargetADOConnection->Open();
                }
            } catch (const std::exception& e) {
                LogSection(*this, std::string("Exception: ADOConnectTarget.Open ->") + e.what());
                TargetADOConnection->Close();
                ErrorState = RunError::ExceptionCaught;
                return false;
            }
        } else if (target) {
            try {
                if (!TargetIBDatabase->Connected()) {
                    TargetIBDatabase->Open();
                }
            } catch (const std::exception& e) {
                LogSection(*this, std::string("Exception: IBDatabaseTarget.Open->") + e.what());
                ErrorState = RunError::ExceptionCaught;
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        LogSection(*this, std::string("Exception: ->") + e.what());
        ErrorState = RunError::ExceptionCaught;
        return false;
    }
}

// Works after a partial setup and when called twice. Testing the database or connection is enough
// for each side, because it is created before the objects that depend on it.
void TSection::FreeConnections() {
    if (SourceIBDatabase) {
        // The query points to the transaction and the database, and the transaction to the
        // database. They go in that order so that none is destroyed while holding a pointer to a
        // freed object.
        SourceIBQuery.reset();
        SourceIBTransaction.reset();
        SourceIBDatabase.reset();
    }
    if (TargetIBDatabase) {
        TargetIBQuery.reset();
        TargetIBTransaction.reset();
        TargetIBDatabase.reset();
    }
    if (SourceADOConnection) {
        // The query goes first here too, as it points to the connection.
        SourceADOQuery.reset();
        SourceADOConnection.reset();
    }
    if (TargetADOConnection) {
        TargetADOQuery.reset();
        TargetADOConnection.reset();
    }
}

}  // namespace quorvane
