#pragma once

#include <QFlags>
#include <QHashFunctions>
#include <QString>
#include <QtCore/qnamespace.h>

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

    // On Linux the Ctrl key does Command's work and Alt does Option's, which leaves the Super
    // key (Qt's Meta) for Control: the same pairing Qt itself makes on macOS. The keypad flag
    // and the group switch are not modifiers here.
    [[nodiscard]] static Modifiers fromQt(Qt::KeyboardModifiers modifiers);
    [[nodiscard]] static Qt::KeyboardModifiers toQt(Modifiers modifiers);

    // The press of a key event from Qt's key code, the text it typed and the modifiers held.
    // Return and Enter are "return", Tab and Shift+Tab's back-tab are "tab", the arrows are
    // "left", "right", "up" and "down"; the digits 1, 2 and 0 and the keys =, - and / keep
    // their names when Shift turns them into other characters; any other key is named by
    // its character, lower-cased.
    [[nodiscard]] static CanvasKey fromQtKey(int key, const QString &text, Qt::KeyboardModifiers modifiers);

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
