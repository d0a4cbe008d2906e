#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quenby {

// What this desktop offers dictation's keys and paste, the Linux side of the one permission
// the dictation pages call Accessibility: the X server's XTEST posts the paste key, its
// XInput 2 reads a lone modifier listen-only, and the accessibility bus reads the field back
// to confirm the paste. Linux grants these to every program or to none, so each is read, not
// asked for.
struct DisplayAccess
{
    static constexpr QStringView xtest = u"XTEST";
    static constexpr QStringView xinput2 = u"XInput 2";
    static constexpr QStringView accessibilityBus = u"the accessibility bus";

    bool keyPosting = false;
    bool keyReading = false;
    bool readBack = false;

    // All three are there.
    [[nodiscard]] bool complete() const { return keyPosting && keyReading && readBack; }
    // The names of what is missing, in the order above.
    [[nodiscard]] QStringList lacking() const;
    // What of `lacking` (the missing parts, as lacking() names them) a key on its own needs:
    // XInput 2 reads it and XTEST posts the paste after it, joined as a lead names them
    // ("XTEST and XInput 2"); none when the key lacks nothing. An empty list means nobody
    // said what is missing, so both are named.
    [[nodiscard]] static std::optional<QString> loneKeyLacks(const QStringList &lacking);

    // Reads `display` (empty: $DISPLAY) over a connection of its own and whether the
    // accessibility bus at `bus` (empty: the one the session bus names) takes a connection.
    // Bounded: without a server or a bus each answer is false at once or within a second.
    [[nodiscard]] static DisplayAccess read(const QByteArray &display = {}, const QString &bus = {});
    // Whether the accessibility bus at `address` (empty: asked from the session bus) answers.
    [[nodiscard]] static bool busAnswers(const QString &address = {});

    friend bool operator==(const DisplayAccess &, const DisplayAccess &) = default;
};

} // namespace quenby
