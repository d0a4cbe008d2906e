/*
 * Checks the layer that lays a dialog over a page: where the dialog sits, when it is made and
 * dropped, and where the keyboard focus goes. The host is given a function that makes the dialog
 * and calls it on being shown, so the tests count those calls and watch the dialog's lifetime.
 * Placement is tested first as plain arithmetic, then on a page that is laid out but kept off the
 * screen. The focus tests need a real active window, and wait for the focus to arrive before they
 * act on it.
 */
#include "Shell/Agent/AgentsSheetHost.h"

#include "Platform/PlatformAgent.h"
#include "Presentation/DeleteWords.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitScrim.h"
#include "Design/WorkspaceTheme.h"

#include "Support/RunTask.h"

#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A 900 by 700 page with one label in its layout, plus a record of what the host asked for: how
// many dialogs were made and which one came last.
struct SheetPage
{
    QWidget page;
    QLabel *content = nullptr;
    int made = 0;
    // Turns null by itself when the dialog is destroyed, which is how a test sees that the host
    // let go of it.
    QPointer<KitDeleteDialog> dialog;

    SheetPage()
    {
        content = new QLabel(u"Agents"_s);
        (new QVBoxLayout(&page))->addWidget(content);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(900, 700);
        page.show();
        // Lets the layout settle, so that geometry read by a test is final.
        QCoreApplication::processEvents();
    }

    // The returned function holds a pointer to this object, so the page must outlive any host that
    // may still call it.
    std::function<QWidget *()> sheet()
    {
        return [this] {
            ++made;
            dialog = new KitDeleteDialog({ .words
                = DeleteWords::asking(u"alpha"_s, u"agent"_s, u"Its files are kept."_s, {}, false, u"End"_s) });
            return dialog.data();
        };
    }
};

} // namespace

TEST(AgentsSheetHostTest, TheFrameHangsFromTheTopOrSitsInTheMiddle)
{
    const QSize page(900, 700);
    // Across, the dialog is centred: (900 - 440) / 2 = 230. Down, it starts at the given top of
    // 30.
    EXPECT_EQ(AgentsSheetHost::frame(page, QSize(440, 200), 30, false), QRect(230, 30, 440, 200));
    // Centred, the top of 30 plays no part: the room is 700 less 16 at either end, 668, so the
    // dialog starts at 16 + 234 = 250.
    EXPECT_EQ(AgentsSheetHost::frame(page, QSize(440, 200), 30, true), QRect(230, 16 + (668 - 200) / 2, 440, 200));
    // Too tall for the page: it keeps 16 points below, and above when centred.
    EXPECT_EQ(AgentsSheetHost::frame(page, QSize(440, 900), 30, false), QRect(230, 30, 440, 654));
    // Hung from the top, the height was cut to 700 - 30 - 16 = 654; centred, it is cut to the full
    // 668.
    EXPECT_EQ(AgentsSheetHost::frame(page, QSize(440, 900), 30, true), QRect(230, 16, 440, 668));
    // Narrower than the dialog: it takes the page's width.
    EXPECT_EQ(AgentsSheetHost::frame(QSize(300, 700), QSize(440, 200), 0, false), QRect(0, 0, 300, 200));
}

TEST(AgentsSheetHostTest, NotShownItMakesNothingAndDrawsNoScrim)
{
    SheetPage page;
    // Taken before the host exists, to show that adding it does not shift the page's own layout.
    const QRect before = page.content->geometry();
    AgentsSheetHost *layer = AgentsSheetHost::agentsSheet(page.page, false, 30, false, page.sheet());
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(page.made, 0);
    EXPECT_EQ(layer->sheet(), nullptr);
    EXPECT_EQ(page.content->geometry(), before);
    const QImage drawn = picture(page.page, WorkspaceTheme::background());
    EXPECT_TRUE(sameColor(drawn.pixelColor(450, 690), WorkspaceTheme::background()));
}

TEST(AgentsSheetHostTest, ShownTheScrimCoversThePageAndTheDialogHangsWhereAsked)
{
    SheetPage page;
    AgentsSheetHost *layer = AgentsSheetHost::agentsSheet(page.page, true, 30, false, page.sheet());
    ASSERT_TRUE(layer->isVisible());
    EXPECT_EQ(page.made, 1);
    EXPECT_EQ(layer->geometry(), page.page.rect());
    EXPECT_EQ(layer->scrim()->geometry(), layer->rect());
    ASSERT_NE(page.dialog, nullptr);
    const QRect card = frameIn(page.page, *page.dialog);
    EXPECT_EQ(card.top(), 30);
    EXPECT_EQ(card.width(), 440);
    // The tolerance covers whole-number rounding: a rectangle from 230 that is 440 wide reports
    // its centre as 449.
    EXPECT_NEAR(card.center().x(), 450, 1);
    // The page's content keeps its place under the layer.
    EXPECT_EQ(page.content->parentWidget(), &page.page);

    // The new props bring a new maker function, yet the count stays at 1: the dialog already
    // standing is moved, not made again.
    layer->setProps({ .shown = true, .top = 30, .centred = true, .sheet = page.sheet() });
    EXPECT_EQ(page.made, 1);
    const QRect centred = frameIn(page.page, *page.dialog);
    EXPECT_NEAR(centred.center().y(), 16 + (700 - 32) / 2, 1);

    // It follows the page's size.
    page.page.resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(layer->geometry(), QRect(0, 0, 600, 500));
    EXPECT_NEAR(frameIn(page.page, *page.dialog).center().x(), 300, 1);

    // Hidden, the dialog goes and the layer with its scrim is off; shown again, a new one.
    layer->setShown(false);
    EXPECT_FALSE(layer->isVisible());
    // The dialog's deletion is posted, not immediate, and no event loop is running here to carry
    // it out, so it is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.dialog, nullptr);
    layer->setShown(true);
    EXPECT_EQ(page.made, 2);
}

TEST(AgentsSheetHostTest, EscapeReachesTheDialogOnceItIsShown)
{
    // This window is really shown, because keyboard focus needs an active window.
    QWidget window;
    window.resize(900, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // An entry without text stands for a dismissal, so an empty list (no answer) and a list with
    // one null (dismissed) stay distinct.
    QList<std::optional<QString>> answers;
    PlatformAgent agent;
    agent.name = u"alpha"_s;
    AgentsSheetHost *layer = AgentsSheetHost::agentsSheet(window, true, 30, true, [&] {
        return new EndAgentDialog({ agent, nullptr, [&](std::optional<QString> text) { answers.append(text); } });
    });
    ASSERT_NE(layer->sheet(), nullptr);
    // Focus may arrive some events after the dialog is shown, and there may be no focus widget
    // until then, hence the null check.
    ASSERT_TRUE(spinFor([&] {
        QWidget *focus = QApplication::focusWidget();
        return focus && layer->sheet()->isAncestorOf(focus);
    }));
    // The key goes to whichever widget holds the focus, not to the dialog directly, so it must
    // find its own way up to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(answers, (QList<std::optional<QString>> { std::nullopt }));
}

TEST(AgentsSheetHostTest, ASheetOpenedBeforeItsPageIsOnScreenFollowsThePageSize)
{
    QWidget page;
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(640, 480);
    auto *host = new AgentsSheetHost(page, { .shown = true, .top = 40, .centred = false, .sheet = [] {
        return new KitDeleteDialog({ .words
            = DeleteWords::asking(u"alpha"_s, u"agent"_s, u"Its files are kept."_s, {}, false, u"End"_s) });
    } });
    ASSERT_FALSE(page.isVisible());
    // The sizes differ from the starting 640 by 480 and from each other, one growing and one
    // shrinking, so a stale geometry cannot pass.
    for (const QSize size : { QSize(1440, 900), QSize(824, 640) }) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        // A page not on screen hears of its new size only as it shows.
        page.resize(size);
        page.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(host->geometry(), QRect(QPoint(), size));
        EXPECT_TRUE(host->isVisible());
        // Hidden again so that the next resize also happens while the page is off screen.
        page.hide();
    }
    // Closed, it no longer follows: nothing of it is laid out while it is hidden.
    host->setShown(false);
    page.resize(500, 400);
    EXPECT_NE(host->geometry(), QRect(0, 0, 500, 400));
}

TEST(AgentsSheetHostTest, TheFocusGoesBackToWhatHeldItOnceTheDialogGoes)
{
    // A window whose first control (the top bar's) is not what the person was typing in.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *first = new QPushButton(u"Profiles"_s);
    auto *field = new QLineEdit;
    column->addWidget(first);
    column->addWidget(field);
    window.resize(900, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct
    {
        const char *name;
        // What the dialog's answer does to the page before the layer goes.
        std::function<void()> answered;
        // The widget expected to hold the focus once the layer has gone.
        QWidget *focused;
    } cases[] = {
        { "back to the field", [] {}, field },
        // Gone meanwhile: the focus stays where the window put it.
        { "the field hidden", [field] { field->hide(); }, first },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Restores the field on each pass, so a row does not depend on what an earlier one did to
        // it.
        field->show();
        field->setFocus();
        // The field must truly hold the focus before the layer is built, or there would be nothing
        // to give back.
        ASSERT_TRUE(spinFor([&] { return QApplication::focusWidget() == field; }));
        // Lives for one pass only and is destroyed before the window, so each row starts with a
        // new layer and dialog.
        AgentsSheetHost layer(window, { .shown = true, .top = 30, .centred = true, .sheet = [] {
            return new KitDeleteDialog({ .words
                = DeleteWords::asking(u"alpha"_s, u"agent"_s, u"Its files are kept."_s, {}, false, u"End"_s) });
        } });
        ASSERT_TRUE(spinFor([&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && layer.sheet() && layer.sheet()->isAncestorOf(focus);
        }));

        // The answer changes the page while the layer is still up; only then is the layer hidden,
        // so the host meets the field in its changed state.
        row.answered();
        layer.setShown(false);

        // Lets any queued focus change take effect before the result is read.
        QApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        EXPECT_EQ(focused, row.focused) << (focused ? focused->metaObject()->className() : "nothing");
    }
}
