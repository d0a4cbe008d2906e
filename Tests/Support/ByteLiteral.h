#pragma once

#include <QByteArrayView>
#include <QString>

#include <cctype>
#include <string>

namespace quenby::test {

// Bytes as a C++ string literal, so a failing input can be pasted into a test: controls and
// bytes past ASCII as \x escapes, the literal cut where a hex digit would join an escape.
[[nodiscard]] inline std::string byteLiteral(QByteArrayView bytes)
{
    std::string out = "\"";
    bool afterHex = false;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value >= 0x7f) {
            out += QString::asprintf("\\x%02x", value).toStdString();
            afterHex = true;
            continue;
        }
        if (afterHex && std::isxdigit(value) != 0)
            out += "\" \"";
        if (byte == '"' || byte == '\\')
            out += '\\';
        out += byte;
        afterHex = false;
    }
    return out + "\"";
}

} // namespace quenby::test
