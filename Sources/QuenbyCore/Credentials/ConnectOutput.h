#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

class QDebug;

namespace quenby {

// What a runtime's command-line sign-in printed to its terminal, and the facts read from it:
// the sign-in address, whether the tool waits for a pasted code, and the long-lived token
// that Claude's tool prints at the end. The tool draws a full-screen interface, so the bytes
// are cleaned of control sequences before anything is read. A plain value; every reading is
// worked out afresh from the bytes, nothing is cached.
//
// The bytes may hold a token: the text form shows only their count, and nothing here logs.
class ConnectOutput
{
public:
    // Past this many bytes after an append, only the last `keptBytes` stay, so each reading
    // costs a bounded amount however long the tool runs.
    static constexpr qsizetype boundBytes = 262'144;
    static constexpr qsizetype keptBytes = 131'072;
    // Stand-ins for control sequences in `marked`: a colour or style change, and any other.
    static constexpr char16_t styleMarker = u'\uE000';
    static constexpr char16_t controlMarker = u'\uE001';

    ConnectOutput() = default;

    [[nodiscard]] const QByteArray &raw() const { return m_raw; }
    void append(const QByteArray &bytes);

    // The bytes decoded as UTF-8 (a broken sequence reads as U+FFFD) and cleaned by `plain`.
    [[nodiscard]] QString marked() const;
    // `marked` without its markers: what a person would read.
    [[nodiscard]] QString text() const;
    // The most recent address on a sign-in host.
    [[nodiscard]] std::optional<QUrl> url() const;
    [[nodiscard]] bool asksForCode() const;
    // The last complete-looking long-lived Claude token, joined when the terminal wrapped it.
    [[nodiscard]] std::optional<QString> claudeToken() const;
    [[nodiscard]] bool tokenComplete() const;

    // Drops operating-system commands and lone escapes, and puts a marker in place of each
    // control sequence ESC "[" ... final.
    [[nodiscard]] static QString plain(QStringView text);

    // The hosts a sign-in address may point to.
    [[nodiscard]] static const QStringList &pageHosts();
    // The host, in lower case, is an entry or ends with "." and an entry.
    [[nodiscard]] static bool isPageHost(QStringView host);

    // The prefix of Claude's long-lived OAuth tokens.
    [[nodiscard]] static QString tokenPrefix();

    // "ConnectOutput(" and the byte count and " bytes)".
    [[nodiscard]] QString description() const;

private:
    QByteArray m_raw;
};

QDebug operator<<(QDebug debug, const ConnectOutput &output);

} // namespace quenby
