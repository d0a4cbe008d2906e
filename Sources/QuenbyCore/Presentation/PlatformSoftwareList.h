#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quenby {

// The kinds of software list an agent's settings hold: packages for three package managers,
// language versions and the hosts the agent may reach. Each kind has its own rule for the
// entries it accepts; an entry that begins with "-" takes something away that a lower layer
// added. Documents may hold such entries, but only the Remove button of an inherited row
// writes one: typed text that starts with "-" is refused, so the person cannot leave out
// something they cannot see.
//
// The lists live in a profile document under "software" → raw(); ProfileLists reads and
// writes them there.
class PlatformSoftwareList
{
public:
    enum Case { apt, npm, uv, languages, allow };

    // Implicit, so a case stands wherever a value is expected.
    constexpr PlatformSoftwareList(Case value) noexcept
        : m_value(value)
    { }

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // Every kind, in declaration order.
    [[nodiscard]] static const QList<PlatformSoftwareList> &allCases();
    // Absent for anything but the five raw texts, compared exactly.
    [[nodiscard]] static std::optional<PlatformSoftwareList> fromRaw(const QString &raw);
    [[nodiscard]] QString raw() const;

    // The heading of the list's editor rows and the example shown in its empty field.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString placeholder() const;

    // Whether the whole text is an entry of this kind (a trailing line feed is not allowed).
    [[nodiscard]] bool accepts(QStringView text) const;
    // What to store for typed text: the text without surrounding spaces and tabs, when the
    // person may add it; none when it is refused.
    [[nodiscard]] std::optional<QString> entry(QStringView text) const;
    // The line under the field for typed text that entry() refuses; none while nothing is
    // typed or the text is fine.
    [[nodiscard]] std::optional<QString> addHint(QStringView text) const;
    // The hint for typed text that starts with "-".
    [[nodiscard]] static QString dropHint();
    // What makes two entries the same thing: for languages the first non-empty piece before
    // an "@", so one language at two versions is one thing; the entry itself otherwise.
    [[nodiscard]] QString key(const QString &entry) const;

    friend bool operator==(PlatformSoftwareList, PlatformSoftwareList) = default;

private:
    Case m_value;
};

// Kinds are values the editor may key a QHash or QSet with.
[[nodiscard]] size_t qHash(PlatformSoftwareList list, size_t seed = 0) noexcept;

} // namespace quenby
