#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <utility>
#include <variant>

namespace quenby {

// A text file chosen by the person becoming a profile's instructions: what its bytes give,
// the size limit and every sentence around it. The caller reads the file; this only judges
// the bytes.
namespace InstructionsFile {

// The most characters (as a person counts them) that instructions may have.
inline constexpr qsizetype limit = 200000;

inline constexpr QStringView choose = u"Choose a file\u2026";
inline constexpr QStringView panelMessage = u"Choose a text file. Its text becomes this profile's instructions.";
inline constexpr QStringView replace = u"Replace";
inline constexpr QStringView keep = u"Keep what's written";

// What the chosen file gives.
struct Read
{
    struct Text
    {
        QString text;
        friend bool operator==(const Text &, const Text &) = default;
    };
    struct TooLong
    {
        qsizetype count = 0;
        friend bool operator==(const TooLong &, const TooLong &) = default;
    };
    struct Unreadable
    {
        friend bool operator==(const Unreadable &, const Unreadable &) = default;
    };
    struct Empty
    {
        friend bool operator==(const Empty &, const Empty &) = default;
    };

    std::variant<Text, TooLong, Unreadable, Empty> value;

    [[nodiscard]] static Read text(QString text) { return Read { Text { std::move(text) } }; }
    [[nodiscard]] static Read tooLong(qsizetype count) { return Read { TooLong { count } }; }
    [[nodiscard]] static Read unreadable() { return Read { Unreadable {} }; }
    [[nodiscard]] static Read empty() { return Read { Empty {} }; }

    friend bool operator==(const Read &, const Read &) = default;
};

// `readable` is false when the file could not be reached at all. Only strict UTF-8 counts
// as text; a leading byte order mark is dropped; the text is kept untrimmed.
[[nodiscard]] Read read(QByteArrayView bytes, bool readable);

// The messages, `name` being the file's name.
[[nodiscard]] QString replaceQuestion(const QString &name);
[[nodiscard]] QString tooLong(const QString &name, qsizetype count);
[[nodiscard]] QString unreadable(const QString &name);
[[nodiscard]] QString empty(const QString &name);

} // namespace InstructionsFile
} // namespace quenby
