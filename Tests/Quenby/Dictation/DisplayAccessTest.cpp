// What a display offers dictation's keys and paste, read from private X servers (Xvfb, with
// and without XTEST) and a private bus standing in for the accessibility bus.
#include "Dictation/DisplayAccess.h"

#include "Support/PrivateBus.h"
#include "Support/XvfbProgram.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString noBus = u"unix:path=/nonexistent/larkwell-no-accessibility-bus"_s;

} // namespace

TEST(DisplayAccessTest, WhatIsMissingIsNamedInOrder)
{
    EXPECT_EQ(DisplayAccess().lacking(), (QStringList { u"XTEST"_s, u"XInput 2"_s, u"the accessibility bus"_s }));
    EXPECT_FALSE(DisplayAccess().complete());
    const DisplayAccess all { .keyPosting = true, .keyReading = true, .readBack = true };
    EXPECT_TRUE(all.lacking().isEmpty());
    EXPECT_TRUE(all.complete());
    const DisplayAccess noPaste { .keyPosting = false, .keyReading = true, .readBack = true };
    EXPECT_EQ(noPaste.lacking(), QStringList { u"XTEST"_s });
    EXPECT_FALSE(noPaste.complete());
}

TEST(DisplayAccessTest, AKeyOnItsOwnNamesOnlyWhatItNeedsOfTheDisplay)
{
    const struct
    {
        QStringList lacking;
        std::optional<QString> named;
    } cases[] = {
        { {}, u"XTEST and XInput 2"_s },
        { { u"XTEST"_s }, u"XTEST"_s },
        { { u"XInput 2"_s, u"the accessibility bus"_s }, u"XInput 2"_s },
        // The key works without the bus: nothing to say about it here.
        { { u"the accessibility bus"_s }, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lacking.join(u", "_s).toStdString());
        EXPECT_EQ(DisplayAccess::loneKeyLacks(c.lacking), c.named);
    }
}

TEST(DisplayAccessTest, ReadsTheServersExtensionsAndWhetherTheBusAnswers)
{
    if (!test::XvfbProgram::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it)";
    test::XvfbProgram full;
    ASSERT_NO_FATAL_FAILURE(full.startServer());
    // Xvfb offers both extensions; without a bus nothing reads the field back.
    EXPECT_EQ(DisplayAccess::read(full.display().toLocal8Bit(), noBus),
        (DisplayAccess { .keyPosting = true, .keyReading = true, .readBack = false }));

    test::XvfbProgram noXTest;
    ASSERT_NO_FATAL_FAILURE(noXTest.startServer(u"1024x768x24"_s, { u"-extension"_s, u"XTEST"_s }));
    const DisplayAccess without = DisplayAccess::read(noXTest.display().toLocal8Bit(), noBus);
    EXPECT_FALSE(without.keyPosting);
    EXPECT_TRUE(without.keyReading);

    if (!test::PrivateBus::available())
        GTEST_SKIP() << "dbus-daemon is not installed: no bus to stand in for the accessibility bus";
    test::PrivateBus bus;
    ASSERT_TRUE(bus.start()) << bus.errors().toStdString();
    EXPECT_TRUE(DisplayAccess::read(full.display().toLocal8Bit(), bus.address()).complete());
}

TEST(DisplayAccessTest, WithoutAServerNothingIsOffered)
{
    // A display no server answers on: each reading is false, at once.
    const DisplayAccess none = DisplayAccess::read(":64999", noBus);
    EXPECT_EQ(none, DisplayAccess {});
    EXPECT_FALSE(DisplayAccess::busAnswers(noBus));
}
