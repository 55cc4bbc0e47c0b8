#include "data/ib/ConnectionParams.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "data/Errors.h"
#include "data/ib/FbCall.h"
#include "platform/AsciiText.h"

namespace quorvane::ib {
namespace {

std::string_view NameOf(std::string_view line) {
    return line.substr(0, line.find('='));
}

enum class ItemKind { Text, Number };

struct DpbItem {
    std::string_view name;
    unsigned char tag;
    ItemKind kind;
};

// The connection parameters Firebird accepts by name, as the isc_dpb_ constants call them.
constexpr std::array<DpbItem, 14> kDpbItems = {{
    {"user_name", isc_dpb_user_name, ItemKind::Text},
    {"password", isc_dpb_password, ItemKind::Text},
    {"lc_ctype", isc_dpb_lc_ctype, ItemKind::Text},
    {"sql_role_name", isc_dpb_sql_role_name, ItemKind::Text},
    {"num_buffers", isc_dpb_num_buffers, ItemKind::Number},
    {"sql_dialect", isc_dpb_sql_dialect, ItemKind::Number},
    {"connect_timeout", isc_dpb_connect_timeout, ItemKind::Number},
    {"page_size", isc_dpb_page_size, ItemKind::Number},
    {"force_write", isc_dpb_force_write, ItemKind::Number},
    {"set_db_sql_dialect", isc_dpb_set_db_sql_dialect, ItemKind::Number},
    {"set_db_charset", isc_dpb_set_db_charset, ItemKind::Text},
    {"process_name", isc_dpb_process_name, ItemKind::Text},
    {"no_db_triggers", isc_dpb_no_db_triggers, ItemKind::Number},
    {"config", isc_dpb_config, ItemKind::Text},
}};

const DpbItem& FindItem(std::string_view name) {
    std::string key = platform::AsciiLower(name);
    if (std::string_view(key).starts_with("isc_dpb_")) {
        key.erase(0, 8);
    }
    const auto it = std::ranges::find(kDpbItems, key, &DpbItem::name);
    if (it == kDpbItems.end()) {
        throw EDatabaseError("Unknown connection parameter '" + std::string(name) + "'");
    }
    return *it;
}

int ParseNumber(std::string_view name, std::string_view value) {
    int number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec != std::errc() || result.ptr != value.data() + value.size()) {
        throw EConvertError("'" + std::string(value) +
                            "' is not a valid number for connection parameter '" +
                            std::string(name) + "'");
    }
    return number;
}

}  // namespace

void ConnectionParams::Set(const std::string& name, const std::string& value) {
    const std::string key = platform::AsciiLower(name);
    std::erase_if(
        lines_, [&](const std::string& line) { return platform::AsciiLower(NameOf(line)) == key; });
    if (!value.empty()) {
        lines_.push_back(name + "=" + value);
    }
}

std::string ConnectionParams::Get(const std::string& name) const {
    const std::string key = platform::AsciiLower(name);
    for (const std::string& line : lines_) {
        if (platform::AsciiLower(NameOf(line)) == key) {
            const size_t equals = line.find('=');
            return equals == std::string::npos ? std::string() : line.substr(equals + 1);
        }
    }
    return {};
}

FbRef<Firebird::IXpbBuilder> ConnectionParams::BuildDpb() const {
    FbStatus status;
    return FbCall([&] {
        FbRef<Firebird::IXpbBuilder> dpb(
            Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
        for (const std::string& line : lines_) {
            const std::string_view name = NameOf(line);
            const std::string value = name.size() < line.size() ? line.substr(name.size() + 1) : "";
            const DpbItem& item = FindItem(name);
            switch (item.kind) {
                case ItemKind::Text:
                    dpb->insertString(&status, item.tag, value.c_str());
                    break;
                case ItemKind::Number:
                    dpb->insertInt(&status, item.tag, ParseNumber(name, value));
                    break;
            }
        }
        return dpb;
    });
}

}  // namespace quorvane::ib
