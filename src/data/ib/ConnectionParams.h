// The "name=value" lines of a Firebird connection (user_name, password, lc_ctype,
// sql_role_name, ...) and their translation into a database parameter block.
#pragma once

#include <string>
#include <vector>

#include <firebird/Interface.h>

#include "data/ib/FbRef.h"

namespace quorvane::ib {

class ConnectionParams {
  public:
    // An empty value removes the line; a name is matched without regard to letter case.
    void Set(const std::string& name, const std::string& value);
    std::string Get(const std::string& name) const;  // empty when absent
    const std::vector<std::string>& Lines() const { return lines_; }

    // The parameter block for attaching or creating a database. A name Firebird has no
    // parameter for raises EDatabaseError naming it.
    FbRef<Firebird::IXpbBuilder> BuildDpb() const;

  private:
    std::vector<std::string> lines_;
};

}  // namespace quorvane::ib
