// The ODBC drivers and data source names that unixODBC knows on this machine (odbcinst.ini and
// odbc.ini), for the connection builder's lists.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

// Both lists are empty when the driver manager cannot be asked.
std::vector<std::string> InstalledOdbcDrivers();
std::vector<std::string> OdbcDataSourceNames();

}  // namespace quorvane
