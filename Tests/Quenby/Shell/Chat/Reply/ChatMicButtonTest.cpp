/*
 * Drives the microphone button with a fake dictation and counts its listen callbacks. The fake is
 * changed while the button exists, and the button's enabled state, help and response to clicks
 * must follow. A second test clicks near the edge to find where the button stops taking the mouse.
 */
#include "Shell/Chat/Reply/ChatMicButton.h"

#include "Fakes/Dictation/FakeChatDictation.h"
#include "Support/WidgetProbe.h"

#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ChatMicButtonTest, EnabledOnlyWhenSwitchedOnAndIdleWithTheMatchingHelp)
{
    // The button gets a pointer to the dictation and a callback that refers to the counter, so
    // both are declared before it and outlive it.
    test::FakeChatDictation dictation;
    int listens = 0;
    ChatMicButton mic({ .dictation = &dictation, .size = 36, .glyph = 18, .listen = [&listens] { ++listens; } });
    mic.resize(mic.sizeHint());
    EXPECT_EQ(mic.objectName(), u"reply-mic"_s);
    EXPECT_EQ(mic.accessibleName(), u"Dictate"_s);

    // Being switched off outranks being busy: when both hold, the help speaks of Settings.
    const struct
    {
        bool enabled;
        bool busy;
        bool clickable;
        QString help;
    } rows[] = {
        { true, false, true, u"Dictate"_s },
        { true, true, false, u"Dictation is already listening"_s },
        { false, false, false, u"Dictation is turned off in Settings"_s },
        { false, true, false, u"Dictation is turned off in Settings"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.enabled) * 2 + int(row.busy));
        // The owner's changes reach the button without the box setting it anew.
        dictation.setEnabled(row.enabled);
        dictation.setRecordingElsewhere(row.busy);
        EXPECT_EQ(mic.isEnabled(), row.clickable);
        EXPECT_EQ(mic.toolTip(), row.help);
        // The counter runs on through the rows, so each click is judged by the difference: the
        // first row takes it from 0 to 1, and the others must leave it at 1.
        const int before = listens;
        QTest::mouseClick(&mic, Qt::LeftButton, {}, mic.rect().center());
        EXPECT_EQ(listens, before + (row.clickable ? 1 : 0));
    }

    // A dictation into some box makes every microphone busy too.
    dictation.setEnabled(true);
    // The last row left dictation off and busy elsewhere. Both are reset so that begin() is the
    // only reason left for the button to be disabled.
    dictation.setRecordingElsewhere(false);
    dictation.begin(QUuid::createUuid());
    EXPECT_FALSE(mic.isEnabled());
    EXPECT_EQ(mic.toolTip(), u"Dictation is already listening"_s);
}

TEST(ChatMicButtonTest, OnlyTheCircleTakesClicks)
{
    test::FakeChatDictation dictation;
    int listens = 0;
    ChatMicButton mic({ .dictation = &dictation, .size = 36, .glyph = 18, .listen = [&listens] { ++listens; } });
    mic.resize(36, 36);
    // In a circle 36 across, the centre is (18, 18) and the radius 18. This corner point is about
    // 24 away, so outside; (18, 2) below is 16 away, so inside.
    QTest::mouseClick(&mic, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(listens, 0);
    QTest::mouseClick(&mic, Qt::LeftButton, {}, QPoint(18, 2));
    EXPECT_EQ(listens, 1);
}

} // namespace
} // namespace quenby
