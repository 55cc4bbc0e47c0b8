// Stands in for the file-database provider in builds that do not have it yet, so that the
// ADO tests link; the provider's own tests come with it.
#include "data/Errors.h"
#include "data/ado/filedb/FileDatabase.h"

namespace quorvane::ado::filedb {

void AttachFileDatabase(sqlite3*, const FileDatabaseOptions& options) {
    throw EOleException("The file-database provider is not part of this build: " +
                        options.DataSource);
}

}  // namespace quorvane::ado::filedb
