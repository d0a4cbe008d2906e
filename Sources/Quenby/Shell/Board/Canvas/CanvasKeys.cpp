#include "Shell/Board/Canvas/CanvasKeys.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CanvasKeys {
namespace {

// X11 key codes of the keys' places on a PC keyboard (evdev code + 8).
constexpr std::array<std::pair<quint32, const char16_t *>, 13> kCanvasPlaces { {
    { 36, u"return" },
    { 104, u"return" }, // Enter on the keypad
    { 23, u"tab" },
    { 113, u"left" },
    { 114, u"right" },
    { 116, u"down" },
    { 111, u"up" },
    { 10, u"1" },
    { 11, u"2" },
    { 19, u"0" },
    { 21, u"=" },
    { 20, u"-" },
    { 61, u"/" },
} };

} // namespace

QString nameOfScanCode(quint32 scanCode)
{
    for (const auto &[code, name] : kCanvasPlaces) {
        if (code == scanCode)
            return QString::fromUtf16(name);
    }
    return {};
}

CanvasKey key(const QKeyEvent &event)
{
    const QString placed = nameOfScanCode(event.nativeScanCode());
    if (!placed.isEmpty())
        return CanvasKey(placed, CanvasKey::fromQt(event.modifiers()));
    return CanvasKey::fromQtKey(event.key(), event.text(), event.modifiers());
}

bool typing(const QWidget *focus)
{
    for (const QWidget *widget = focus; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
            || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
            return true;
        // Named rather than cast, so the canvas does not pull in the terminal and web headers.
        if (widget->inherits("quenby::TerminalView") || widget->inherits("quenby::PreviewWebBox"))
            return true;
        if (widget->isWindow())
            break;
    }
    return false;
}

} // namespace quenby::CanvasKeys
