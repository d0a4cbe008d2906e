/*
 * Tests pasting and global shortcuts on a real X11 desktop by running this same program a second
 * time as a small text window. The two processes talk through files in a fresh folder: the window
 * writes ready.json with a point to click, the check pastes, clicks and presses keys, then creates
 * "finish", and the window answers with received.json. What must outlast a failed step is kept in
 * one state object, from which run() ends the child, restores the clipboard and writes the report.
 */
#include "InteractionCheck.h"

#include "Dictation/HotKey.h"
#include "Dictation/Insertion/ClipboardBackup.h"
#include "Dictation/Insertion/TextInsertion.h"
#include "Dictation/Insertion/X11InsertionDesktop.h"
#include "Dictation/Insertion/XTestKeySender.h"
#include "Dictation/ReceivingTextView.h"
#include "Dictation/Renders/SelfCheckFailure.h"
#include "Dictation/Shortcut.h"
#include "EntryChecks.h"
#include "Support/ActionTimer.h"
#include "Support/AtomicFile.h"
#include "Support/Failure.h"
#include "Support/JSONValue.h"
#include "Support/Pause.h"
#include "Support/PosixError.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QUuid>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace quenby::InteractionCheck {

namespace {

// 100 waits of 50 ms give each awaited file about 5 s to appear.
constexpr int interactionFileAttempts = 100;
// 20 looks 50 ms apart give the window about 1 s to come to the front.
constexpr int interactionFocusLooks = 20;
// The window counts 50 ms ticks, so it closes by itself about 10 s after it is ready if "finish"
// never comes.
constexpr int interactionFinishLooks = 200;
constexpr std::chrono::milliseconds interactionPoll { 50 };
constexpr std::chrono::milliseconds interactionSettle { 200 };
// These two are X11 keysyms, not keycodes.
constexpr quint32 interactionRightAlt = 0xffea;
constexpr quint32 interactionRightArrow = 0xff53;

// The exception leaves interactionSteps() at once, and run() turns it into the report's "error"
// with "passed" false.
[[noreturn]] void interactionFail(const QString &text)
{
    throw SelfCheckFailure(u"interaction_failed"_s, text);
}

// Waits for a JSON object in `path`: a missing or unreadable file, or a JSON value that is
// not an object, is "not yet"; text that is not JSON ends the wait with the parser's error.
QCoro::Task<QJsonObject> interactionRead(QString path)
{
    for (int attempt = 0; attempt < interactionFileAttempts; ++attempt) {
        // The first look comes without a wait, so a file that is already there is returned at
        // once.
        if (attempt > 0)
            co_await pauseFor(interactionPoll, {});
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        // Empty or half-written text is a parse error and fails the check instead of being
        // retried, so the window has to write its files atomically.
        if (error.error != QJsonParseError::NoError)
            interactionFail(error.errorString());
        if (document.isObject())
            co_return document.object();
    }
    // The loop waits only between looks; this last wait completes the 100 intervals.
    co_await pauseFor(interactionPoll, {});
    interactionFail(u"Timed out waiting for the isolated test window"_s);
}

// Synthetic pointer input through XTEST on a connection of the check's own.
class InteractionPointer
{
public:
    // xcb_connect() never returns null: a failed connection is an object in an error state, which
    // click() tests for and xcb_disconnect() accepts.
    InteractionPointer()
        : m_connection(xcb_connect(nullptr, nullptr))
    { }
    ~InteractionPointer() { xcb_disconnect(m_connection); }
    InteractionPointer(const InteractionPointer &) = delete;
    InteractionPointer &operator=(const InteractionPointer &) = delete;

    // Lent to the key sender, which must not outlive this object.
    [[nodiscard]] xcb_connection_t *connection() const { return m_connection; }

    // Moves to the root point (x, y) and clicks `button` there: its press, then its release.
    bool click(quint8 button, int x, int y)
    {
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (!screen)
            return false;
        // For motion, the zero detail means absolute coordinates, so the pointer's earlier place
        // does not matter.
        xcb_test_fake_input(
            m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, qint16(x), qint16(y), 0);
        // Buttons act where the pointer is, so the motion has to be queued first.
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Requests stay in xcb's buffer until this flush; true means they were written out, not
        // that the server has acted on them.
        return xcb_flush(m_connection) > 0;
    }

private:
    xcb_connection_t *m_connection;
};

// Owned by run() and filled by interactionSteps(), so results gathered before a failure still
// reach the report and the cleanup.
struct InteractionRun
{
    JSONValue::Object report;
    std::unique_ptr<QProcess> fixture;
    std::optional<ClipboardBackup> snapshot;
};

bool interactionApproved()
{
    // Checked first because the steps that follow talk to an X server.
    if (QGuiApplication::platformName() != u"xcb"_s)
        return false;
    const HotKey::Reading reading = HotKey::read();
    return reading.accessibility && reading.eventPosting;
}

// A new name for each run keeps files of an earlier run from being taken for this one's answers.
QString interactionFolderName()
{
    return u"interaction-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QCoro::Task<void> interactionSteps(QString reportPath, InteractionRun *run)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The exchange folder is made next to the report.
    const QString folder = QFileInfo(reportPath).absoluteDir().filePath(interactionFolderName());
    if (!interactionApproved())
        interactionFail(u"Accessibility is not approved for this build"_s);

    std::error_code made;
    // The error_code overload reports failure without throwing, so the reason can go through
    // interactionFail().
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), made);
    if (made)
        interactionFail(QString::fromLocal8Bit(made.message().c_str()));

    // Stored in the run's state before it starts, so run() can end the child whichever later step
    // fails.
    run->fixture = std::make_unique<QProcess>();
    run->fixture->setProcessChannelMode(QProcess::ForwardedChannels);
    run->fixture->start(QCoreApplication::applicationFilePath(), { u"--interaction-fixture"_s, folder });
    if (!run->fixture->waitForStarted())
        interactionFail(run->fixture->errorString());
    // The focus and target checks below compare with this process id, so that input goes to the
    // test window and not to someone's own.
    const qint64 fixturePid = run->fixture->processId();

    // Once this file is there, the window has been shown and its click point is known.
    const QJsonObject ready = co_await interactionRead(QDir(folder).filePath(u"ready.json"_s));

    X11InsertionDesktop desktop;
    (void)desktop.activateApplication(fixturePid);
    bool frontmost = false;
    for (int look = 0; look < interactionFocusLooks; ++look) {
        if (desktop.frontmostPid() == fixturePid) {
            frontmost = true;
            break;
        }
        co_await pauseFor(interactionPoll, {});
    }
    if (!ready.value(u"x"_s).isDouble() || !ready.value(u"y"_s).isDouble() || !frontmost)
        interactionFail(u"Test window did not receive focus"_s);
    const int x = int(ready.value(u"x"_s).toDouble());
    const int y = int(ready.value(u"y"_s).toDouble());

    TextInsertion insertion({ .pasteboard = clipboard, .desktop = &desktop });
    const std::optional<TextInsertion::Target> target = co_await insertion.captureTargetInBackground();
    // Text is delivered only when the captured target belongs to the child.
    if (!target || target->pid != fixturePid)
        interactionFail(u"Test window lost focus"_s);
    // Taken before the delivery, while the clipboard still holds the person's content, and kept in
    // the state so that it is restored after a later failure too.
    run->snapshot = insertion.snapshot();
    const QString message = co_await insertion.deliver(testSentence(), target, true, true);
    run->report.insert(u"paste_message"_s, JSONValue(message));

    // Declared before the key sender, so the connection is closed after the sender is gone.
    InteractionPointer pointer;
    XTestKeySender keys(pointer.connection());
    {
        // The counters are declared before the hot key because its callbacks hold references to
        // them.
        int presses = 0;
        int releases = 0;
        HotKey middle;
        middle.setOnPress([&presses] { ++presses; });
        middle.setOnRelease([&releases] { ++releases; });
        if (const std::optional<QString> refused = middle.registerShortcut(Shortcut::mouse(2, 0)))
            interactionFail(*refused);
        // Focus may have moved since the paste, and the click lands on whatever is at that point.
        if (desktop.frontmostPid() != fixturePid)
            interactionFail(u"Test window lost focus before the mouse check"_s);
        (void)pointer.click(2, x, y);
        // Returns to the event loop so that the presses and releases can be counted before the
        // shortcut is released.
        co_await pauseFor(interactionSettle, {});
        // Released before the lone key is registered, so the two parts of the check do not
        // overlap.
        middle.unregister();
        run->report.insert(u"middle_presses"_s, JSONValue(presses));
        run->report.insert(u"middle_releases"_s, JSONValue(releases));
    }
    {
        int presses = 0;
        int releases = 0;
        int cancels = 0;
        std::unique_ptr<ActionTimer> poll = ActionTimer::eventLoop();
        // Ownership moves into the hot key on the next lines; this plain pointer keeps the timer's
        // state readable.
        const ActionTimer *trustPoll = poll.get();
        HotKey::Options options;
        options.trustPoll = std::move(poll);
        HotKey lone(std::move(options));
        lone.setOnPress([&presses] { ++presses; });
        lone.setOnRelease([&releases] { ++releases; });
        lone.setOnCancel([&cancels] { ++cancels; });
        if (const std::optional<QString> refused = lone.registerShortcut(Shortcut::lone(ModifierKey::rightOption)))
            interactionFail(*refused);
        if (trustPoll->isActive())
            interactionFail(u"The lone key waited for Accessibility, which is on"_s);
        // A clean press and release; then a press that the right arrow turns into a chord.
        (void)keys.sendKey(interactionRightAlt, true);
        (void)keys.sendKey(interactionRightAlt, false);
        (void)keys.sendKey(interactionRightAlt, true);
        (void)keys.sendKey(interactionRightArrow, true);
        (void)keys.sendKey(interactionRightArrow, false);
        (void)keys.sendKey(interactionRightAlt, false);
        // All six key events are sent without a pause, and their callbacks are counted during this
        // wait.
        co_await pauseFor(interactionSettle, {});
        lone.unregister();
        run->report.insert(u"lone_key"_s,
            JSONValue(JSONValue::Object {
                { u"presses"_s, JSONValue(presses) },
                { u"releases"_s, JSONValue(releases) },
                { u"cancels"_s, JSONValue(cancels) },
            }));
    }

    try {
        // Left empty, because the window only looks at whether the file exists.
        AtomicFile::writeOutput(QDir(folder).filePath(u"finish"_s), {});
    } catch (const PosixError &error) {
        interactionFail(error.userText());
    }

    const QJsonObject received = co_await interactionRead(QDir(folder).filePath(u"received.json"_s));
    // Copied before the verdict, so a failed check still shows what the window saw.
    for (auto it = received.begin(); it != received.end(); ++it)
        run->report.insert(it.key(), JSONValue::fromQJsonValue(it.value()));

    // If the entry is missing, an empty object takes its place and the counts below do not match.
    const JSONValue::Object lone = run->report.value(u"lone_key"_s).object().value_or(JSONValue::Object());
    const auto count = [](const JSONValue::Object &in, const QString &key) { return in.value(key).integer(); };
    // The clean tap gives one press and one release; the second press adds a press, and the arrow
    // turns it into a cancel with no release: 2, 1 and 1. The leaked count is tested for being a
    // number first, since a missing one would read as 0 and pass. Zero means the hot key kept the
    // middle click from the text view.
    const bool passed = received.value(u"paste_received"_s) == QJsonValue(true)
        && received.value(u"mouse_events_leaked"_s).isDouble()
        && received.value(u"mouse_events_leaked"_s).toDouble() == 0 && count(run->report, u"middle_presses"_s) == 1
        && count(run->report, u"middle_releases"_s) == 1 && count(lone, u"presses"_s) == 2
        && count(lone, u"releases"_s) == 1 && count(lone, u"cancels"_s) == 1;
    if (!passed)
        interactionFail(u"Interaction checks did not all pass"_s);
    // Set only after every condition held; the failure above never gets here.
    run->report.insert(u"passed"_s, JSONValue(true));
}

// Writes `object` whole under `path`: a reader sees no file or all of it, never a file that
// was made and not yet filled.
void interactionWriteWhole(const QString &path, const QJsonObject &object)
{
    try {
        AtomicFile::writeOutput(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
    } catch (const PosixError &) {
        // The check waiting for this file times out and says so.
    }
}

} // namespace

// Shared by the delivery, the window's comparison and the clipboard test in run(), which all need
// exactly the same text.
QString testSentence()
{
    return u"Larkwell automatic paste check."_s;
}

QCoro::Task<int> run(QString reportPath)
{
    InteractionRun state;
    try {
        co_await interactionSteps(reportPath, &state);
    } catch (const std::exception &error) {
        state.report.insert(u"error"_s, JSONValue(Failure::sentenceOf(error)));
        state.report.insert(u"passed"_s, JSONValue(false));
    }
    // Runs after success too, since the child may still be closing when its answer is read. It
    // gets 3 s to end politely, then is killed and waited for again.
    if (state.fixture && state.fixture->state() != QProcess::NotRunning) {
        state.fixture->terminate();
        if (!state.fixture->waitForFinished(3000)) {
            state.fixture->kill();
            state.fixture->waitForFinished(3000);
        }
    }
    if (state.snapshot) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Only the check's own sentence is taken back; anything newer is the person's.
        if (clipboard->text() == testSentence())
            state.snapshot->restore(*clipboard);
    }
    // A report that cannot be written (a link planted at its name among the reasons) leaves
    // the path as it was; the check then ends as failed, since no one can read that it passed.
    if (EntryChecks::writeReport(state.report, reportPath))
        co_return 1;
    // A report without "passed" counts as failed, as does any value other than the Boolean true.
    co_return state.report.value(u"passed"_s) == JSONValue(true) ? 0 : 1;
}

// The window's side of the exchange; it blocks in the event loop until report() quits it, so the
// locals that the lambdas capture by reference stay alive.
int fixture(const QString &folder)
{
    QMainWindow window;
    // With CustomizeWindowHint only the listed decorations are asked for: a title, but no close
    // button.
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    window.setWindowTitle(u"Larkwell — automatic paste test"_s);
    auto *content = new QWidget(&window);
    content->setFixedSize(480, 200);
    auto *view = new ReceivingTextView(content);
    // Leaves a 16-pixel margin on each side of the 480 by 200 content.
    view->setGeometry(16, 16, 448, 168);
    QFont font = QApplication::font();
    font.setPointSize(16);
    view->setFont(font);
    window.setCentralWidget(content);
    QMenu *edit = window.menuBar()->addMenu(u"Edit"_s);
    QAction *paste = edit->addAction(u"Paste"_s);
    paste->setShortcut(QKeySequence::Paste);
    // The menu entry and its key sequence both end in the view's own paste().
    QObject::connect(paste, &QAction::triggered, view, &QPlainTextEdit::paste);

    window.adjustSize();
    // No resizing, so the window manager offers no maximise either.
    window.setFixedSize(window.size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    window.raise();
    window.activateWindow();
    view->setFocus();

    const QDir exchange(folder);
    int looks = 0;
    QTimer finishWatch;
    finishWatch.setInterval(interactionPoll);
    const auto report = [&] {
        // Stopped first so that no later tick reports a second time; the answer is written before
        // the program quits.
        finishWatch.stop();
        interactionWriteWhole(exchange.filePath(u"received.json"_s),
            QJsonObject {
                { u"paste_received"_s, view->toPlainText() == testSentence() },
                { u"mouse_events_leaked"_s, view->mouseEvents() },
            });
        QApplication::quit();
    };
    QObject::connect(&finishWatch, &QTimer::timeout, &window, [&] {
        // Ticks are counted only while "finish" is absent; at the 200th the window reports anyway,
        // so it does not stay open if the check has died.
        if (exchange.exists(u"finish"_s) || ++looks >= interactionFinishLooks)
            report();
    });
    // The delay gives the window manager time to place the window, since the point is only right
    // once the window is where it will stay.
    QTimer::singleShot(250, &window, [&] {
        // Root coordinates, origin at the top left: what XTEST moves the pointer to.
        const QPoint point = view->mapToGlobal(QPoint(100, 100));
        // The point (100, 100) lies inside the 448 by 168 view, so the click would reach the text
        // area if the hot key let it through.
        interactionWriteWhole(
            exchange.filePath(u"ready.json"_s), QJsonObject { { u"x"_s, point.x() }, { u"y"_s, point.y() } });
        // A "finish" that is already there is answered at once, without waiting for a tick.
        if (exchange.exists(u"finish"_s))
            report();
        else
            finishWatch.start();
    });
    return QApplication::exec();
}

} // namespace quenby::InteractionCheck
