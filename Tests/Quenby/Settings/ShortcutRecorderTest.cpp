/*
 * Sends made-up key and mouse events to a bare widget while a ShortcutRecorder is at work, and
 * reads the outcome from the preferences, the owner's recording state and the fake hot key.
 * RecorderWorld starts each case already recording, so an event has to get past the recorder
 * before the target can count it. Input that is taken saves a shortcut and ends the recording;
 * input that is refused leaves both as they were. The last test calls the recorder's static
 * readings directly, without events.
 */
#include "Settings/ShortcutRecorder.h"

#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Dictation/Shortcut.h"
#include "Fakes/Dictation/FakeDictationHotKey.h"
#include "Settings/DictationSettingsWords.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A widget that counts what reaches it past the recorder: keys other than modifiers (those
// pass on) and clicks.
class RecorderTarget final : public QWidget
{
public:
    int keyPresses = 0;
    int mousePresses = 0;
    int mouseReleases = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        // QTest sends a held modifier as a press of its own before the key. Were it counted, the
        // Ctrl+J at the end of the Escape test would give 2 and not 1.
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            ++keyPresses;
        event->accept();
    }
    void mousePressEvent(QMouseEvent *) override { ++mousePresses; }
    void mouseReleaseEvent(QMouseEvent *) override { ++mouseReleases; }
};

// The owner recording a new shortcut, with the old one registered before, and the
// recorder the page would place.
struct RecorderWorld
{
    // The hot key and the preferences are declared before the owner, which is given pointers to
    // them. Members go in reverse order: the recorder first, then the target, then the owner, and
    // these two last.
    test::FakeDictationHotKey hotKey;
    Preferences preferences;
    std::unique_ptr<AppState> state;
    RecorderTarget target;
    std::unique_ptr<ShortcutRecorder> recorder;

    RecorderWorld()
    {
        // Set before the owner is built, so that the owner starts from this shortcut. The tests
        // compare with previousDefault() to see that nothing was taken.
        preferences.setShortcut(Shortcut::previousDefault());
        state = std::make_unique<AppState>(AppState::Options {
            .activateShortcuts = true, .preferences = &preferences, .hotKey = &hotKey, .shortcutsPermitted = true });
        target.setAttribute(Qt::WA_DontShowOnScreen);
        target.show();
        // The recording begins before the recorder is built over the same owner, so a test can
        // send input at once.
        state->beginShortcutRecording();
        recorder = std::make_unique<ShortcutRecorder>(*state);
    }

    // A modifier key going down or up as the X server reports it: with its key symbol.
    void modifier(QEvent::Type type, Qt::Key key, quint32 keysym, Qt::KeyboardModifiers held = {})
    {
        // The symbol goes in as the native virtual key. Qt::Key_Control and Qt::Key_Alt are the
        // same for both sides, so only this argument can tell left from right.
        QKeyEvent event(type, key, held, 0, keysym, 0);
        QApplication::sendEvent(&target, &event);
    }
};

TEST(ShortcutRecorderTest, ACleanTapOfALoneModifierBecomesTheShortcutBySide)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        quint32 keysym;
        ModifierKey expected;
    };
    // Both Alt rows carry the same Qt key and differ in the symbol alone: 0xffe9 gives leftOption,
    // 0xffea gives rightOption. The Super row has a Qt key that already names its side.
    const Case cases[] = {
        { "left Alt", Qt::Key_Alt, 0xffe9, ModifierKey::leftOption },
        { "right Alt", Qt::Key_Alt, 0xffea, ModifierKey::rightOption },
        { "AltGr on the right Alt", Qt::Key_AltGr, 0xfe03, ModifierKey::rightOption },
        { "left Ctrl", Qt::Key_Control, 0xffe3, ModifierKey::leftControl },
        { "right Ctrl", Qt::Key_Control, 0xffe4, ModifierKey::rightControl },
        { "right Super", Qt::Key_Super_R, 0xffec, ModifierKey::rightCommand },
        // Without the X server's symbol (an offscreen test, another platform) Alt is the left one.
        { "Alt without a key symbol", Qt::Key_Alt, 0, ModifierKey::leftOption },
    };
    for (const Case &tap : cases) {
        SCOPED_TRACE(tap.name);
        RecorderWorld world;
        world.modifier(QEvent::KeyPress, tap.key, tap.keysym);
        // The press alone settles nothing, since another key may still follow and make it a
        // combination. The release decides.
        EXPECT_TRUE(world.state->shortcutRecording());
        world.modifier(QEvent::KeyRelease, tap.key, tap.keysym);
        EXPECT_EQ(world.preferences.shortcut(), Shortcut::lone(tap.expected));
        EXPECT_FALSE(world.state->shortcutRecording());
        // Saving is not enough: the owner must also have registered the new key once the recording
        // ended.
        EXPECT_EQ(world.hotKey.registered, Shortcut::lone(tap.expected));
    }
}

TEST(ShortcutRecorderTest, AModifierWithAnotherFamilyHeldOrWithAKeyIsNoLoneTap)
{
    RecorderWorld world;
    // Ctrl held, then Alt tapped: a chord, nothing is taken.
    world.modifier(QEvent::KeyPress, Qt::Key_Control, 0xffe3);
    world.modifier(QEvent::KeyPress, Qt::Key_Alt, 0xffe9, Qt::ControlModifier);
    // The release still lists the key that is going up, so Alt's carries Ctrl and Alt, and Ctrl's
    // below carries Ctrl.
    world.modifier(QEvent::KeyRelease, Qt::Key_Alt, 0xffe9, Qt::ControlModifier | Qt::AltModifier);
    // Ctrl goes up last with no other modifier held, yet it is no lone tap, because Alt went down
    // in between.
    world.modifier(QEvent::KeyRelease, Qt::Key_Control, 0xffe3, Qt::ControlModifier);
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::previousDefault());
}

TEST(ShortcutRecorderTest, AltWithKBecomesAltKAndTheKeyNeverReachesTheWindow)
{
    RecorderWorld world;
    // QTest presses Alt first, then K, then lets both go: the Alt is part of the combination.
    QTest::keyClick(&world.target, Qt::Key_K, Qt::AltModifier);
    // Alt's own release has been sent by now too. It must not replace the combination with a lone
    // Alt.
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::keys(40, Shortcut::option, u"K"_s));
    EXPECT_EQ(world.preferences.shortcut().display(), u"Alt+K"_s);
    EXPECT_FALSE(world.state->shortcutRecording());
    // Zero although Alt's press may pass on, since the target leaves modifiers out of its count.
    EXPECT_EQ(world.target.keyPresses, 0);
}

TEST(ShortcutRecorderTest, KeysAreLabelledByNameOrByTheirCharacterInCapitals)
{
    struct Case
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Shortcut expected;
    };
    const Case cases[] = {
        { "Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, Shortcut::keys(49, Shortcut::control, u"Space"_s) },
        { "Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, Shortcut::keys(124, Shortcut::control, u"→"_s) },
        { "Super+K", Qt::Key_K, Qt::MetaModifier, Shortcut::keys(40, Shortcut::command, u"K"_s) },
        { "Ctrl+Shift+F5", Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier,
            Shortcut::keys(96, Shortcut::control | Shortcut::shift, u"F5"_s) },
        { "Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier,
            Shortcut::keys(51, Shortcut::control, u"Backspace"_s) },
    };
    // Each row is sent with the text "k", so the named keys also show that their label comes from
    // the key: Space with that text must still read "Space".
    for (const Case &press : cases) {
        SCOPED_TRACE(press.name);
        RecorderWorld world;
        // K typed without Shift carries the small letter; the label is the capital.
        QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers, u"k"_s);
        QApplication::sendEvent(&world.target, &event);
        EXPECT_EQ(world.preferences.shortcut(), press.expected);
        // No release was sent. Unlike a lone modifier, a combination is complete when its key goes
        // down.
        EXPECT_FALSE(world.state->shortcutRecording());
    }
}

TEST(ShortcutRecorderTest, ShiftKIsRefusedAndRecordingGoesOnUntilEscapeKeepsTheOldShortcut)
{
    RecorderWorld world;
    // Taken while recording is already under way, so the difference checked later holds just what
    // happens from here on.
    const int registrations = world.hotKey.registrations;
    QTest::keyClick(&world.target, Qt::Key_K, Qt::ShiftModifier);
    EXPECT_EQ(world.state->error(), DictationSettingsWords::invalidShortcut.toString());
    EXPECT_TRUE(world.state->shortcutRecording());
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::previousDefault());
    EXPECT_EQ(world.target.keyPresses, 0);

    // A key with no code a shortcut can hold is refused the same way.
    world.state->setError(std::nullopt);
    // The error was cleared first, or the next check would pass on the message left by Shift+K.
    QTest::keyClick(&world.target, Qt::Key_VolumeUp, Qt::ControlModifier);
    EXPECT_EQ(world.state->error(), DictationSettingsWords::invalidShortcut.toString());
    EXPECT_TRUE(world.state->shortcutRecording());

    QTest::keyClick(&world.target, Qt::Key_Escape);
    EXPECT_FALSE(world.state->shortcutRecording());
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::previousDefault());
    // One registration in all: Escape puts the old shortcut back, and neither refused key
    // registered anything.
    EXPECT_EQ(world.hotKey.registrations, registrations + 1);
    EXPECT_EQ(world.hotKey.registered, Shortcut::previousDefault());
    EXPECT_EQ(world.target.keyPresses, 0);

    // Once the recording is over the recorder lets keys through.
    QTest::keyClick(&world.target, Qt::Key_J, Qt::ControlModifier);
    // The earlier keys left the count at 0 and Ctrl's press is not counted, so J alone makes it 1.
    EXPECT_EQ(world.target.keyPresses, 1);
}

TEST(ShortcutRecorderTest, AltWithASideButtonBecomesAMouseShortcutAndItsReleaseIsSwallowed)
{
    RecorderWorld world;
    // Alt stays down through the click, so it becomes the button's modifier and not a lone tap.
    world.modifier(QEvent::KeyPress, Qt::Key_Alt, 0xffe9);
    const QPointF at(5, 5);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, world.target.mapToGlobal(at), Qt::BackButton, Qt::BackButton, Qt::AltModifier);
    // The shortcut is taken on the press, so the matching release arrives when the recording is
    // already over.
    QApplication::sendEvent(&world.target, &press);
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::mouse(3, Shortcut::option));
    EXPECT_FALSE(world.state->shortcutRecording());

    // The page removes the recorder with the recording, and still the click's release never
    // reaches the page under it; the next one does.
    world.recorder.reset();
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, world.target.mapToGlobal(at), Qt::BackButton, Qt::NoButton, Qt::AltModifier);
    QApplication::sendEvent(&world.target, &release);
    EXPECT_EQ(world.target.mousePresses, 0);
    EXPECT_EQ(world.target.mouseReleases, 0);
    QApplication::sendEvent(&world.target, &release);
    EXPECT_EQ(world.target.mouseReleases, 1);
}

TEST(ShortcutRecorderTest, TheWheelClickIsButtonTwoAndPlainClicksPassThrough)
{
    RecorderWorld world;
    // The left button has no number a shortcut can hold, so its press and its release both go
    // through, which leaves each count at 1.
    QTest::mouseClick(&world.target, Qt::LeftButton);
    EXPECT_EQ(world.target.mousePresses, 1);
    EXPECT_TRUE(world.state->shortcutRecording());
    QTest::mousePress(&world.target, Qt::MiddleButton, Qt::ControlModifier);
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::mouse(2, Shortcut::control));
    EXPECT_EQ(world.preferences.shortcut().display(), u"Ctrl+Mouse Wheel Click"_s);
    // Still the 1 from the left click: the middle press was swallowed.
    EXPECT_EQ(world.target.mousePresses, 1);
    QTest::mouseRelease(&world.target, Qt::MiddleButton);
    // Also the left click's 1. The middle release is swallowed although the recording ended with
    // its press.
    EXPECT_EQ(world.target.mouseReleases, 1);
}

TEST(ShortcutRecorderTest, TheWindowsOwnShortcutsDoNotFireOnKeysBeingRecorded)
{
    RecorderWorld world;
    int fired = 0;
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), &world.target);
    QObject::connect(close, &QShortcut::activated, [&fired] { ++fired; });
    // Qt sends a ShortcutOverride event before it fires a QShortcut, so holding back the key press
    // alone would come too late to keep the window's shortcut quiet.
    QTest::keyClick(&world.target, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(world.preferences.shortcut(), Shortcut::keys(13, Shortcut::control, u"W"_s));
}

TEST(ShortcutRecorderTest, ItsStaticReadingsOfModifiersAndButtons)
{
    EXPECT_EQ(
        ShortcutRecorder::modifierBits(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier),
        Shortcut::control | Shortcut::option | Shortcut::shift | Shortcut::command);
    // Down: the key's own family and side bit with the others held; up: only the others.
    EXPECT_EQ(ShortcutRecorder::modifierFlags(61, true, Qt::ShiftModifier | Qt::AltModifier),
        ShortcutRecorder::shiftFamily | ShortcutRecorder::optionFamily | ModifierKeys::flag(ModifierKey::rightOption));
    // The event still lists Alt, but key 61 going up takes its own family out, which leaves Shift.
    EXPECT_EQ(
        ShortcutRecorder::modifierFlags(61, false, Qt::ShiftModifier | Qt::AltModifier), ShortcutRecorder::shiftFamily);
    // No value means that the button cannot make a shortcut. Back and Forward are Qt's first and
    // second extra buttons, so extra button n gives n + 2, and the fifth gives 7.
    EXPECT_EQ(ShortcutRecorder::mouseButton(Qt::LeftButton), std::nullopt);
    EXPECT_EQ(ShortcutRecorder::mouseButton(Qt::RightButton), std::nullopt);
    EXPECT_EQ(ShortcutRecorder::mouseButton(Qt::MiddleButton), 2);
    EXPECT_EQ(ShortcutRecorder::mouseButton(Qt::BackButton), 3);
    EXPECT_EQ(ShortcutRecorder::mouseButton(Qt::ForwardButton), 4);
    EXPECT_EQ(ShortcutRecorder::mouseButton(Qt::ExtraButton5), 7);
}

} // namespace
} // namespace quenby
