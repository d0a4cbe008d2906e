#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenby {

// How `larkwell attach` ended with its stream, for the terminal tab that runs it: the tab sees
// only the command's own exit code, which tells the kind of end and not the remote program's
// code or the refusal's reason. When the variable `reportVariable` names a file, the command
// writes this there as it ends, as one JSON object.
struct AttachEnding
{
    enum class Kind {
        exited, // the remote program ended, or the platform closed the stream normally
        refused, // the platform refused the terminal
        dropping, // the connection kept dropping and the command gave up
    };

    Kind kind = Kind::exited;
    // exited: the remote program's exit code, when the stream gave one.
    std::optional<qint64> code;
    // refused: the platform's reason, a snake_case code.
    QString reason;

    // "LARKWELL_ATTACH_REPORT".
    static const char reportVariable[];

    // {"kind": "exited"|"refused"|"dropping"} with "code" or "reason" when they are there.
    [[nodiscard]] QByteArray encode() const;
    // None for anything that is not such an object: an unknown kind, a code that is no whole
    // number, a refusal without a reason.
    [[nodiscard]] static std::optional<AttachEnding> decode(const QByteArray &bytes);

    // Writes the ending to the file named by the variable, when it names one; a file that
    // cannot be written is left as it is, since the command's own end matters more.
    void report() const;

    friend bool operator==(const AttachEnding &, const AttachEnding &) = default;
};

} // namespace quenby
