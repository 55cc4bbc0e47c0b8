// The Firebird provider; includes the file-database provider beside it.
#include "data/Variant.h"
#include "data/ado/filedb/FileDatabase.h"
