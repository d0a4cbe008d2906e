// The dictation shortcut against a real X server (Xvfb): a second client drives keys and buttons
// through XTEST, as a person's would arrive, and plays the other programs on the desktop.
#include "Dictation/HotKey.h"

#include "Dictation/Shortcut.h"

#include "Support/VirtualTime.h"
#include "Support/XTestDriver.h"
#include "Support/XvfbProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Key symbols the tests type.
constexpr quint32 keysymK = 0x6b;
constexpr quint32 keysymJ = 0x6a;
constexpr quint32 keysymControlLeft = 0xffe3;
constexpr quint32 keysymShiftLeft = 0xffe1;
constexpr quint32 keysymAltLeft = 0xffe9;
constexpr quint32 keysymAltRight = 0xffea;
constexpr quint32 keysymCapsLock = 0xffe5;
constexpr quint32 keysymNumLock = 0xff7f;
// X modifier masks of the Xvfb keyboard.
constexpr quint16 xMaskLock = 0x2;
constexpr quint16 xMaskControl = 0x4;
constexpr quint16 xMaskAlt = 0x8;

const Shortcut hotKeyControlK = Shortcut::keys(40, Shortcut::control, u"K"_s);
const Shortcut hotKeyAltJ = Shortcut::keys(38, Shortcut::option, u"J"_s);

// One step of input: a key or a button going down or up.
struct HotKeyInput
{
    enum class Kind { key, button } kind;
    quint32 code;
    bool down;
};
HotKeyInput keyDown(quint32 keysym)
{
    return { HotKeyInput::Kind::key, keysym, true };
}
HotKeyInput keyUp(quint32 keysym)
{
    return { HotKeyInput::Kind::key, keysym, false };
}
HotKeyInput buttonClick(quint8 button, bool isDown)
{
    return { HotKeyInput::Kind::button, button, isDown };
}
std::vector<HotKeyInput> keyTap(quint32 keysym)
{
    return { keyDown(keysym), keyUp(keysym) };
}
std::vector<HotKeyInput> inputChain(std::initializer_list<std::vector<HotKeyInput>> parts)
{
    std::vector<HotKeyInput> all;
    for (const std::vector<HotKeyInput> &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class HotKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for the hot key";
        ASSERT_NO_FATAL_FAILURE(startDesktop());
    }

    void TearDown() override
    {
        hotKey.reset();
        driver.reset();
    }

    void startDesktop(HotKey::Options options = {})
    {
        hotKey.reset();
        driver.reset();
        m_x = std::make_unique<test::XvfbProgram>();
        ASSERT_NO_FATAL_FAILURE(m_x->startServer());
        driver = std::make_unique<test::XTestDriver>(m_x->display());
        ASSERT_TRUE(driver->connected()) << "no second client on " << m_x->display().toStdString();
        options.display = m_x->display().toLocal8Bit();
        hotKey = std::make_unique<HotKey>(std::move(options));
        hotKey->setOnPress([this] { events.append(u"press"_s); });
        hotKey->setOnRelease([this] { events.append(u"release"_s); });
        hotKey->setOnCancel([this] { events.append(u"cancel"_s); });
        events.clear();
    }

    void play(const std::vector<HotKeyInput> &inputs)
    {
        for (const HotKeyInput &input : inputs) {
            if (input.kind == HotKeyInput::Kind::key)
                driver->key(input.code, input.down);
            else
                driver->button(quint8(input.code), input.down);
        }
    }

    // Runs the event loop until the callbacks said `count` things, or for the patience.
    void waitForEvents(qsizetype count)
    {
        const QDeadlineTimer deadline(test::XvfbProgram::patienceMs);
        while (events.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Lets whatever the server already sent the hot key arrive, so a callback that should not
    // have come is seen with the input that caused it. The server has written its events to
    // every client by the time it answers the driver's round trip.
    void settle()
    {
        driver->sync();
        const QDeadlineTimer deadline(100);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Plays `inputs` and gives what the callbacks said of them, once `expected` many came.
    QStringList said(const std::vector<HotKeyInput> &inputs, qsizetype expected)
    {
        events.clear();
        play(inputs);
        waitForEvents(expected);
        settle();
        return std::exchange(events, {});
    }

    // The window's clicks, once `count` of them came.
    QStringList windowClicks(qsizetype count)
    {
        QStringList clicks;
        const QDeadlineTimer deadline(test::XvfbProgram::patienceMs);
        while (clicks.size() < count && !deadline.hasExpired()) {
            clicks += driver->windowButtons();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return clicks;
    }

    std::unique_ptr<test::XvfbProgram> m_x;
    std::unique_ptr<test::XTestDriver> driver;
    std::unique_ptr<HotKey> hotKey;
    QStringList events;
};

const QStringList pressThenRelease { u"press"_s, u"release"_s };

TEST_F(HotKeyTest, ACombinationIsHeldOnceWhateverRepeatsAndLocks)
{
    ASSERT_EQ(hotKey->tryRegister(hotKeyControlK), std::nullopt);
    EXPECT_TRUE(hotKey->isRegistered());

    struct Case
    {
        const char *name;
        std::vector<HotKeyInput> inputs;
    };
    // Each case ends with the combination pressed cleanly once, so a press or release that
    // should not have come shows up in its own case.
    const std::vector<Case> cases {
        { "held, the key repeating",
            { keyDown(keysymControlLeft), keyDown(keysymK), keyDown(keysymK), keyDown(keysymK), keyUp(keysymK),
                keyUp(keysymControlLeft) } },
        { "with Caps Lock on",
            inputChain({ keyTap(keysymCapsLock), { keyDown(keysymControlLeft) }, keyTap(keysymK),
                { keyUp(keysymControlLeft) }, keyTap(keysymCapsLock) }) },
        { "with Num Lock on",
            inputChain({ keyTap(keysymNumLock), { keyDown(keysymControlLeft) }, keyTap(keysymK),
                { keyUp(keysymControlLeft) }, keyTap(keysymNumLock) }) },
        { "the key alone first",
            inputChain(
                { keyTap(keysymK), { keyDown(keysymControlLeft) }, keyTap(keysymK), { keyUp(keysymControlLeft) } }) },
        { "with Shift too first",
            inputChain({ { keyDown(keysymShiftLeft), keyDown(keysymControlLeft) }, keyTap(keysymK),
                { keyUp(keysymControlLeft), keyUp(keysymShiftLeft) }, { keyDown(keysymControlLeft) }, keyTap(keysymK),
                { keyUp(keysymControlLeft) } }) },
    };
    for (const Case &row : cases)
        EXPECT_EQ(said(row.inputs, 2), pressThenRelease) << row.name;
}

TEST_F(HotKeyTest, ACombinationAnotherProgramHoldsIsUnavailableAndTheEarlierStays)
{
    ASSERT_EQ(hotKey->tryRegister(hotKeyAltJ), std::nullopt);
    // The other program holds Ctrl+K without the locks; the hot key wants all four lock states.
    ASSERT_TRUE(driver->grabKey(keysymK, xMaskControl));

    EXPECT_EQ(hotKey->tryRegister(hotKeyControlK), HotKey::ShortcutError::unavailable);
    EXPECT_EQ(hotKey->registerShortcut(hotKeyControlK),
        u"That shortcut is already in use. Choose a different combination."_s);
    EXPECT_TRUE(hotKey->isRegistered());
    // None of the lock states it did get is left behind.
    EXPECT_TRUE(driver->grabKey(keysymK, xMaskControl | xMaskLock));
    // The earlier shortcut still works.
    EXPECT_EQ(
        said({ keyDown(keysymAltLeft), keyDown(keysymJ), keyUp(keysymJ), keyUp(keysymAltLeft) }, 2), pressThenRelease);
}

TEST_F(HotKeyTest, RegisteringAgainReplacesTheOldGrabAndUnregisterFreesIt)
{
    ASSERT_EQ(hotKey->tryRegister(hotKeyControlK), std::nullopt);
    ASSERT_EQ(hotKey->tryRegister(hotKeyAltJ), std::nullopt);
    // The old combination presses nothing; the new one does.
    EXPECT_EQ(
        said(inputChain({ { keyDown(keysymControlLeft) }, keyTap(keysymK),
                 { keyUp(keysymControlLeft), keyDown(keysymAltLeft) }, keyTap(keysymJ), { keyUp(keysymAltLeft) } }),
            2),
        pressThenRelease);
    EXPECT_TRUE(driver->grabKey(keysymK, xMaskControl)) << "the old grab is still held";

    // The same shortcut again keeps working: grabs both registrations hold are not let go.
    ASSERT_EQ(hotKey->tryRegister(hotKeyAltJ), std::nullopt);
    EXPECT_EQ(said(inputChain({ { keyDown(keysymAltLeft) }, keyTap(keysymJ), { keyUp(keysymAltLeft) } }), 2),
        pressThenRelease);

    hotKey->unregister();
    hotKey->unregister();
    EXPECT_FALSE(hotKey->isRegistered());
    EXPECT_TRUE(driver->grabKey(keysymJ, xMaskAlt)) << "unregistering kept the grab";
}

TEST_F(HotKeyTest, ALoneRightAltActsOnATapAndCancelsWhenItBecomesAChord)
{
    ASSERT_EQ(hotKey->tryRegister(Shortcut::lone(ModifierKey::rightOption)), std::nullopt);
    EXPECT_TRUE(hotKey->isRegistered());

    struct Case
    {
        const char *name;
        std::vector<HotKeyInput> inputs;
        QStringList expected;
    };
    // Every case ends with a clean tap, so what its chord said (or did not) is in its slice.
    const std::vector<Case> cases {
        { "a tap", keyTap(keysymAltRight), pressThenRelease },
        { "with a letter",
            inputChain(
                { { keyDown(keysymAltRight) }, keyTap(keysymK), { keyUp(keysymAltRight) }, keyTap(keysymAltRight) }),
            { u"press"_s, u"cancel"_s, u"press"_s, u"release"_s } },
        { "Shift first",
            inputChain({ { keyDown(keysymShiftLeft) }, keyTap(keysymAltRight), { keyUp(keysymShiftLeft) },
                keyTap(keysymAltRight) }),
            pressThenRelease },
        { "the left Alt while held",
            inputChain({ { keyDown(keysymAltRight) }, keyTap(keysymAltLeft), { keyUp(keysymAltRight) },
                keyTap(keysymAltRight) }),
            { u"press"_s, u"cancel"_s, u"press"_s, u"release"_s } },
        { "the left Alt alone", inputChain({ keyTap(keysymAltLeft), keyTap(keysymAltRight) }), pressThenRelease },
    };
    for (const Case &row : cases)
        EXPECT_EQ(said(row.inputs, row.expected.size()), row.expected) << row.name;
}

TEST_F(HotKeyTest, ALoneModifierTakesOverFromAnyEarlierRegistrationAndKeepsListening)
{
    // After a combination, and after itself: the raw keys stay read and the combination's
    // grab goes.
    ASSERT_EQ(hotKey->tryRegister(hotKeyControlK), std::nullopt);
    ASSERT_EQ(hotKey->tryRegister(Shortcut::lone(ModifierKey::rightOption)), std::nullopt);
    EXPECT_TRUE(driver->grabKey(keysymK, xMaskControl)) << "the combination's grab is still held";
    EXPECT_EQ(said(keyTap(keysymAltRight), 2), pressThenRelease);
    ASSERT_EQ(hotKey->tryRegister(Shortcut::lone(ModifierKey::rightOption)), std::nullopt);
    EXPECT_TRUE(hotKey->isRegistered());
    EXPECT_EQ(said(keyTap(keysymAltRight), 2), pressThenRelease);
}

TEST_F(HotKeyTest, AMouseShortcutKeepsItsButtonFromTheWindowAndLetsOthersPass)
{
    driver->openWindow();
    driver->moveTo(300, 200);
    // The first side button is 3 as stored and 8 on X; the wheel button is 2 on both.
    const Shortcut sideButton = Shortcut::mouse(3, 0);
    const Shortcut controlSideButton = Shortcut::mouse(3, Shortcut::control);
    const Shortcut wheel = Shortcut::mouse(2, 0);

    struct Case
    {
        const char *name;
        Shortcut shortcut;
        std::vector<HotKeyInput> inputs;
        QStringList hotKeySays;
        QStringList windowGets;
    };
    // Every case's events come after the earlier case's, so a click that reached the wrong side
    // shows up in a later slice.
    const std::vector<Case> cases {
        { "its button", sideButton, { buttonClick(8, true), buttonClick(8, false) }, pressThenRelease, {} },
        { "the other side button", sideButton, { buttonClick(9, true), buttonClick(9, false) }, {},
            { u"9 down"_s, u"9 up"_s } },
        { "its button with Ctrl", sideButton,
            { keyDown(keysymControlLeft), buttonClick(8, true), buttonClick(8, false), keyUp(keysymControlLeft) }, {},
            { u"8 down"_s, u"8 up"_s } },
        { "its button again", sideButton,
            { buttonClick(8, true), buttonClick(8, false), buttonClick(9, true), buttonClick(9, false) },
            pressThenRelease, { u"9 down"_s, u"9 up"_s } },
        { "Ctrl and the button, for a shortcut with Ctrl", controlSideButton,
            { keyDown(keysymControlLeft), buttonClick(8, true), buttonClick(8, false), keyUp(keysymControlLeft),
                buttonClick(9, true), buttonClick(9, false) },
            pressThenRelease, { u"9 down"_s, u"9 up"_s } },
        { "the button alone, for a shortcut with Ctrl", controlSideButton,
            { buttonClick(8, true), buttonClick(8, false) }, {}, { u"8 down"_s, u"8 up"_s } },
        { "the wheel button", wheel,
            { buttonClick(2, true), buttonClick(2, false), buttonClick(8, true), buttonClick(8, false) },
            pressThenRelease, { u"8 down"_s, u"8 up"_s } },
    };
    for (const Case &row : cases) {
        ASSERT_EQ(hotKey->tryRegister(row.shortcut), std::nullopt) << row.name;
        events.clear();
        play(row.inputs);
        waitForEvents(row.hotKeySays.size());
        settle();
        EXPECT_EQ(windowClicks(row.windowGets.size()), row.windowGets) << row.name;
        EXPECT_EQ(std::exchange(events, {}), row.hotKeySays) << row.name;
    }
}

TEST_F(HotKeyTest, ALostConnectionEndsAHeldPress)
{
    struct Case
    {
        const char *name;
        Shortcut shortcut;
        std::vector<HotKeyInput> press;
    };
    const std::vector<Case> cases {
        { "a combination", hotKeyControlK, { keyDown(keysymControlLeft), keyDown(keysymK) } },
        { "a lone modifier", Shortcut::lone(ModifierKey::rightOption), { keyDown(keysymAltRight) } },
        { "a mouse button", Shortcut::mouse(3, 0), { buttonClick(8, true) } },
    };
    for (const Case &row : cases) {
        ASSERT_NO_FATAL_FAILURE(startDesktop());
        ASSERT_EQ(hotKey->tryRegister(row.shortcut), std::nullopt) << row.name;
        EXPECT_EQ(said(row.press, 1), QStringList { u"press"_s }) << row.name;
        m_x->stop();
        waitForEvents(1);
        EXPECT_EQ(std::exchange(events, {}), QStringList { u"release"_s }) << row.name;
        EXPECT_FALSE(hotKey->isRegistered()) << row.name;
    }
}

TEST_F(HotKeyTest, WithoutTheServersKeyReadingALoneModifierWaitsAndAMouseShortcutIsRefused)
{
    test::VirtualTime time;
    bool granted = false;
    HotKey::Options options;
    options.trusted = [&granted] { return granted; };
    options.trustPoll = time.timer();
    ASSERT_NO_FATAL_FAILURE(startDesktop(std::move(options)));

    EXPECT_EQ(hotKey->tryRegister(Shortcut::lone(ModifierKey::rightOption)), std::nullopt);
    EXPECT_TRUE(hotKey->isRegistered());
    EXPECT_EQ(hotKey->tryRegister(Shortcut::mouse(3, 0)), HotKey::ShortcutError::mousePermission);
    EXPECT_EQ(hotKey->tryRegister(Shortcut::keys(40, 0, u"K"_s)), HotKey::ShortcutError::invalid);
    EXPECT_TRUE(hotKey->isRegistered()) << "a refusal dropped the waiting shortcut";

    // A chord while it waits says nothing (it would press and cancel); a second after the
    // server allows it, a tap presses and releases.
    play(inputChain({ { keyDown(keysymAltRight) }, keyTap(keysymK), { keyUp(keysymAltRight) } }));
    settle();
    EXPECT_TRUE(events.isEmpty()) << events.join(u' ').toStdString();
    time.advance(std::chrono::milliseconds(1000));
    granted = true;
    time.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(said(keyTap(keysymAltRight), 2), pressThenRelease);
}

TEST_F(HotKeyTest, TheServerIsReadForKeysAndPosting)
{
    const HotKey::Reading reading = HotKey::read(m_x->display().toLocal8Bit());
    EXPECT_TRUE(reading.accessibility);
    EXPECT_TRUE(reading.eventPosting);
    EXPECT_TRUE(hotKey->accessibilityGranted());

    // A display no server serves. Not the stopped server's own: under a parallel run another
    // test's server may take its number at once.
    const HotKey::Reading gone = HotKey::read(QByteArrayLiteral(":59999"));
    EXPECT_FALSE(gone.accessibility);
    EXPECT_FALSE(gone.eventPosting);
}

TEST(HotKeyWordsTest, EveryErrorHasItsCodeAndSentence)
{
    const struct
    {
        HotKey::ShortcutError error;
        QString code;
        QString sentence;
    } rows[] = {
        { HotKey::ShortcutError::invalid, u"invalid"_s,
            u"Press Super, Alt, or Ctrl with a key, tap Alt or Ctrl on its own, or click the mouse wheel or a side button."_s },
        { HotKey::ShortcutError::unavailable, u"unavailable"_s,
            u"That shortcut is already in use. Choose a different combination."_s },
        { HotKey::ShortcutError::mousePermission, u"mouse_permission"_s,
            u"Enable Accessibility for Larkwell, then choose the mouse shortcut again."_s },
        { HotKey::ShortcutError::keyPermission, u"key_permission"_s,
            u"Larkwell couldn\u2019t listen for that key. Enable Accessibility for Larkwell, then choose it again."_s },
    };
    for (const auto &row : rows) {
        EXPECT_EQ(HotKey::code(row.error), row.code);
        EXPECT_EQ(HotKey::sentence(row.error), row.sentence);
    }
}

TEST(HotKeyWithoutServerTest, NothingRegistersWithoutAnXServer)
{
    // A display no server answers on: combinations are unavailable, nothing is read.
    HotKey hotKey(HotKey::Options { ":65000", {}, {} });
    EXPECT_FALSE(hotKey.accessibilityGranted());
    EXPECT_EQ(hotKey.tryRegister(hotKeyControlK), HotKey::ShortcutError::unavailable);
    EXPECT_EQ(hotKey.tryRegister(Shortcut::mouse(2, 0)), HotKey::ShortcutError::mousePermission);
    EXPECT_FALSE(hotKey.isRegistered());
    hotKey.unregister();
}

} // namespace
} // namespace quenby
