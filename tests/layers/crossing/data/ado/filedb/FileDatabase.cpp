// The file-database provider's entry point; includes the Firebird provider beside it.
#include "data/ado/filedb/xlsx/XlsxFormat.h"
#include "data/ib/IbDatabase.h"
