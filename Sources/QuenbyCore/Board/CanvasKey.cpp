#include "CanvasKey.h"

#include "Support/TextRules.h"

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr std::array<std::pair<CanvasKey::Modifier, Qt::KeyboardModifier>, 4> kCanvasQtModifiers { {
    { CanvasKey::Modifier::shift, Qt::ShiftModifier },
    { CanvasKey::Modifier::command, Qt::ControlModifier },
    { CanvasKey::Modifier::option, Qt::AltModifier },
    { CanvasKey::Modifier::control, Qt::MetaModifier },
} };

// Keys named by what they are rather than by a character.
constexpr std::array<std::pair<int, const char16_t *>, 8> kCanvasNamedKeys { {
    { Qt::Key_Return, u"return" },
    { Qt::Key_Enter, u"return" },
    { Qt::Key_Tab, u"tab" },
    { Qt::Key_Backtab, u"tab" },
    { Qt::Key_Left, u"left" },
    { Qt::Key_Right, u"right" },
    { Qt::Key_Up, u"up" },
    { Qt::Key_Down, u"down" },
} };

// With Shift held, Qt reports the shifted character of a key; these keys keep the name of
// the key itself so Shift+1 stays "1" and Shift+/ stays "/" (US layout, where the shortcuts
// were drawn). Without Shift the character is its own key, such as the keypad's +.
constexpr std::array<std::pair<int, char16_t>, 6> kCanvasShiftedKeys { {
    { Qt::Key_Exclam, u'1' },
    { Qt::Key_At, u'2' },
    { Qt::Key_ParenRight, u'0' },
    { Qt::Key_Plus, u'=' },
    { Qt::Key_Underscore, u'-' },
    { Qt::Key_Question, u'/' },
} };

QString canvasKeyName(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    for (const auto &[code, name] : kCanvasNamedKeys) {
        if (code == key)
            return QString::fromUtf16(name);
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        for (const auto &[code, name] : kCanvasShiftedKeys) {
            if (code == key)
                return QString(QChar(name));
        }
    }
    // Printable keys carry their character as the key code; the typed text is no help there
    // because Ctrl turns letters into control characters.
    if (key > 0 && key < Qt::Key_Escape) {
        const char32_t character = static_cast<char32_t>(key);
        return TextRules::scalarText(character);
    }
    return text;
}

} // namespace

CanvasKey::CanvasKey(const QString &name, Modifiers modifiers)
    : m_name(name.toLower())
    , m_modifiers(modifiers)
{ }

CanvasKey::Modifiers CanvasKey::fromQt(Qt::KeyboardModifiers modifiers)
{
    Modifiers result;
    for (const auto &[canvas, qt] : kCanvasQtModifiers)
        result.setFlag(canvas, modifiers.testFlag(qt));
    return result;
}

Qt::KeyboardModifiers CanvasKey::toQt(Modifiers modifiers)
{
    Qt::KeyboardModifiers result;
    for (const auto &[canvas, qt] : kCanvasQtModifiers)
        result.setFlag(qt, modifiers.testFlag(canvas));
    return result;
}

CanvasKey CanvasKey::fromQtKey(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    return CanvasKey(canvasKeyName(key, text, modifiers), fromQt(modifiers));
}

} // namespace quenby
