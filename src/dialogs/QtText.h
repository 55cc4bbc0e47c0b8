// Conversions between the program's UTF-8 strings and the windows' Qt strings.
#pragma once

#include <QString>
#include <string>

namespace quorvane {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string S(const QString& text) {
    return text.toStdString();
}

}  // namespace quorvane
