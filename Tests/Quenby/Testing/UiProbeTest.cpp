/*
 * Sends JSON requests to the probe's answer() through ask() and checks the replies against real
 * widgets: plain controls, controls drawn by a graphics scene, terminals and menus. What the probe
 * reports depends on what is truly on show, so the tests wait for their window to be exposed
 * before they expect a control to be found, and compare positions in screen coordinates. The last
 * two tests cover fromEnvironment() instead, where the result depends on an environment variable,
 * the kind of build and whether another listener holds the socket path.
 */
#include "Testing/UiProbe.h"

#include "Agentd/AgentdPeer.h"
#include "Shell/Terminal/TerminalView.h"
#include "Terminal/TerminalConfig.h"
#include "Terminal/TerminalEngine.h"
#include "Support/UntilDone.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// An empty text or name is left out of the request instead of being sent as an empty string:
// ask(u"find"_s, {}, u"hidden"_s) sends just op and name.
QJsonObject ask(const QString &op, const QString &text = {}, const QString &name = {})
{
    QJsonObject request { { u"op"_s, op } };
    if (!text.isEmpty())
        request.insert(u"text"_s, text);
    if (!name.isEmpty())
        request.insert(u"name"_s, name);
    return UiProbe::answer(request);
}

} // namespace

// Two controls share the object name row, so the text has to pick between them: "Tidy" selects the
// button and "sign-in" the label, each by a part of its words.
TEST(UiProbeTest, FindsOnlyNamedControlsOnShowAndTheWordsTheyHold)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLabel(u"Fix the sign-in flow"_s);
    first->setObjectName(u"row"_s);
    auto *second = new QPushButton(u"Tidy the test suite"_s);
    second->setObjectName(u"row"_s);
    // Disabled on purpose: such a control is still found, and the reply carries its state under
    // enabled.
    second->setEnabled(false);
    auto *hidden = new QLabel(u"Never shown"_s);
    hidden->setObjectName(u"hidden"_s);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(hidden);
    // Hidden explicitly before the window is shown, because showing a parent also shows its
    // children unless they were hidden by name of their own.
    hidden->hide();
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QJsonObject found = ask(u"find"_s, u"Tidy"_s, u"row"_s);
    ASSERT_TRUE(found.value(u"ok"_s).toBool());
    // Read after the exposure wait, when the layout has placed the button; before that the corner
    // would not be its final one.
    const QPoint corner = second->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(found.value(u"x"_s).toInt(), corner.x());
    EXPECT_EQ(found.value(u"y"_s).toInt(), corner.y());
    EXPECT_EQ(found.value(u"w"_s).toInt(), second->width());
    EXPECT_FALSE(found.value(u"enabled"_s).toBool());
    EXPECT_TRUE(ask(u"find"_s, u"sign-in"_s, u"row"_s).value(u"enabled"_s).toBool());

    EXPECT_FALSE(ask(u"find"_s, {}, u"hidden"_s).value(u"ok"_s).toBool());
    EXPECT_FALSE(ask(u"find"_s, u"Nothing like it"_s, u"row"_s).value(u"ok"_s).toBool());
    EXPECT_TRUE(ask(u"shows"_s, u"sign-in flow"_s).value(u"ok"_s).toBool());
    EXPECT_FALSE(ask(u"shows"_s, u"Never shown"_s).value(u"ok"_s).toBool());
    // An unknown operation must not come back with ok true. A reply without ok would pass as well,
    // since a missing value reads as false.
    EXPECT_FALSE(ask(u"nonsense"_s).value(u"ok"_s).toBool());

    // Focus needs an active window and an enabled widget, so both are arranged before setFocus().
    QApplication::setActiveWindow(&window);
    second->setEnabled(true);
    second->setFocus(Qt::OtherFocusReason);
    const QJsonArray chain = ask(u"focus"_s).value(u"chain"_s).toArray();
    // Asserted because at(0) below needs an entry. The chain starts at the focused widget, and an
    // entry reads as object name, slash, class name.
    ASSERT_EQ(chain.size(), 2) << "the button, then its window";
    EXPECT_EQ(chain.at(0).toString(), u"row/QPushButton"_s);
}

TEST(UiProbeTest, AControlOnACanvasIsFoundWhereTheCanvasDrawsIt)
{
    // No frame, no scroll bars, top-left alignment and a scene starting at 0,0 make scene
    // coordinates equal viewport coordinates, which the arithmetic below relies on.
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scene.setSceneRect(0, 0, 800, 600);
    auto *card = new QWidget;
    card->resize(200, 100);
    auto *header = new QLabel(u"Fix the sign-in flow"_s, card);
    header->setObjectName(u"card-header"_s);
    header->setGeometry(10, 5, 180, 30);
    // The proxy takes ownership of the card and the scene owns the proxy, so neither is deleted
    // here.
    QGraphicsProxyWidget *proxy = scene.addWidget(card);
    proxy->setPos(100, 50);
    proxy->setScale(0.5);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QJsonObject found = ask(u"find"_s, u"sign-in"_s, u"card-header"_s);
    ASSERT_TRUE(found.value(u"ok"_s).toBool());
    // The header sits at 10,5 in the card. Scaled by 0.5 that is 5,2.5 from the proxy's 100,50, so
    // 105,52.5 in the viewport; 180 by 30 becomes 90 by 15. The half pixel may round either way,
    // hence the tolerance of 1.
    const QPoint corner = view.viewport()->mapToGlobal(QPoint(100 + 5, 50 + 2));
    EXPECT_NEAR(found.value(u"x"_s).toInt(), corner.x(), 1);
    EXPECT_NEAR(found.value(u"y"_s).toInt(), corner.y(), 1);
    EXPECT_NEAR(found.value(u"w"_s).toInt(), 90, 1);
    EXPECT_NEAR(found.value(u"h"_s).toInt(), 15, 1);

    // Drawn outside the canvas's view, or on a canvas not on show: not found.
    proxy->setPos(900, 50);
    // At x 900 the card is still visible as far as the scene knows, but the view shows just 400
    // pixels starting at 0, so nothing of it is drawn.
    EXPECT_FALSE(ask(u"find"_s, {}, u"card-header"_s).value(u"ok"_s).toBool());
    // Moved back first, so that the next miss comes from the hidden view and not from the
    // position.
    proxy->setPos(100, 50);
    view.hide();
    EXPECT_FALSE(ask(u"find"_s, {}, u"card-header"_s).value(u"ok"_s).toBool());
}

TEST(UiProbeTest, ReadsTheScreenOfATerminalInsideTheNamedControlOnly)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *holder = new QWidget;
    holder->setObjectName(u"holder"_s);
    auto *inner = new QVBoxLayout(holder);
    // Filled to its edges, as a shell tab is: the holder shows nothing of its own.
    inner->setContentsMargins(0, 0, 0, 0);
    auto *terminal
        = new TerminalView({ .id = QUuid::createUuid(), .config = TerminalConfig::make(13, 10, true, false, true) });
    inner->addWidget(terminal);
    // Holds the same text as a line of the terminal's output, so words alone cannot make the
    // screen request succeed for this control.
    auto *other = new QLabel(u"42"_s);
    other->setObjectName(u"other"_s);
    layout->addWidget(holder);
    layout->addWidget(other);
    window.resize(500, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The bytes go straight into the engine as output. Nothing evaluates the arithmetic: 42 is
    // simply the next line fed in.
    terminal->engine().feed("$ echo $((6*7))\r\n42\r\n$ ");

    const QJsonObject screen = ask(u"screen"_s, {}, u"holder"_s);
    ASSERT_TRUE(screen.value(u"ok"_s).toBool());
    // Rows are joined by a bare newline and trailing blanks are cut: the last prompt, fed as "$ ",
    // comes back as "$", and the empty rows below it are absent.
    EXPECT_EQ(screen.value(u"text"_s).toString(), u"$ echo $((6*7))\n42\n$"_s);
    EXPECT_FALSE(ask(u"screen"_s, {}, u"other"_s).value(u"ok"_s).toBool()) << "no terminal there";
    holder->hide();
    EXPECT_FALSE(ask(u"screen"_s, {}, u"holder"_s).value(u"ok"_s).toBool()) << "not on show";
}

TEST(UiProbeTest, AControlItsChildrenFillIsOnShowAndOneCoveredByAnotherIsNot)
{
    // This window has no layout, so the holder keeps exactly 300 by 200 and the cover can be laid
    // precisely over it.
    QWidget window;
    window.resize(500, 400);
    auto *holder = new QWidget(&window);
    holder->setObjectName(u"holder"_s);
    holder->setGeometry(10, 10, 300, 200);
    auto *inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(
        new TerminalView({ .id = QUuid::createUuid(), .config = TerminalConfig::make(13, 10, true, false, true) }));
    auto *cover = new QLabel(u"over it"_s, &window);
    // A label normally lets its parent's background show through; filling its own makes it opaque,
    // so that it really covers the holder.
    cover->setAutoFillBackground(true);
    cover->setGeometry(holder->geometry());
    cover->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // What makes the case: Qt gives the filled holder no visible region of its own.
    ASSERT_TRUE(holder->visibleRegion().isEmpty());

    const QJsonObject found = ask(u"find"_s, {}, u"holder"_s);
    ASSERT_TRUE(found.value(u"ok"_s).toBool());
    EXPECT_EQ(found.value(u"w"_s).toInt(), 300);
    EXPECT_EQ(found.value(u"h"_s).toInt(), 200);
    EXPECT_TRUE(ask(u"screen"_s, {}, u"holder"_s).value(u"ok"_s).toBool());

    // The cover is the holder's sibling, not its child. Being filled by its own children leaves a
    // control on show, while being covered by a sibling takes it off, for find and screen alike.
    cover->show();
    cover->raise();
    EXPECT_FALSE(ask(u"find"_s, {}, u"holder"_s).value(u"ok"_s).toBool()) << "covered by another control";
    EXPECT_FALSE(ask(u"screen"_s, {}, u"holder"_s).value(u"ok"_s).toBool()) << "covered by another control";
}

TEST(UiProbeTest, FindsTheItemsOfAnOpenMenuOnly)
{
    QMenu menu;
    menu.addAction(u"Settings\u2026"_s);
    QAction *end = menu.addAction(u"End\u2026"_s);
    EXPECT_FALSE(ask(u"item"_s, u"End"_s).value(u"ok"_s).toBool()) << "a closed menu";

    // popup() returns at once, unlike exec(), so the test can go on asking while the menu is open.
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QJsonObject item = ask(u"item"_s, u"End"_s);
    ASSERT_TRUE(item.value(u"ok"_s).toBool());
    // A menu item is no widget of its own, so its expected place comes from the action's
    // rectangle, mapped from the menu to the screen.
    EXPECT_EQ(item.value(u"y"_s).toInt(), menu.mapToGlobal(menu.actionGeometry(end).topLeft()).y());
    EXPECT_FALSE(ask(u"item"_s, u"Fork"_s).value(u"ok"_s).toBool());
}

TEST(UiProbeTest, ListensOnlyWhenTheEnvironmentAsks)
{
    // Cleared first, since the variable may be set in the environment the tests were started from.
    qunsetenv("LARKWELL_UI_PROBE");
    QObject owner;
    EXPECT_EQ(UiProbe::fromEnvironment(&owner), nullptr);
}

TEST(UiProbeTest, LeavesALiveSocketToItsCopyAndClearsAStaleOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"probe"_s);
    qputenv("LARKWELL_UI_PROBE", path.toLocal8Bit());

    // A first copy listens: a second one with the same path must not take the socket from it.
    QLocalServer running;
    ASSERT_TRUE(running.listen(path));
    QObject owner;
    EXPECT_EQ(UiProbe::fromEnvironment(&owner), nullptr);
    // A null result alone would not prove that the first listener kept its socket, so a caller
    // connects to the path and the running server itself must receive it.
    QLocalSocket caller;
    caller.connectToServer(path);
    ASSERT_TRUE(caller.waitForConnected(quenby::test::untilDoneMs));
    EXPECT_TRUE(running.waitForNewConnection(quenby::test::untilDoneMs));
    caller.abort();

    // A socket file nobody listens on is what a copy that died leaves: the probe takes its place.
    running.close();
    // Made with plain system calls because closing a QLocalServer removes its socket file. bind()
    // creates the file, and closing the descriptor without an unlink leaves it there with no
    // listener.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(stale, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFileInfo::exists(path));
    if (!AgentdPeer::honoursEnvironment(AgentdPeer::debugBuild())) {
        // An optimised build honours no environment: it neither listens nor clears the file.
        EXPECT_EQ(UiProbe::fromEnvironment(&owner), nullptr);
        EXPECT_TRUE(QFileInfo::exists(path));
        qunsetenv("LARKWELL_UI_PROBE");
        return;
    }
    EXPECT_NE(UiProbe::fromEnvironment(&owner), nullptr);
    // The pointer shows that a probe was made; this connection shows that it listens on the path
    // the leftover file occupied.
    QLocalSocket asker;
    asker.connectToServer(path);
    EXPECT_TRUE(asker.waitForConnected(quenby::test::untilDoneMs));
    qunsetenv("LARKWELL_UI_PROBE");
}
