/*
 * Turns a window check's report into a single line of text for a failed run. The overall "passed"
 * value is read first and ends the work when true. Otherwise a fixed table of facts is walked in
 * order, and each one that did not hold adds its key and an explanation.
 */
#include "WindowCheckVerdict.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace quenby::WindowCheckVerdict {

namespace {

struct WindowCheckFact
{
    const char16_t *key;
    // What the check saw when the fact did not hold; the second is for a display with no tray.
    const char16_t *instead;
    const char16_t *insteadWithoutTray;
};

// The facts in the order the check measures them.
constexpr WindowCheckFact windowCheckFacts[] = {
    { u"dock_enabled_with_settings", u"the window did not show with its Settings open",
        u"the window did not show with its Settings open" },
    { u"embedded_settings", u"a dialog stood over the window", u"a dialog stood over the window" },
    { u"menu_bar_only_after_close", u"the window still showed once it was closed",
        u"this display shows no tray icon, so a closed window would quit the application" },
};

// A key that is absent, or whose value is not a boolean, counts as not held, so an empty report
// lists all three facts.
bool windowCheckHeld(const JSONValue::Object &report, const QString &key)
{
    const auto found = report.constFind(key);
    return found != report.constEnd() && found->boolean().value_or(false);
}

} // namespace

QString failureLine(const JSONValue::Object &report, bool trayShown)
{
    if (windowCheckHeld(report, u"passed"_s))
        return {};
    QStringList failed;
    for (const WindowCheckFact &fact : windowCheckFacts) {
        const QString key = QString::fromUtf16(fact.key);
        if (!windowCheckHeld(report, key))
            failed.append(
                key + u" ("_s + QString::fromUtf16(trayShown ? fact.instead : fact.insteadWithoutTray) + u')');
    }
    // Reached when "passed" is not true although the three facts hold, so there is no detail to
    // give.
    if (failed.isEmpty())
        return u"The window check failed."_s;
    return u"The window check failed: "_s + failed.join(u"; "_s) + u'.';
}

} // namespace quenby::WindowCheckVerdict
