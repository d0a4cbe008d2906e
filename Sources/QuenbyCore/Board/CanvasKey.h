#pragma once

#include <QFlags>
#include <QHashFunctions>
#include <QString>

namespace quenby {

// One key press on the board canvas: the key's lower-case name and the modifier keys held.
struct CanvasKey
{
    enum class Modifier : int { shift = 1, command = 2, option = 4, control = 8 };
    Q_DECLARE_FLAGS(Modifiers, Modifier)

    CanvasKey() = default;
    // Names are kept in lower case so "Return" and "return" are the same key.
    CanvasKey(const QString &name, Modifiers modifiers);

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] Modifiers modifiers() const { return m_modifiers; }

    friend bool operator==(const CanvasKey &, const CanvasKey &) = default;

private:
    QString m_name;
    Modifiers m_modifiers;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CanvasKey::Modifiers)

inline size_t qHash(const CanvasKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.name(), key.modifiers().toInt());
}

} // namespace quenby
