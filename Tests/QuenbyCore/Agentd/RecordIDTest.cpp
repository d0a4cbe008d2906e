/*
 * Checks that record ids consist of a known prefix and exactly twelve lower-case hex digits. The
 * table puts each text through the folder, agent and device tests together, so an id accepted as
 * the wrong kind fails as well.
 */
#include "Agentd/RecordID.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(RecordIDTest, PrefixAndTwelveLowerCaseHexDigitsOnly)
{
    struct Case
    {
        QString text;
        bool folder;
        bool agent;
        bool device;
    };
    // The row ending in a newline matters for regular expressions, where "$" in PCRE also matches
    // just before a final newline.
    const QList<Case> cases {
        { u"fld-0123456789ab"_s, true, false, false },
        { u"agt-cdef01234567"_s, false, true, false },
        { u"dev-000000000000"_s, false, false, true },
        { u"fld-0123456789aB"_s, false, false, false },
        { u"FLD-0123456789ab"_s, false, false, false },
        { u"fld-0123456789a"_s, false, false, false },
        { u"fld-0123456789abc"_s, false, false, false },
        { u"fld-0123456789ag"_s, false, false, false },
        { u"fld_0123456789ab"_s, false, false, false },
        { u"fld-0123456789ab\n"_s, false, false, false },
        { u" fld-0123456789ab"_s, false, false, false },
        { u"fld-"_s, false, false, false },
        { QString(), false, false, false },
        // Full-width and Arabic-Indic digits are digits to Unicode but not to the daemon.
        { u"fld-0123456789a\uFF10"_s, false, false, false },
        { u"fld-0123456789a\u0660"_s, false, false, false },
        { u"brd-0123456789ab"_s, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(RecordID::isFolder(c.text), c.folder);
        EXPECT_EQ(RecordID::isAgent(c.text), c.agent);
        EXPECT_EQ(RecordID::isDevice(c.text), c.device);
    }
    // The general check takes its prefix from the caller, so it accepts the same brd- id that the
    // three fixed kinds refuse above.
    EXPECT_TRUE(RecordID::matches(u"brd-0123456789ab", u"brd-"));
}

} // namespace
