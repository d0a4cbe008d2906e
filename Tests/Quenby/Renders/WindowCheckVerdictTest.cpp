/*
 * Compares the sentence WindowCheckVerdict::failureLine makes with the exact text expected, so a
 * change of wording or order fails here. A pass gives an empty line. A failure names the facts
 * that did not hold, in a fixed order, joined by semicolons, with what was seen in brackets.
 */
#include "Renders/WindowCheckVerdict.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The verdict is worked out from the three facts, so a report made here agrees with itself: (true,
// true, false) gives passed = false.
JSONValue::Object windowReport(bool dock, bool embedded, bool closed)
{
    return JSONValue::Object {
        { u"appearance"_s, JSONValue(u"light"_s) },
        { u"dock_enabled_with_settings"_s, JSONValue(dock) },
        { u"embedded_settings"_s, JSONValue(embedded) },
        { u"menu_bar_only_after_close"_s, JSONValue(closed) },
        { u"passed"_s, JSONValue(dock && embedded && closed) },
    };
}

TEST(WindowCheckVerdictTest, AFailedCheckNamesEachFactThatFailedAndWhatWasSeen)
{
    const struct
    {
        const char *name;
        JSONValue::Object report;
        // Changes the reason given for menu_bar_only_after_close: the same report blames the
        // missing tray icon on false and the window that still showed on true.
        bool tray;
        QString line;
    } cases[] = {
        { "passed", windowReport(true, true, true), true, QString() },
        { "no tray", windowReport(true, true, false), false,
            u"The window check failed: menu_bar_only_after_close (this display shows no tray icon, so a closed "
            u"window would quit the application)."_s },
        { "still showing", windowReport(true, true, false), true,
            u"The window check failed: menu_bar_only_after_close (the window still showed once it was closed)."_s },
        { "all three", windowReport(false, false, false), false,
            u"The window check failed: dock_enabled_with_settings (the window did not show with its Settings "
            u"open); embedded_settings (a dialog stood over the window); menu_bar_only_after_close (this display "
            u"shows no tray icon, so a closed window would quit the application)."_s },
        // A verdict that is no Boolean is no pass, though every fact held.
        { "verdict not a Boolean",
            [] {
                JSONValue::Object report = windowReport(true, true, true);
                // Overwrites the key that windowReport set to true. With no failed fact to name,
                // the line ends right after "failed".
                report[u"passed"_s] = JSONValue(u"true"_s);
                return report;
            }(),
            true, u"The window check failed."_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowCheckVerdict::failureLine(c.report, c.tray), c.line);
    }
}

} // namespace
