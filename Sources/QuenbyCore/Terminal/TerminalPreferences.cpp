/*
 * Loads four settings from the store into fields once, then has each setter update its field,
 * write to the store if there is one, and emit the signal, in that order.
 */
#include "TerminalPreferences.h"

#include "Support/DefaultsStore.h"
#include "Support/JSONValue.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

const QString kFontSizeKey = u"terminal.fontSize"_s;
const QString kScrollbackKey = u"terminal.scrollbackMB"_s;
const QString kOptionAsAltKey = u"terminal.optionAsAlt"_s;
const QString kCursorBlinkKey = u"terminal.cursorBlink"_s;

} // namespace

TerminalPreferences::TerminalPreferences(std::shared_ptr<DefaultsStore> defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    // The fields keep the defaults given by their initialisers in the class, so the getters work
    // without a store.
    if (!m_defaults)
        return;
    m_fontSize = m_defaults->number(kFontSizeKey).value_or(defaultFontSize);
    m_scrollbackMB = m_defaults->wholeNumber(kScrollbackKey).value_or(defaultScrollbackMB);
    m_optionAsAlt = m_defaults->boolean(kOptionAsAltKey).value_or(defaultOptionAsAlt);
    m_cursorBlink = m_defaults->boolean(kCursorBlinkKey).value_or(defaultCursorBlink);
}

TerminalPreferences::~TerminalPreferences() = default;

// The signal comes last, so a directly connected slot, which runs before this returns, reads the
// new size from the getter. The value is not checked here: zero or a negative size is kept as
// given.
void TerminalPreferences::setFontSize(double points)
{
    m_fontSize = points;
    if (m_defaults)
        m_defaults->set(kFontSizeKey, JSONValue(points));
    Q_EMIT changed();
}

void TerminalPreferences::setScrollbackMB(qint64 megabytes)
{
    m_scrollbackMB = megabytes;
    if (m_defaults)
        m_defaults->set(kScrollbackKey, JSONValue(megabytes));
    Q_EMIT changed();
}

void TerminalPreferences::setOptionAsAlt(bool on)
{
    m_optionAsAlt = on;
    if (m_defaults)
        m_defaults->set(kOptionAsAltKey, JSONValue(on));
    Q_EMIT changed();
}

void TerminalPreferences::setCursorBlink(bool on)
{
    m_cursorBlink = on;
    if (m_defaults)
        m_defaults->set(kCursorBlinkKey, JSONValue(on));
    Q_EMIT changed();
}

} // namespace quenby
