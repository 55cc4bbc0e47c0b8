/*
 * Both directions share one table, so a text that ExcelErrorText makes from a code is one that
 * IsExcelError recognises later.
 */
#include "data/ado/filedb/sheet/ExcelError.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace quorvane::ado::filedb {
namespace {

constexpr std::array<std::pair<std::uint8_t, std::string_view>, 8> kErrors{{
    {0x00, "#NULL!"},
    {0x07, "#DIV/0!"},
    {0x0F, "#VALUE!"},
    {0x17, "#REF!"},
    {0x1D, "#NAME?"},
    {0x24, "#NUM!"},
    {0x2A, "#N/A"},
    {0x2B, "#GETTING_DATA"},
}};

}  // namespace

std::string ExcelErrorText(std::uint8_t code) {
    const auto found = std::find_if(kErrors.begin(), kErrors.end(),
                                    [&](const auto& error) { return error.first == code; });
    // The fallback is itself an entry of kErrors, so even an unlisted code such as 0x01 gives a
    // text that IsExcelError accepts.
    return std::string(found != kErrors.end() ? found->second : std::string_view("#N/A"));
}

bool IsExcelError(const Variant& cell) {
    if (cell.Kind() != VariantKind::Text) {
        return false;
    }
    const std::string& text = cell.Get<std::string>();
    // The match is exact, case and spaces included: "#n/a" stays ordinary text.
    return std::any_of(kErrors.begin(), kErrors.end(),
                       [&](const auto& error) { return error.second == text; });
}

}  // namespace quorvane::ado::filedb
