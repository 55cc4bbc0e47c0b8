#include "i18n/MessageTable.h"

namespace quorvane {

std::array<std::string, kMessageCount + 1> MessageTable = {"", "Hello, World?"};

void ResetMessageTable() {
    for (auto& message : MessageTable) {
        message.clear();
    }
    MessageTable[1] = "Hello, World?";
}

}  // namespace quorvane
