// The shortcut recorder on a real display: the Shortcuts page runs in a program of its own on a
// private X server (Xvfb) under Qt's xcb platform, and a second client clicks "Change" and
// presses keys through XTEST, so what the recorder reads is what the X server reports (a
// modifier's own bit missing from its press, the key's symbol in the layout), not what a
// test builds. The rest of the tests stay offscreen.
#include "Settings/DictationSettingsWords.h"
#include "Support/XTestDriver.h"
#include "Support/SentAgain.h"
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Key symbols the recorder is given.
constexpr quint32 realControlRight = 0xffe4;
constexpr quint32 realControlLeft = 0xffe3;
constexpr quint32 realAltRight = 0xffea;
constexpr quint32 realAltLeft = 0xffe9;
constexpr quint32 realShiftLeft = 0xffe1;
constexpr quint32 realLetterK = 0x6b;
constexpr quint32 realEscape = 0xff1b;

struct RealKey
{
    quint32 keysym;
    bool down;
};

class ShortcutRecorderRealKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the recorder";
        ASSERT_NO_FATAL_FAILURE(m_x.startServer());
        m_driver = std::make_unique<test::XTestDriver>(m_x.display());
        ASSERT_TRUE(m_driver->connected()) << "no second client on " << m_x.display().toStdString();
        ASSERT_NO_FATAL_FAILURE(
            m_x.startProgram(test::helperProgram(u"shortcut_recorder_helper"_s), {}, QProcessEnvironment()));
        const std::optional<QJsonObject> ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(ready) << "the page did not come up: " << m_x.errors().toStdString();
        ASSERT_TRUE((*ready)[u"active"_s].toBool()) << "the page's window does not hold the keyboard";
        const QJsonArray change = (*ready)[u"change"_s].toArray();
        ASSERT_EQ(change.size(), 4);
        m_changeX = change[0].toInt() + change[2].toInt() / 2;
        m_changeY = change[1].toInt() + change[3].toInt() / 2;
    }

    // Clicks "Change" with the real pointer until recording begins; whether it did. A loaded
    // X server may deliver the click before the button, just back from the last recording,
    // takes clicks again: a click that started nothing is sent again (SentAgain).
    [[nodiscard]] bool startRecording()
    {
        const auto began = [this](int patience) {
            const std::optional<QJsonObject> line = m_x.next(
                [](const QJsonObject &each) {
                    return each[u"event"_s].toString() == u"recording"_s && each[u"on"_s].toBool();
                },
                u"recording to begin"_s, patience);
            return line.has_value();
        };
        return test::SentAgain::until<bool>(
            u"a click on Change"_s,
            [this](int) {
                m_driver->moveTo(m_changeX, m_changeY);
                m_driver->button(1, true);
                m_driver->button(1, false);
                return true;
            },
            began, test::XvfbProgram::patienceMs);
    }

    void play(const std::vector<RealKey> &keys)
    {
        for (const RealKey &key : keys)
            m_driver->key(key.keysym, key.down);
    }

    // The helper's next line that says a shortcut was saved or a sentence was shown.
    std::optional<QJsonObject> nextOutcome()
    {
        return m_x.next([](const QJsonObject &line) {
            const QString event = line[u"event"_s].toString();
            return event == u"shortcut"_s || event == u"error"_s;
        });
    }

    test::XvfbProgram m_x;
    std::unique_ptr<test::XTestDriver> m_driver;
    int m_changeX = 0;
    int m_changeY = 0;
};

TEST_F(ShortcutRecorderRealKeysTest, LoneModifierTapsAndACombinationBecomeTheShortcut)
{
    struct Case
    {
        const char *name;
        std::vector<RealKey> keys;
        QString display;
        QString modifierKey;
        qint64 keyCode;
        qint64 modifiers;
    };
    const Case cases[] = {
        { "a lone Right Ctrl tap", { { realControlRight, true }, { realControlRight, false } }, u"Right Ctrl"_s,
            u"rightControl"_s, 62, 0 },
        { "a lone Right Alt tap", { { realAltRight, true }, { realAltRight, false } }, u"Right Alt"_s, u"rightOption"_s,
            61, 0 },
        { "Alt with K",
            { { realAltLeft, true }, { realLetterK, true }, { realLetterK, false }, { realAltLeft, false } },
            u"Alt+K"_s, QString(), 40, 0x800 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(startRecording());
        play(row.keys);
        const std::optional<QJsonObject> outcome = nextOutcome();
        ASSERT_TRUE(outcome) << "nothing was taken";
        EXPECT_EQ((*outcome)[u"event"_s].toString(), u"shortcut"_s) << (*outcome)[u"text"_s].toString().toStdString();
        EXPECT_EQ((*outcome)[u"display"_s].toString(), row.display);
        EXPECT_EQ((*outcome)[u"modifierKey"_s].toString(), row.modifierKey);
        EXPECT_EQ((*outcome)[u"keyCode"_s].toInteger(), row.keyCode);
        EXPECT_EQ((*outcome)[u"modifiers"_s].toInteger(), row.modifiers);
        const std::optional<QJsonObject> ended = m_x.nextEvent(u"recording"_s);
        ASSERT_TRUE(ended);
        EXPECT_FALSE((*ended)[u"on"_s].toBool());
        EXPECT_EQ((*ended)[u"registered"_s].toString(), row.display) << "the new shortcut is the one in force";
    }
}

TEST_F(ShortcutRecorderRealKeysTest, ShiftWithAKeyIsRefusedAndEscapeEndsKeepingTheOldShortcut)
{
    ASSERT_TRUE(startRecording());
    play({ { realShiftLeft, true }, { realLetterK, true }, { realLetterK, false }, { realShiftLeft, false } });
    const std::optional<QJsonObject> refused = nextOutcome();
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)[u"event"_s].toString(), u"error"_s);
    EXPECT_EQ((*refused)[u"text"_s].toString(), DictationSettingsWords::invalidShortcut.toString());

    play({ { realEscape, true }, { realEscape, false } });
    const std::optional<QJsonObject> ended = m_x.nextEvent(u"recording"_s);
    ASSERT_TRUE(ended);
    EXPECT_FALSE((*ended)[u"on"_s].toBool());
    EXPECT_EQ((*ended)[u"registered"_s].toString(), u"Alt+Space"_s) << "the old shortcut works again";
    // Nothing was saved between the refusal and the end: the refused key kept the recording on.
    for (const QJsonObject &line : m_x.seen())
        EXPECT_NE(line[u"event"_s].toString(), u"shortcut"_s) << "a shortcut was saved";
}

TEST_F(ShortcutRecorderRealKeysTest, ATapWhileTheOtherCtrlIsHeldIsNoLoneTap)
{
    // What a tool that presses the left Ctrl along with the right one sends: a chord of two
    // modifiers, which must not become either lone shortcut.
    ASSERT_TRUE(startRecording());
    play({ { realControlLeft, true }, { realControlRight, true }, { realControlRight, false },
        { realControlLeft, false }, { realEscape, true }, { realEscape, false } });
    const std::optional<QJsonObject> ended = m_x.nextEvent(u"recording"_s);
    ASSERT_TRUE(ended);
    EXPECT_FALSE((*ended)[u"on"_s].toBool());
    EXPECT_EQ((*ended)[u"registered"_s].toString(), u"Alt+Space"_s);
    for (const QJsonObject &line : m_x.seen())
        EXPECT_NE(line[u"event"_s].toString(), u"shortcut"_s) << "a shortcut was saved";
}

} // namespace
} // namespace quenby
