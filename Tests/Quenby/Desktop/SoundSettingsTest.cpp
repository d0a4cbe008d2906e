/*
 * Checks which sound settings command is chosen when both, one or neither of two programs is
 * installed, with a lambda in place of a real program search so that the machine running the test
 * has no say in the result.
 */
#include "Desktop/SoundSettings.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(SoundSettingsTest, ThePreferredInstalledProgramOpensTheInputSettings)
{
    const struct
    {
        const char *name;
        QStringList installed;
        std::optional<QStringList> command;
    } cases[] = {
        { "both", { u"pavucontrol"_s, u"gnome-control-center"_s },
            QStringList { u"/usr/bin/pavucontrol"_s, u"--tab=4"_s } },
        { "volume control", { u"pavucontrol"_s }, QStringList { u"/usr/bin/pavucontrol"_s, u"--tab=4"_s } },
        { "gnome", { u"gnome-control-center"_s }, QStringList { u"/usr/bin/gnome-control-center"_s, u"sound"_s } },
        { "neither", {}, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A null QString stands for a program that isn't found. Any other answer is the full path
        // that command() puts first in its list.
        const SoundSettings::ProgramFinder find
            = [&c](const QString &name) { return c.installed.contains(name) ? u"/usr/bin/"_s + name : QString(); };
        EXPECT_EQ(SoundSettings::command(find), c.command);
        EXPECT_EQ(SoundSettings::available(find), c.command.has_value());
    }
    // With nothing installed there is nothing to open, and it says so.
    EXPECT_FALSE(SoundSettings::open([](const QString &) { return QString(); }));
}
