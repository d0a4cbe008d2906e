/*
 * Checks the delivery of a transcript without a desktop: which line it answers with, whether a
 * paste key goes out, and what the clipboard holds afterwards. Most tests start from a setup in
 * which the paste succeeds, change one thing in the fake desktop, and run the delivery to its end.
 * Sleeps return at once but are recorded, so waits are checked as lists of durations, and a hook
 * inside them lets a test alter the world halfway. The clipboard is the real one of the
 * QApplication, shared by the whole process, so tests set or clear it first. The last tests use
 * real widgets, or call the target capture, the text replacement and the clipboard backup
 * directly.
 */
#include "Dictation/Insertion/TextInsertion.h"

#include "Fakes/Dictation/FakeInsertionDesktop.h"
#include "Support/Failure.h"
#include "Support/ManualActionTimer.h"
#include "Support/RunTask.h"
#include "Support/TestClock.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace quenby {
namespace {

using test::FakeInsertionDesktop;

// The two ids need only differ: the delivery takes the in-application path when the target's id
// equals ownPid, and the desktop path otherwise.
constexpr qint64 ownPid = 100;
constexpr qint64 editorPid = 200;
const AccessibleElement editorField { u":1.7"_s, u"/org/a11y/atspi/accessible/12"_s };

// The clipboard the user had: two formats, as a rich copy leaves them.
void putUserClipboard(QClipboard &clipboard)
{
    // The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(u"text/plain"_s, "earlier words");
    data->setData(u"text/html"_s, "<b>earlier</b> words");
    clipboard.setMimeData(data);
}

// Reads the formats in the order the clipboard lists them. Callers compare lists, so order counts
// as well as content.
QList<ClipboardBackup::Format> clipboardFormats(QClipboard &clipboard)
{
    QList<ClipboardBackup::Format> formats;
    if (const QMimeData *data = clipboard.mimeData())
        for (const QString &type : data->formats())
            formats.append({ type, data->data(type) });
    return formats;
}

// What putUserClipboard leaves, in the same order; the two have to be changed together.
const QList<ClipboardBackup::Format> userFormats {
    { u"text/plain"_s, "earlier words" },
    { u"text/html"_s, "<b>earlier</b> words" },
};

// One delivery against the fake desktop: sleeps end at once (each recorded, and `onSleep`
// runs inside it, which is where a test changes the world "meanwhile"), the restore timer
// fires only by hand.
class TextInsertionTest : public ::testing::Test
{
public:
    // Sets up the delivery that succeeds: the target's application in front, the captured field
    // focused, and a caret in it. Tests then break one of these.
    void SetUp() override
    {
        clipboard = QApplication::clipboard();
        // The clipboard outlives each fixture, so whatever an earlier test left has to go.
        clipboard->clear();
        desktop.front = editorPid;
        desktop.focused = editorField;
        // Not secure, and with the caret after the last character: "Dear team, " is 11 units long,
        // so a paste there appends.
        desktop.field = { false, u"Dear team, "_s, SelectedRange { 11, 0 } };
        // The fake pastes whatever the clipboard holds at that moment, as a real application
        // would. A test can replace this to make the field receive something else.
        desktop.clipboardText = [this] { return clipboard->text(); };
        TextInsertion::Services services;
        services.pasteboard = clipboard;
        services.desktop = &desktop;
        services.clock = std::make_shared<test::TestClock>();
        // A plain function that hands its arguments to the coroutine. recordSleep takes them by
        // value, so they live in its own frame while it runs.
        services.sleep = [this](std::chrono::milliseconds duration, std::stop_token token) {
            return recordSleep(duration, std::move(token));
        };
        // The timer moves into the services, but it shares restoreWait with the fixture, and
        // through that a test sees the requested wait and fires it.
        services.restoreTimer = std::make_unique<test::ManualActionTimer>(restoreWait);
        // The return value tells the delivery whether a widget took the paste; the counter shows
        // that it was asked.
        services.pasteInApplication = [this] {
            ++inAppPastes;
            return inAppResponder;
        };
        services.ownPid = ownPid;
        insertion = std::make_unique<TextInsertion>(std::move(services));
    }

    // Notes the duration, then runs the hook with the number of sleeps so far, starting at 1. The
    // token is read after the hook, so a stop requested inside it ends this same sleep with
    // CancelledError, as a stop during a real wait would.
    QCoro::Task<void> recordSleep(std::chrono::milliseconds duration, std::stop_token token)
    {
        asked.append(duration);
        if (onSleep)
            onSleep(asked.size());
        if (token.stop_requested())
            throw CancelledError();
        // Makes the function a coroutine; without it nothing in the body would, and the exception
        // above would be thrown straight at the caller instead of through the task.
        co_return;
    }

    // Runs one delivery to its end and returns its line. There are two ways to cancel it:
    // `current`, which the delivery asks for through the callback, and `stop`, whose token also
    // interrupts a sleep.
    QString deliver(QString text = u"see you Friday"_s, bool autoPaste = true, bool restore = true)
    {
        const std::optional<TextInsertion::Target> goal = target;
        return test::runTask(insertion->deliver(
            std::move(text), goal, autoPaste, restore, [this] { return current; }, stop.get_token()));
    }

    static QString line(InsertionOutcome outcome) { return InsertionOutcomeWords::sentence(outcome); }

    QClipboard *clipboard = nullptr;
    FakeInsertionDesktop desktop;
    std::shared_ptr<test::ManualActionWait> restoreWait = std::make_shared<test::ManualActionWait>();
    // Declared after `desktop` so that it is destroyed first, since its services hold a pointer to
    // the fake.
    std::unique_ptr<TextInsertion> insertion;
    std::optional<TextInsertion::Target> target = TextInsertion::Target { editorPid, editorField };
    QList<std::chrono::milliseconds> asked;
    std::function<void(qsizetype)> onSleep;
    std::stop_source stop;
    bool current = true;
    bool inAppResponder = true;
    int inAppPastes = 0;
};

TEST_F(TextInsertionTest, ResultLinesReadAsWritten)
{
    EXPECT_EQ(line(InsertionOutcome::pastedIntoApp), u"Pasted into your app"_s);
    EXPECT_EQ(line(InsertionOutcome::copiedPressPaste), u"Copied to clipboard · press Ctrl+V"_s);
    EXPECT_EQ(
        line(InsertionOutcome::pasteSentUnconfirmed), u"Paste sent · transcript kept on clipboard; Ctrl+V if needed"_s);
    EXPECT_EQ(line(InsertionOutcome::releaseShortcutKeys), u"Copied · release shortcut keys, then press Ctrl+V"_s);
}

TEST_F(TextInsertionTest, ConfirmedPasteRestoresEveryFormatOfTheEarlierClipboard)
{
    putUserClipboard(*clipboard);
    EXPECT_EQ(deliver(), u"Pasted into your app"_s);
    EXPECT_EQ(desktop.field.value, u"Dear team, see you Friday"_s);
    EXPECT_EQ(desktop.pastes, 1);
    // Checks plain text and HTML together; restoring only the text would pass a look at
    // clipboard->text() but fail here.
    EXPECT_EQ(clipboardFormats(*clipboard), userFormats);
    // Confirmed on the first look, one pause after the key.
    EXPECT_EQ(asked, (QList<std::chrono::milliseconds> { 80ms }));
}

TEST_F(TextInsertionTest, EmptyClipboardIsEmptyAgainAfterAConfirmedPaste)
{
    // SetUp left the clipboard empty, so the restore has to clear the transcript away although
    // there are no formats to put back.
    EXPECT_EQ(deliver(), u"Pasted into your app"_s);
    EXPECT_TRUE(clipboardFormats(*clipboard).isEmpty());
}

TEST_F(TextInsertionTest, SelectionIsReplacedAndAMatchInAnotherNormalFormConfirms)
{
    // The selection covers "world": location 6, length 5.
    desktop.field = { false, u"Hello world"_s, SelectedRange { 6, 5 } };
    // The field stores the decomposed form of what it was given.
    desktop.clipboardText = [] { return u"cafe\u0301"_s; };
    // The composed text is one code point shorter than what the field ends up with, so a plain
    // string comparison would leave this paste unconfirmed.
    EXPECT_EQ(deliver(u"caf\u00e9"_s), u"Pasted into your app"_s);
    EXPECT_EQ(desktop.field.value, u"Hello cafe\u0301"_s);
}

TEST_F(TextInsertionTest, FieldCountingInUtf16UnitsIsConfirmedByItsOtherReading)
{
    // "you" sits at units 6 to 9 after the emoji; a field that sends those as character
    // offsets reads, taken as characters, as a different stretch.
    desktop.field = { false, u"\U0001F600 hi you"_s, SelectedRange { 7, 2 }, SelectedRange { 6, 3 } };
    // Where the fake really inserts: the UTF-16 reading. Taken as characters, offset 6 is the "o"
    // of "you" and only two characters remain, hence the other reading of { 7, 2 }. Pasting there
    // would give "hi ysee you Friday", so only the second reading matches the result.
    desktop.pasteAt = SelectedRange { 6, 3 };
    EXPECT_EQ(deliver(), u"Pasted into your app"_s);
    EXPECT_EQ(desktop.field.value, u"\U0001F600 hi see you Friday"_s);

    // A field that shows neither reading is not confirmed.
    desktop.field = { false, u"\U0001F600 hi you"_s, SelectedRange { 7, 2 }, SelectedRange { 6, 3 } };
    // Inserting at the very start gives a value that neither { 7, 2 } nor { 6, 3 } predicts, so
    // the delivery has to stay unconfirmed although the field did change.
    desktop.pasteAt = SelectedRange { 0, 0 };
    EXPECT_EQ(deliver(), u"Paste sent · transcript kept on clipboard; Ctrl+V if needed"_s);
}

// What ends a delivery before or instead of a confirmed paste, and what it leaves behind.
struct StopCase
{
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // Runs after SetUp and just before the delivery; it may also install hooks that act later.
    std::function<void(TextInsertionTest &)> arrange;
    InsertionOutcome outcome;
    // Tells a delivery refused before the key from one that sent the key and could not confirm it.
    bool keySent;
    // What the clipboard holds afterwards: the transcript, or the user's earlier clipboard.
    bool transcriptKept;
};

class TextInsertionStopTest : public TextInsertionTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(TextInsertionStopTest, EndsWithItsLineAndLeavesTheClipboardAsItSays)
{
    // Gives the clipboard contents that differ from the transcript, so that a kept transcript and
    // a restored clipboard cannot be mistaken for each other.
    putUserClipboard(*clipboard);
    GetParam().arrange(*this);
    EXPECT_EQ(deliver(), line(GetParam().outcome));
    EXPECT_EQ(desktop.pastes, GetParam().keySent ? 1 : 0);
    if (GetParam().transcriptKept)
        EXPECT_EQ(clipboard->text(), u"see you Friday"_s);
    else
        EXPECT_EQ(clipboardFormats(*clipboard), userFormats);
}

// The rows follow a delivery from its early checks to its end: whether keys can be posted, which
// application and field are in front, whether modifiers are up, and whether the paste is seen to
// arrive. Up to the key, the paste is refused; after it, the line can only say that it was sent.
const StopCase stopCases[] = {
    { "NoAccessibility", [](TextInsertionTest &t) { t.desktop.postsKeys = false; },
        InsertionOutcome::enableAccessibility, false, true },
    { "NoTarget", [](TextInsertionTest &t) { t.target.reset(); }, InsertionOutcome::activeAppChanged, false, true },
    { "NothingInFront", [](TextInsertionTest &t) { t.desktop.front.reset(); }, InsertionOutcome::activeAppChanged,
        false, true },
    { "AnotherAppInFront", [](TextInsertionTest &t) { t.desktop.front = 300; }, InsertionOutcome::activeAppChanged,
        false, true },
    { "FocusMovedToAnotherField",
        [](TextInsertionTest &t) {
            // Same bus name as editorField but another path, so both parts of the element have to
            // be compared.
            t.desktop.focused = AccessibleElement { u":1.7"_s, u"/other"_s };
        },
        InsertionOutcome::textFieldChanged, false, true },
    { "FocusLost", [](TextInsertionTest &t) { t.desktop.focused.reset(); }, InsertionOutcome::textFieldChanged, false,
        true },
    { "SecureField", [](TextInsertionTest &t) { t.desktop.field.secure = true; }, InsertionOutcome::secureField, false,
        true },
    { "FieldWithoutValue", [](TextInsertionTest &t) { t.desktop.field.value.reset(); },
        InsertionOutcome::pasteSentUnconfirmed, true, true },
    { "FieldWithoutSelection", [](TextInsertionTest &t) { t.desktop.field.selection.reset(); },
        InsertionOutcome::pasteSentUnconfirmed, true, true },
    { "TargetWithoutElement",
        [](TextInsertionTest &t) {
            // With no element captured there is no field to compare or read, so the key is sent
            // unconfirmed. In FocusLost the target does name a field, and the same missing focus
            // refuses the paste.
            t.target = TextInsertion::Target { editorPid, std::nullopt };
            t.desktop.focused.reset();
        },
        InsertionOutcome::pasteSentUnconfirmed, true, true },
    { "FieldIgnoresThePaste", [](TextInsertionTest &t) { t.desktop.fieldTakesPaste = false; },
        InsertionOutcome::pasteSentUnconfirmed, true, true },
    { "KeyCannotBeSent", [](TextInsertionTest &t) { t.desktop.pasteWorks = false; }, InsertionOutcome::copiedPressPaste,
        false, true },
    { "ModifierHeldTwoSeconds", [](TextInsertionTest &t) { t.desktop.modifiersAfter = true; },
        InsertionOutcome::releaseShortcutKeys, false, true },
    { "ModifierDownAgainRightAfterUp",
        [](TextInsertionTest &t) {
            // The first reading says up and the next says down. One reading is therefore not
            // enough to send the key, or it would go out combined with the modifier.
            t.desktop.modifierReadings = { false, true };
        },
        InsertionOutcome::releaseShortcutKeys, false, true },
    { "CancelledWhileWaitingForKeys",
        [](TextInsertionTest &t) {
            t.desktop.modifiersAfter = true;
            // Still current for sleeps 1 to 9 and cancelled in the tenth, 200 ms into a wait that
            // could run to 75 sleeps.
            t.onSleep = [&t](qsizetype sleeps) { t.current = sleeps < 10; };
        },
        InsertionOutcome::copiedPasteCancelled, false, true },
    { "StoppedWhileWaitingForKeys",
        [](TextInsertionTest &t) {
            t.desktop.modifiersAfter = true;
            // Stops inside the first sleep, which then throws; the delivery has to turn that into
            // its cancelled line rather than let the exception out.
            t.onSleep = [&t](qsizetype) { t.stop.request_stop(); };
        },
        InsertionOutcome::copiedPasteCancelled, false, true },
    { "CancelledWhileConfirming",
        [](TextInsertionTest &t) {
            t.desktop.fieldTakesPaste = false;
            // With no modifier down, the first sleeps are already those between looks at the
            // field, so this cancels at the third look, after the key has gone out.
            t.onSleep = [&t](qsizetype sleeps) { t.current = sleeps < 3; };
        },
        InsertionOutcome::pasteSentCancelled, true, true },
    { "StoppedWhileConfirming", [](TextInsertionTest &t) { t.desktop.onPaste = [&t] { t.stop.request_stop(); }; },
        InsertionOutcome::pasteSentCancelled, true, true },
};

INSTANTIATE_TEST_SUITE_P(Cases, TextInsertionStopTest, ::testing::ValuesIn(stopCases),
    [](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

TEST_F(TextInsertionTest, ClipboardChangedMeanwhileIsNeverOverwritten)
{
    // One held reading forces a single sleep, which is where the hook below changes the clipboard.
    // Later readings find the keys up, so only the clipboard can stop this delivery.
    desktop.modifierReadings = { true };
    onSleep = [this](qsizetype) { clipboard->setText(u"copied meanwhile"_s); };
    EXPECT_EQ(deliver(), u"Paste cancelled · clipboard changed"_s);
    EXPECT_EQ(clipboard->text(), u"copied meanwhile"_s);
}

TEST_F(TextInsertionTest, UserCopyDuringConfirmationIsKept)
{
    putUserClipboard(*clipboard);
    // Queued rather than done at once, so that the copy lands after the key has been sent and
    // while the delivery is looking for its text.
    desktop.onPaste = [this] { QTimer::singleShot(0, clipboard, [this] { clipboard->setText(u"new copy"_s); }); };
    // The recorded sleeps never return to the event loop, so the queued copy would not run without
    // this.
    onSleep = [this](qsizetype) { QCoreApplication::processEvents(); };
    // Fixes what the field receives, so the paste is confirmed whatever the clipboard holds. What
    // is left to check is that success does not bring the old clipboard back over the new copy.
    desktop.clipboardText = [] { return u"see you Friday"_s; };
    EXPECT_EQ(deliver(), u"Pasted into your app"_s);
    EXPECT_EQ(clipboard->text(), u"new copy"_s);
}

TEST_F(TextInsertionTest, ModifierReleasedAfterHalfASecondLetsThePasteGoAhead)
{
    // Held for the first reading and 24 more, released at the 25th look: half a second.
    desktop.modifierReadings = QList<bool>(25, true);
    EXPECT_EQ(deliver(), u"Pasted into your app"_s);
    EXPECT_EQ(desktop.pastes, 1);
    // 25 sleeps of 20 ms make the half second. Only that part of the list is compared, because the
    // 80 ms look at the field comes after it.
    EXPECT_EQ(asked.mid(0, 25), QList<std::chrono::milliseconds>(25, 20ms));
}

TEST_F(TextInsertionTest, KeysHeldTheWholeWaitGiveUpAfterSeventyFiveLooks)
{
    desktop.modifiersAfter = true;
    EXPECT_EQ(deliver(), u"Copied · release shortcut keys, then press Ctrl+V"_s);
    // 75 sleeps of 20 ms are 1.5 s. The list holds no 80 ms entry, so the delivery never got as
    // far as looking for a paste.
    EXPECT_EQ(asked, QList<std::chrono::milliseconds>(75, 20ms));
}

TEST_F(TextInsertionTest, FieldThatNeverShowsThePasteIsLookedAtFifteenTimes)
{
    desktop.fieldTakesPaste = false;
    EXPECT_EQ(deliver(), u"Paste sent · transcript kept on clipboard; Ctrl+V if needed"_s);
    // 15 looks 80 ms apart give the field 1.2 s to show the text.
    EXPECT_EQ(asked, QList<std::chrono::milliseconds>(15, 80ms));
}

TEST_F(TextInsertionTest, NothingToPasteLeavesTheClipboardAlone)
{
    putUserClipboard(*clipboard);
    EXPECT_EQ(deliver(QString()), u"Nothing to paste"_s);
    // A delivery that is no longer current when it starts reads the same as one with no text: the
    // clipboard has not been touched, so there is no copy to mention.
    current = false;
    EXPECT_EQ(deliver(), u"Nothing to paste"_s);
    EXPECT_EQ(clipboardFormats(*clipboard), userFormats);
    // Both calls end before the desktop is asked about focus.
    EXPECT_EQ(desktop.focusReads, 0);
}

TEST_F(TextInsertionTest, AutoPasteOffCopiesOnlyAndKeepsTheTranscript)
{
    putUserClipboard(*clipboard);
    EXPECT_EQ(deliver(u"see you Friday"_s, false), u"Copied to clipboard · press Ctrl+V"_s);
    EXPECT_EQ(clipboard->text(), u"see you Friday"_s);
    EXPECT_EQ(desktop.pastes, 0);
    // With no key to send there is no reason to wait for modifiers, so they are not read at all.
    EXPECT_EQ(desktop.modifierReads, 0);
}

TEST_F(TextInsertionTest, WithoutRestoreAConfirmedPasteLeavesTheTranscript)
{
    putUserClipboard(*clipboard);
    EXPECT_EQ(deliver(u"see you Friday"_s, true, false), u"Pasted into your app"_s);
    // Confirmation alone does not bring the old clipboard back; the restore flag has to be set as
    // well.
    EXPECT_EQ(clipboard->text(), u"see you Friday"_s);
}

TEST_F(TextInsertionTest, InsideTheApplicationPastesAndRestoresOneSecondLater)
{
    putUserClipboard(*clipboard);
    // The application's own id and no element, which is how captureTarget describes this
    // application.
    target = TextInsertion::Target { ownPid, std::nullopt };
    desktop.front = ownPid;
    EXPECT_EQ(deliver(), u"Pasted into Larkwell"_s);
    EXPECT_EQ(inAppPastes, 1);
    // The paste goes through the application's own callback, not through a key sent to the
    // desktop.
    EXPECT_EQ(desktop.pastes, 0);
    EXPECT_EQ(clipboard->text(), u"see you Friday"_s);
    // The wait is requested but nothing has been restored yet. fire() stands for the second
    // passing.
    EXPECT_EQ(restoreWait->wait, std::optional(1000ms));
    ASSERT_TRUE(restoreWait->fire());
    EXPECT_EQ(clipboardFormats(*clipboard), userFormats);
}

TEST_F(TextInsertionTest, InsideTheApplicationAClipboardChangedBeforeTheRestoreIsKept)
{
    putUserClipboard(*clipboard);
    target = TextInsertion::Target { ownPid, std::nullopt };
    desktop.front = ownPid;
    EXPECT_EQ(deliver(), u"Pasted into Larkwell"_s);
    clipboard->setText(u"copied meanwhile"_s);
    // The timer still fires, but the restore finds that the clipboard no longer holds the
    // transcript and leaves it alone.
    ASSERT_TRUE(restoreWait->fire());
    EXPECT_EQ(clipboard->text(), u"copied meanwhile"_s);
}

TEST_F(TextInsertionTest, InsideTheApplicationRefusals)
{
    target = TextInsertion::Target { ownPid, std::nullopt };
    struct Case
    {
        const char *name;
        std::optional<qint64> front;
        bool responder;
        InsertionOutcome outcome;
    };
    const Case cases[] = {
        { "another app in front", editorPid, true, InsertionOutcome::activeAppChanged },
        { "nothing in front", std::nullopt, true, InsertionOutcome::activeAppChanged },
        { "no widget takes paste", ownPid, false, InsertionOutcome::copiedPressPaste },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.front = c.front;
        inAppResponder = c.responder;
        EXPECT_EQ(deliver(), line(c.outcome));
        // In all three cases the transcript stays on the clipboard for the user to paste, so a
        // restore must not be scheduled.
        EXPECT_FALSE(restoreWait->wait.has_value());
    }
}

TEST(TextInsertionFocusWidgetTest, DefaultInApplicationPasteGoesToTheFocusedLineEdit)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *field = new QLineEdit(&window);
    layout->addWidget(other);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    // Focus arrives through the event loop, and the default paste looks at the focused widget, so
    // going on too early would miss the field.
    ASSERT_TRUE(test::spinFor([field] { return field->hasFocus(); }));

    FakeInsertionDesktop desktop;
    desktop.front = QCoreApplication::applicationPid();
    // ownPid and pasteInApplication are left unset, so their defaults are what is tested. That is
    // why the front application and the target use the real process id.
    TextInsertion::Services services;
    services.pasteboard = QApplication::clipboard();
    services.desktop = &desktop;
    // A timer that is never fired keeps a late restore from changing the clipboard during another
    // test.
    services.restoreTimer = std::make_unique<test::ManualActionTimer>(std::make_shared<test::ManualActionWait>());
    TextInsertion insertion(std::move(services));
    const QString answer = test::runTask(insertion.deliver(
        u"hello there"_s, TextInsertion::Target { QCoreApplication::applicationPid(), std::nullopt }, true, true));
    EXPECT_EQ(answer, u"Pasted into Larkwell"_s);
    EXPECT_EQ(field->text(), u"hello there"_s);
    EXPECT_TRUE(other->text().isEmpty());
}

TEST(TextInsertionCaptureTest, TargetNamesTheFrontApplicationAndItsFieldOnlyForOthers)
{
    FakeInsertionDesktop desktop;
    TextInsertion::Services services;
    services.pasteboard = QApplication::clipboard();
    services.desktop = &desktop;
    services.ownPid = ownPid;
    TextInsertion insertion(std::move(services));

    struct Case
    {
        const char *name;
        std::optional<qint64> front;
        std::optional<AccessibleElement> focused;
        std::optional<TextInsertion::Target> target;
    };
    // The second row has a focused field and still expects none in the target, because a paste
    // into this application goes by its own focused widget.
    const Case cases[] = {
        { "nothing in front", std::nullopt, editorField, std::nullopt },
        { "this application", ownPid, editorField, TextInsertion::Target { ownPid, std::nullopt } },
        { "another with a field", editorPid, editorField, TextInsertion::Target { editorPid, editorField } },
        { "another without a field", editorPid, std::nullopt, TextInsertion::Target { editorPid, std::nullopt } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.front = c.front;
        desktop.focused = c.focused;
        EXPECT_EQ(insertion.captureTarget(), c.target);
        // The background form has to give the same answer as the direct one.
        EXPECT_EQ(test::runTask(insertion.captureTargetInBackground()), c.target);
    }
}

TEST(TextInsertionReplacingTest, ReplacesAValidRangeOnlyWhenSomethingChanges)
{
    struct Case
    {
        const char *name;
        std::optional<QString> value;
        SelectedRange range;
        QString text;
        std::optional<QString> result;
    };
    // A location equal to the length is a valid caret: { 3, 0 } in "Hi " appends, while { 4, 0 }
    // in "abc" is past the end. A range must also end inside the value: { 1, 3 } in "abc" would
    // end at 4. "Hi there" with "there" replaced by itself gives no result, since an unchanged
    // value could not show whether a paste arrived.
    const Case cases[] = {
        { "caret at end", u"Hi "_s, { 3, 0 }, u"there"_s, u"Hi there"_s },
        { "selection replaced", u"Hi you"_s, { 3, 3 }, u"there"_s, u"Hi there"_s },
        { "caret at start", u"world"_s, { 0, 0 }, u"hello "_s, u"hello world"_s },
        { "empty field", u""_s, { 0, 0 }, u"x"_s, u"x"_s },
        // UTF-16 units: the emoji is two.
        { "after an emoji", u"\U0001F600!"_s, { 2, 0 }, u"?"_s, u"\U0001F600?!"_s },
        { "already holds the text", u"Hi there"_s, { 3, 5 }, u"there"_s, std::nullopt },
        { "no value", std::nullopt, { 0, 0 }, u"x"_s, std::nullopt },
        { "negative location", u"abc"_s, { -1, 0 }, u"x"_s, std::nullopt },
        { "negative length", u"abc"_s, { 1, -1 }, u"x"_s, std::nullopt },
        { "location past the end", u"abc"_s, { 4, 0 }, u"x"_s, std::nullopt },
        { "length past the end", u"abc"_s, { 1, 3 }, u"x"_s, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextInsertion::replacingSelection(c.value, c.range, c.text), c.result);
    }
}

TEST(ClipboardBackupTest, SnapshotAndRestoreKeepEveryFormatAndAnEmptyClipboard)
{
    QClipboard &clipboard = *QApplication::clipboard();
    test::TestClock clock;
    putUserClipboard(clipboard);
    const ClipboardBackup full = ClipboardBackup::snapshot(clipboard, clock);
    ASSERT_FALSE(full.selections.isEmpty());
    EXPECT_EQ(full.selections.front().formats, userFormats);

    // The first backup has to hold its own copy of the data, because clearing the clipboard drops
    // the original.
    clipboard.clear();
    const ClipboardBackup empty = ClipboardBackup::snapshot(clipboard, clock);
    // An empty clipboard is still recorded, as a selection without formats. That is what lets the
    // restore at the end empty the clipboard again instead of doing nothing.
    ASSERT_FALSE(empty.selections.isEmpty());
    EXPECT_TRUE(empty.selections.front().formats.isEmpty());

    full.restore(clipboard);
    EXPECT_EQ(clipboardFormats(clipboard), userFormats);
    empty.restore(clipboard);
    EXPECT_TRUE(clipboardFormats(clipboard).isEmpty());
}

// Clipboard data whose owner takes `delay` of the test clock to hand over each format.
class SlowMimeData final : public QMimeData
{
public:
    // Keeps a reference to the clock, so the clock has to outlive this object, and the clipboard
    // owns the object once it is set.
    SlowMimeData(test::TestClock &clock, std::chrono::milliseconds delay)
        : m_clock(clock)
        , m_delay(delay)
    { }
    // The snapshot takes formats in this order, so the rich text is the one dropped when time runs
    // out.
    QStringList formats() const override { return { u"text/plain"_s, u"text/html"_s, u"text/rtf"_s }; }

protected:
    // Called when a format's data is asked for, not when the formats are listed, so only the
    // copying costs time. It answers with the type's own name, which makes each copied format easy
    // to recognise.
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        m_clock.advance(m_delay);
        return type.toUtf8();
    }

private:
    test::TestClock &m_clock;
    std::chrono::milliseconds m_delay;
};

TEST(ClipboardBackupTest, CopyingStopsOnceTheOwnerHasTakenASecond)
{
    QClipboard &clipboard = *QApplication::clipboard();
    test::TestClock clock;
    // At 600 ms each, the first format runs from 0 to 600 and the second from 600 to 1200. The
    // limit is checked between formats, so the second is kept whole although it ends past the
    // second.
    clipboard.setMimeData(new SlowMimeData(clock, 600ms));
    const ClipboardBackup backup = ClipboardBackup::snapshot(clipboard, clock);
    ASSERT_FALSE(backup.selections.isEmpty());
    // The first two formats start within the second; the third would start after it.
    EXPECT_EQ(backup.selections.front().formats,
        (QList<ClipboardBackup::Format> { { u"text/plain"_s, "text/plain" }, { u"text/html"_s, "text/html" } }));
    // Drops the slow data while `clock` still exists; left on the clipboard, it would refer to a
    // destroyed clock at the next read.
    clipboard.clear();
}

// A board card's reply field sits in a scene: the window's focus is the view, and the paste
// must still reach the field inside the card rather than the view, which has no paste().
TEST(TextInsertionInApplicationTest, ThePasteReachesTheFocusedFieldInsideAScene)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *plain = new QLineEdit(&window);
    auto *view = new QGraphicsView(&window);
    layout->addWidget(plain);
    layout->addWidget(view);
    QGraphicsScene scene;
    view->setScene(&scene);
    // Has no parent because a scene accepts only top-level widgets; the proxy made by addWidget
    // then owns it.
    auto *card = new QWidget;
    auto *field = new QLineEdit(card);
    (new QVBoxLayout(card))->addWidget(field);
    QGraphicsProxyWidget *proxy = scene.addWidget(card);
    window.show();
    window.activateWindow();
    // Focus widgets are reported only for the active window, so the checks below depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QGuiApplication::clipboard()->setText(u"Meet me at noon."_s);

    plain->setFocus();
    // The simple case first: outside a scene, the focused widget itself is the answer.
    EXPECT_EQ(TextInsertion::editingWidget(), plain);

    view->setFocus();
    // Focus is set from the outside in: the view in the window, the card's proxy in the scene,
    // then the field in the card.
    scene.setFocusItem(proxy);
    field->setFocus();
    // The condition under test: Qt names the view as focused although typing would go to the
    // field, so a paste aimed at focusWidget() would miss it.
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(TextInsertion::editingWidget(), field);
    EXPECT_TRUE(TextInsertion::pasteIntoFocusWidget());
    EXPECT_EQ(field->text(), u"Meet me at noon."_s);
    EXPECT_TRUE(plain->text().isEmpty());

    // A scene whose focus is on no widget leaves the view itself, which takes no paste.
    scene.clearFocus();
    // The view keeps the window's focus, so it is returned rather than null. The paste then
    // reports false, and the field keeps its earlier text.
    EXPECT_EQ(TextInsertion::editingWidget(), view);
    EXPECT_FALSE(TextInsertion::pasteIntoFocusWidget());
    EXPECT_EQ(field->text(), u"Meet me at noon."_s);
}

} // namespace
} // namespace quenby
