/*
 * Builds, checks, displays and stores shortcuts of three kinds: a key with modifiers, a mouse
 * button with optional modifiers, or one modifier key alone. The kinds are told apart by which
 * optional field is set, and modifierKey is looked at before mouseButton. The ModifierKeys
 * functions answer from one table of rows. fromJSON checks only that members have the right type
 * and fit their fields, so isValid remains a separate test of a loaded shortcut.
 */
#include "Dictation/Shortcut.h"

#include "Support/JSONValue.h"
#include "Support/WordTable.h"

#include <array>
#include <climits>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One lone modifier key: its stored word, its key code, the bit that shows it is down, the
// families that make its press a chord, and its label.
struct ModifierKeyRow
{
    ModifierKey value;
    QStringView raw;
    quint16 keyCode;
    quint64 flag;
    // The key's own family is left out: pressing right Alt while left Alt is down still counts as
    // a clean press, while holding Shift makes it a chord.
    quint64 others;
    QStringView label;
};

// The event-flag families a lone modifier's press is read against: a key pressed while another
// family is held is a chord, never a tap.
constexpr quint64 shiftFamily = 0x20000;
constexpr quint64 controlFamily = 0x40000;
constexpr quint64 optionFamily = 0x80000;
constexpr quint64 commandFamily = 0x100000;
constexpr quint64 fnFamily = 0x800000;

// The key codes and flag bits are the ones the stored shortcuts and the gates were written
// with, whatever keyboard layer reads them: the X11 layer maps its keys onto them.
constexpr std::array<ModifierKeyRow, 6> modifierKeyRows { {
    { ModifierKey::fn, u"fn", 63, 0x800000, shiftFamily | controlFamily | optionFamily | commandFamily, u"Fn" },
    { ModifierKey::rightOption, u"rightOption", 61, 0x40, shiftFamily | controlFamily | commandFamily | fnFamily,
        u"Right Alt" },
    { ModifierKey::leftOption, u"leftOption", 58, 0x20, shiftFamily | controlFamily | commandFamily | fnFamily,
        u"Left Alt" },
    { ModifierKey::rightControl, u"rightControl", 62, 0x2000, shiftFamily | optionFamily | commandFamily | fnFamily,
        u"Right Ctrl" },
    { ModifierKey::leftControl, u"leftControl", 59, 0x1, shiftFamily | optionFamily | commandFamily | fnFamily,
        u"Left Ctrl" },
    { ModifierKey::rightCommand, u"rightCommand", 54, 0x10, shiftFamily | controlFamily | optionFamily | fnFamily,
        u"Right Super" },
} };

const ModifierKeyRow &rowOf(ModifierKey key)
{
    for (const ModifierKeyRow &row : modifierKeyRows) {
        if (row.value == key)
            return row;
    }
    // A value without a row falls back to the first row, so the returned reference is valid for
    // any input.
    return modifierKeyRows.front();
}

// The modifiers in the order they are written, with their Linux names.
struct ModifierWord
{
    quint32 bit;
    QStringView word;
};
// The array order sets the written order, whatever the bit values are.
constexpr std::array<ModifierWord, 4> modifierWords { {
    { Shortcut::control, u"Ctrl+" },
    { Shortcut::option, u"Alt+" },
    { Shortcut::shift, u"Shift+" },
    { Shortcut::command, u"Super+" },
} };

constexpr quint32 allModifiers = Shortcut::command | Shortcut::shift | Shortcut::option | Shortcut::control;
// Shift is missing here because Shift with a key is not enough for a valid key shortcut.
constexpr quint32 chordModifiers = Shortcut::command | Shortcut::option | Shortcut::control;

std::optional<quint32> unsignedMember(const JSONValue &object, const QString &key)
{
    const std::optional<JSONValue> member = object.member(key);
    const std::optional<qint64> number = member ? member->lenientInt() : std::nullopt;
    // The range is checked before narrowing; otherwise 4294967296 would wrap to 0 and -1 to the
    // largest value.
    if (!number || *number < 0 || *number > 0xFFFFFFFFLL)
        return std::nullopt;
    return quint32(*number);
}

} // namespace

QString ModifierKeys::raw(ModifierKey key)
{
    return rowOf(key).raw.toString();
}

std::optional<ModifierKey> ModifierKeys::fromRaw(QStringView raw)
{
    return caseOf(modifierKeyRows, raw);
}

quint16 ModifierKeys::keyCode(ModifierKey key)
{
    return rowOf(key).keyCode;
}

std::optional<ModifierKey> ModifierKeys::fromKeyCode(quint16 keyCode)
{
    for (const ModifierKeyRow &row : modifierKeyRows) {
        if (row.keyCode == keyCode)
            return row.value;
    }
    return std::nullopt;
}

QString ModifierKeys::label(ModifierKey key)
{
    return rowOf(key).label.toString();
}

quint64 ModifierKeys::flag(ModifierKey key)
{
    return rowOf(key).flag;
}

quint64 ModifierKeys::others(ModifierKey key)
{
    return rowOf(key).others;
}

Shortcut Shortcut::fallback()
{
    // X11 never delivers the Fn key (keyboards handle it in their own firmware), so a new
    // installation starts on the lone right Ctrl, which every layout reports.
    return lone(ModifierKey::rightControl);
}

Shortcut Shortcut::previousDefault()
{
    // Displayed as "Alt+Space".
    return keys(49, option, u"Space"_s);
}

Shortcut Shortcut::keys(quint32 keyCode, quint32 modifiers, QString keyLabel)
{
    Shortcut shortcut;
    shortcut.keyCode = keyCode;
    shortcut.modifiers = modifiers;
    shortcut.keyLabel = std::move(keyLabel);
    return shortcut;
}

Shortcut Shortcut::mouse(int button, quint32 modifiers)
{
    Shortcut shortcut;
    shortcut.modifiers = modifiers;
    shortcut.mouseButton = button;
    // Button numbers count from 0 and labels from 1, so button 3 reads "Mouse Button 4".
    shortcut.keyLabel = button == 2 ? u"Mouse Wheel Click"_s : u"Mouse Button "_s + QString::number(button + 1);
    return shortcut;
}

Shortcut Shortcut::lone(ModifierKey key)
{
    Shortcut shortcut;
    // The code comes from the same table that isValid compares it with, so the two agree.
    shortcut.keyCode = ModifierKeys::keyCode(key);
    shortcut.keyLabel = ModifierKeys::label(key);
    shortcut.modifierKey = key;
    return shortcut;
}

QString Shortcut::display() const
{
    // The label comes from the table, not from the stored keyLabel, so a changed table label also
    // shows for shortcuts saved earlier.
    if (modifierKey)
        return ModifierKeys::label(*modifierKey);
    QString text;
    for (const ModifierWord &word : modifierWords) {
        if ((modifiers & word.bit) != 0)
            text += word.word;
    }
    // The wheel's text is fixed here too, whatever label was stored with it.
    text += mouseButton == 2 ? u"Mouse Wheel Click"_s : keyLabel;
    return text;
}

bool Shortcut::isValid() const
{
    // A lone modifier must stand by itself: a button, any modifier bit or a key code of another
    // key makes it invalid.
    if (modifierKey)
        return !mouseButton && modifiers == 0 && keyCode == ModifierKeys::keyCode(*modifierKey);
    // Unlike a key, a mouse button may stand without modifiers, but unknown modifier bits are
    // still refused.
    if (mouseButton)
        return *mouseButton >= 2 && *mouseButton <= 31 && (modifiers & ~allModifiers) == 0;
    // Shift+A fails the first test, while Ctrl+Shift+A passes it.
    return (modifiers & chordModifiers) != 0 && (modifiers & ~allModifiers) == 0 && keyCode <= 127
        && !keyLabel.isEmpty();
}

JSONValue Shortcut::toJSON() const
{
    JSONValue::Object object;
    object.insert(u"keyCode"_s, JSONValue(qint64(keyCode)));
    object.insert(u"modifiers"_s, JSONValue(qint64(modifiers)));
    object.insert(u"keyLabel"_s, JSONValue(keyLabel));
    // The optional members are written only when set; fromJSON reads a missing member and a null
    // one alike as not set.
    if (mouseButton)
        object.insert(u"mouseButton"_s, JSONValue(*mouseButton));
    if (modifierKey)
        object.insert(u"modifierKey"_s, JSONValue(ModifierKeys::raw(*modifierKey)));
    return JSONValue(std::move(object));
}

std::optional<Shortcut> Shortcut::fromJSON(const JSONValue &value)
{
    const std::optional<quint32> keyCode = unsignedMember(value, u"keyCode"_s);
    const std::optional<quint32> modifiers = unsignedMember(value, u"modifiers"_s);
    const std::optional<JSONValue> label = value.member(u"keyLabel"_s);
    const std::optional<QString> keyLabel = label ? label->string() : std::nullopt;
    // These three members are required for every kind, even a mouse button or a lone modifier.
    if (!keyCode || !modifiers || !keyLabel)
        return std::nullopt;
    Shortcut shortcut = keys(*keyCode, *modifiers, *keyLabel);
    if (const std::optional<JSONValue> button = value.member(u"mouseButton"_s); button && !button->isNull()) {
        const std::optional<qint64> number = button->lenientInt();
        // A number too large for int is refused here, since the cast below would change it.
        if (!number || *number < INT_MIN || *number > INT_MAX)
            return std::nullopt;
        shortcut.mouseButton = int(*number);
    }
    if (const std::optional<JSONValue> key = value.member(u"modifierKey"_s); key && !key->isNull()) {
        const std::optional<QString> raw = key->string();
        shortcut.modifierKey = raw ? ModifierKeys::fromRaw(*raw) : std::nullopt;
        // An unknown word rejects the whole shortcut; ignoring it would turn a lone modifier into
        // an ordinary key shortcut.
        if (!shortcut.modifierKey)
            return std::nullopt;
    }
    return shortcut;
}

} // namespace quenby
