#include "engine/RowError.h"

#include <algorithm>
#include <array>

#include "data/Errors.h"

namespace quorvane {
namespace {

// Firebird's SQLCODEs of a row's own errors: a duplicate key (-803), a foreign key (-530), a
// null in a NOT NULL column (-625), a check constraint (-297), a conversion (-413), an
// arithmetic overflow or a string too long (-303, as -802 before Firebird 2.5).
constexpr std::array kFirebirdRowCodes{-803, -530, -625, -297, -413, -303, -802};

// SQLite's primary result codes of a row's own errors: too big, a constraint, a type mismatch,
// a parameter out of range.
constexpr std::array kSqliteRowCodes{18, 19, 20, 25};

}  // namespace

bool IsAboutTheRow(const std::exception& error) {
    if (const auto* firebird = dynamic_cast<const EIBError*>(&error)) {
        return std::ranges::find(kFirebirdRowCodes, firebird->SqlCode()) != kFirebirdRowCodes.end();
    }
    if (const auto* provider = dynamic_cast<const EOleException*>(&error)) {
        const std::string& state = provider->SqlState();
        if (!state.empty()) {
            // Class 22: data exception; class 23: integrity constraint violation.
            return state.starts_with("22") || state.starts_with("23");
        }
        const auto primary = static_cast<int>(provider->NativeError() & 0xff);
        return std::ranges::find(kSqliteRowCodes, primary) != kSqliteRowCodes.end();
    }
    // A value the binder could not convert, or another error of the data layer about a value.
    return dynamic_cast<const EConvertError*>(&error) != nullptr;
}

}  // namespace quorvane
