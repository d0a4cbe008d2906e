/*
 * Exercises the browser-like view of an agent's web pages: address field, navigation buttons, port
 * suggestions, and an area that switches between page, message and empty state. Tests type, click
 * or call submit(), then compare the view with the preview model behind it, which holds the
 * address, note, problem and port list. Pages are fakes that record their loads, and the test
 * itself moves them on with finish(), navigate() or failLoad(). Ports planted with listen() reach
 * the model through a listing, so a test that needs them known runs refresh() before it makes the
 * view.
 */
#include "Shell/AgentWeb/AgentWebBody.h"

#include "Presentation/AgentWebWords.h"
#include "Presentation/EmptyWords.h"
#include "Shell/AgentWeb/AgentWebBackButton.h"
#include "Shell/AgentWeb/PreviewEngine.h"
#include "Shell/AgentWeb/AgentWebChip.h"
#include "Shell/AgentWeb/AgentWebProblem.h"
#include "Shell/AgentWeb/PreviewWebBox.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"

#include "Quenby/Shell/AgentWeb/AgentWebWorld.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quenby::test::runTask;

namespace quenby {
namespace {

// Keeps the view that body() made, so that typeInField() can reach its address field. Tests that
// build a view themselves leave m_body null and must not call typeInField().
class AgentWebBodyTest : public test::AgentWebWorld
{
public:
    // Lays the view into the window and shows it, so that the view has real geometry and its field
    // can take the keyboard focus.
    AgentWebBody &body(AgentWeb *preview, bool live, std::optional<QString> sample = std::nullopt)
    {
        m_body = new AgentWebBody({ .model = preview, .live = live, .sample = std::move(sample), .opener = opener });
        KitLayout::Column({ KitLayout::Aligned { m_body, {}, 1 } }).attachTo(&window);
        showWindow();
        return *m_body;
    }

    // Opens a page through previews made with `services` (no engine behind them): the page's
    // place says `sentence`, plainly, and nothing can be handed to the browser.
    void expectAnOpenedPageSays(AgentWebs::Services services, const QString &sentence)
    {
        // Takes the place of the fixture's own previews, so that `services` alone decides whether
        // there is an engine and what is said without one.
        AgentWebs engineless(std::move(services));
        AgentWeb &preview = *engineless.model(agent, u"web-1"_s, *model, std::nullopt);
        startIdle(preview);
        AgentWebBody &view = body(&preview, true);
        view.submit(u"https://example.com/"_s);

        EXPECT_EQ(view.area(), AgentWebBody::Area::page);
        // The area is still the page's, because the address was accepted and opened. There is just
        // no page widget to host, and the message takes its place.
        EXPECT_EQ(view.host(), nullptr);
        EXPECT_TRUE(shown(view.message()));
        EXPECT_EQ(view.message()->text(), sentence);
        EXPECT_EQ(view.message()->textFormat(), Qt::PlainText);
        EXPECT_FALSE(view.openAction()->isEnabled());
    }

    // Puts the keyboard focus in the address field and types `text` over what it holds.
    void typeInField(const QString &text)
    {
        QLineEdit *field = m_body->addressField();
        field->setFocus(Qt::MouseFocusReason);
        // A failed assertion here ends this helper but not the test that called it, so the checks
        // after the call still run, on a field that was never typed in.
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        // Typing an empty string sends no key and would leave the selected text in place, so
        // Backspace clears it.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    [[nodiscard]] bool shown(const QWidget *widget) const { return test::shownIn(window, widget); }

    // The agent port each forward relays, in the order they started.
    [[nodiscard]] static QList<int> remotes(const AgentWeb &preview)
    {
        QList<int> ports;
        for (const CloudForwardedPort &forward : preview.forwards())
            ports.append(forward.remote);
        return ports;
    }

private:
    AgentWebBody *m_body = nullptr;
};

TEST_F(AgentWebBodyTest, StillModeDisablesEveryControlAndShowsTheSampleSentence)
{
    AgentWeb &preview = web();
    // Set before the view is made, so the missing note below is due to the still mode and not to
    // there being nothing to show.
    preview.setNote(u"A note the still page never shows"_s);
    AgentWebBody &view = body(&preview, false, u"localhost:3000"_s);

    EXPECT_FALSE(view.backButton()->isEnabled());
    EXPECT_FALSE(view.forwardButton()->isEnabled());
    EXPECT_FALSE(view.reloadButton()->isEnabled());
    EXPECT_FALSE(view.addressField()->isEnabled());
    EXPECT_FALSE(view.openAction()->isEnabled());
    EXPECT_TRUE(view.moreButton()->isEnabled());
    EXPECT_EQ(view.openAction()->toolTip(), AgentWebWords::openHelp(std::nullopt));
    EXPECT_EQ(view.text(), u"localhost:3000"_s);
    // The sample fills the address field and also decides the area: with one the still page shows
    // its sentence, without one the empty state, as the next test has it.
    EXPECT_EQ(view.area(), AgentWebBody::Area::message);
    EXPECT_TRUE(shown(view.message()));
    EXPECT_EQ(view.message()->text(), u"The page from the agent’s machine shows here."_s);
    EXPECT_FALSE(shown(view.suggestions()));
    EXPECT_FALSE(shown(view.note()));
    EXPECT_FALSE(shown(view.problem()));
    EXPECT_FALSE(view.addressFrame()->props().error);
    // Nothing was listed or loaded for a still page.
    EXPECT_FALSE(preview.listing());
    EXPECT_FALSE(preview.listed());
    EXPECT_TRUE(pages.isEmpty());
}

TEST_F(AgentWebBodyTest, StillModeWithoutASampleShowsThePlaceholderAndTheEmptyWordsEvenAsleep)
{
    listen({}, true);
    AgentWeb &preview = web();
    startIdle(preview);
    // Confirms the starting point. A live view uses the webAsleep() words for a sleeping agent,
    // while the still view must keep to web().
    ASSERT_TRUE(preview.asleep());
    AgentWebBody &view = body(&preview, false);

    EXPECT_TRUE(view.text().isEmpty());
    EXPECT_EQ(view.addressField()->placeholderText(), BrowserAddress::hint());
    EXPECT_EQ(view.area(), AgentWebBody::Area::empty);
    ASSERT_NE(view.empty(), nullptr);
    EXPECT_TRUE(shown(view.empty()));
    EXPECT_EQ(view.empty()->title()->text(), EmptyWords::web().title);
    EXPECT_EQ(view.empty()->primaryButton(), nullptr);
    EXPECT_FALSE(shown(view.message()));
}

TEST_F(AgentWebBodyTest, BeforeThePortListArrivesTheLivePageShowsTheHint)
{
    listen({ { 3000, u"node"_s } });
    // Without startIdle() the planted port 3000 is not yet known to the model, so neither the
    // chips' state nor the empty state applies and the hint stands in.
    AgentWebBody &view = body(&web(), true);

    // The start's listing is still on its way.
    EXPECT_EQ(view.area(), AgentWebBody::Area::message);
    EXPECT_EQ(view.message()->text(), BrowserAddress::hint());
    EXPECT_TRUE(view.addressField()->isEnabled());
    // Reload is enabled with no page open because it also lists the ports again. Back needs a
    // history, and there is none.
    EXPECT_TRUE(view.reloadButton()->isEnabled());
    EXPECT_FALSE(view.backButton()->isEnabled());
}

TEST_F(AgentWebBodyTest, ListedPortsWithNothingOpenShowTheHintAndTheChipsWhileTheFieldIsEmptyOrFocused)
{
    AgentWeb &preview = web();
    startIdle(preview);
    listen({ { 3000, u"node"_s }, { 5173, QString() } });
    // listen() changes only what the fake will answer. The model learns of the two ports here, and
    // the task is run to its end so that the view starts with a finished list.
    runTask(preview.refresh());
    AgentWebBody &view = body(&preview, true);

    EXPECT_EQ(view.area(), AgentWebBody::Area::message);
    EXPECT_EQ(view.message()->text(), BrowserAddress::hint());
    ASSERT_TRUE(view.suggesting());
    EXPECT_TRUE(shown(view.suggestions()));
    ASSERT_EQ(view.chips().size(), 2);
    // A port with a process name shows both; the second one has an empty name and shows its number
    // alone.
    EXPECT_EQ(view.chips().at(0)->text(), u"3000 · node"_s);
    EXPECT_EQ(view.chips().at(1)->text(), u"5173"_s);
    EXPECT_EQ(view.chips().at(1)->toolTip(), u"Open localhost:5173"_s);
    EXPECT_LT(test::frameIn(window, *view.chips().at(0)).left(), test::frameIn(window, *view.chips().at(1)).left());

    // Typed text hides them only once the field has lost the focus.
    typeInField(u"exa"_s);
    EXPECT_TRUE(shown(view.suggestions()));
    // Replaces the text without submitting it, so the model's address is still empty when the
    // focus leaves and the field falls back to that.
    view.setText(u"example"_s);
    view.addressField()->clearFocus();
    // Leaving the field without a note puts the page's (empty) address back.
    EXPECT_TRUE(view.text().isEmpty());
    EXPECT_TRUE(shown(view.suggestions()));
}

TEST_F(AgentWebBodyTest, AListArrivedEmptyShowsTheEmptyStateInTheAgentsOwnWords)
{
    struct Case
    {
        bool asleep;
        EmptyWords words;
    };
    for (const Case &c : { Case { false, EmptyWords::web() }, Case { true, EmptyWords::webAsleep() } }) {
        SCOPED_TRACE(c.asleep ? "asleep" : "awake");
        listen({}, c.asleep);
        // A different id for each row gives it a preview of its own, with no list left over from
        // the row before.
        AgentWeb &preview = web(c.asleep ? u"web-asleep"_s : u"web-awake"_s);
        startIdle(preview);
        auto *view = new AgentWebBody({ .model = &preview, .live = true });
        view->setParent(&window);
        view->show();
        EXPECT_EQ(view->area(), AgentWebBody::Area::empty);
        ASSERT_NE(view->empty(), nullptr);
        // The view was made by hand and the window was never shown, so plain visibility would
        // fail. isVisibleTo() asks whether the panel would show if the view did.
        EXPECT_TRUE(view->empty()->isVisibleTo(view));
        EXPECT_EQ(view->empty()->title()->text(), c.words.title);
        EXPECT_EQ(view->empty()->message()->text(), c.words.message);
        EXPECT_EQ(view->empty()->primaryButton(), nullptr);
        EXPECT_FALSE(view->suggesting());
        // Removed before the next row makes its view, and while the preview it reads still exists.
        delete view;
    }
}

TEST_F(AgentWebBodyTest, TheEmptyStateKeepsItsWidthCentredInAPaneNarrowerThanIt)
{
    listen({}, false);
    AgentWeb &preview = web(u"web-narrow"_s);
    startIdle(preview);
    auto *view = new AgentWebBody({ .model = &preview, .live = true });
    // Parented without a layout, so nothing stretches the view and it keeps the width of 300 set
    // on the next line.
    view->setParent(&window);
    view->resize(300, 400);
    showWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(view->area(), AgentWebBody::Area::empty);
    KitEmptyPanel *panel = view->empty();
    ASSERT_NE(panel, nullptr);
    // The panel's geometry is relative to its parent, so its centre is compared with the centre of
    // the parent's own rect. A panel wider than the area then hangs over by the same amount on
    // both sides.
    const QWidget *area = panel->parentWidget();
    // The pane stays as narrow as it was made; the panel does not squeeze into it.
    EXPECT_LE(view->minimumSizeHint().width(), 300);
    EXPECT_EQ(view->width(), 300);
    EXPECT_EQ(panel->width(), KitEmptyPanel::panelWidth);
    // QRect::center() rounds to whole pixels, so an odd and an even width can put the two centres
    // one pixel apart.
    EXPECT_NEAR(panel->geometry().center().x(), area->rect().center().x(), 1);
    EXPECT_NEAR(panel->geometry().center().y(), area->rect().center().y(), 1);
    delete view;
}

TEST_F(AgentWebBodyTest, SubmittingAPortShowsItsBarFormDropsTheFocusAndOpensIt)
{
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);

    typeInField(u"3000"_s);
    QTest::keyClick(view.addressField(), Qt::Key_Return);

    // Read straight after the key press: the port is written out as an address at once, without
    // waiting for the forwarder or the page.
    EXPECT_EQ(view.text(), u"localhost:3000"_s);
    EXPECT_FALSE(view.addressField()->hasFocus());
    EXPECT_EQ(preview.address(), u"localhost:3000"_s);
    // The load is waited for because its URL depends on the local port of a forwarder that has to
    // be running first.
    ASSERT_TRUE(test::spinFor([&] { return page() && !page()->loads.isEmpty(); }));
    EXPECT_EQ(remotes(preview), QList<int> { 3000 });
    const QUrl loaded = page()->loads.last().url;
    EXPECT_EQ(loaded.host(), u"127.0.0.1"_s);
    EXPECT_EQ(loaded.port(), preview.forwards().first().local);
    EXPECT_EQ(loaded.path(), u"/"_s);
    EXPECT_EQ(view.area(), AgentWebBody::Area::page);
    ASSERT_NE(view.host(), nullptr);
    EXPECT_TRUE(shown(view.host()));
    EXPECT_EQ(view.host()->objectName(), u"agent-web-page"_s);
}

TEST_F(AgentWebBodyTest, ARefusedAddressKeepsTheTextAndTheFocusAndShowsItsSentence)
{
    struct Case
    {
        QString typed;
        QString sentence;
    };
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);
    // 0 and 70000 lie on either side of the port numbers 1 to 65535. The empty entry is refused
    // too, but gets the hint as its sentence.
    for (const Case &c : { Case { u"0"_s, BrowserAddress::notAPort() }, Case { u"70000"_s, BrowserAddress::notAPort() },
             Case { QString(), BrowserAddress::hint() } }) {
        SCOPED_TRACE(c.typed.toStdString());
        typeInField(c.typed);
        QTest::keyClick(view.addressField(), Qt::Key_Return);
        ASSERT_TRUE(test::spinFor([&] { return preview.note().has_value(); }));

        EXPECT_EQ(view.text(), c.typed);
        EXPECT_TRUE(view.addressField()->hasFocus());
        EXPECT_EQ(preview.note(), c.sentence);
        EXPECT_TRUE(shown(view.note()));
        EXPECT_EQ(view.note()->text(), c.sentence);
        EXPECT_TRUE(view.addressFrame()->props().error);
        // A refused entry never becomes the model's address, so the typed text survives in the
        // field alone.
        EXPECT_TRUE(preview.address().isEmpty());

        // Leaving the field with the note shown keeps the text to be mended.
        view.addressField()->clearFocus();
        EXPECT_EQ(view.text(), c.typed);
        // Typing in the field again takes the note away.
        view.addressField()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(view.addressField(), u"1"_s);
        // This also prepares the next row, which waits for a note to appear; an old one left in
        // place would end that wait too soon.
        EXPECT_FALSE(preview.note().has_value());
        EXPECT_FALSE(shown(view.note()));
        EXPECT_FALSE(view.addressFrame()->props().error);
    }
}

// Follows one port by both routes, the chip and the keyboard, and expects the same address, the
// same page URL and a single forwarder.
TEST_F(AgentWebBodyTest, TheChipOfAPortSubmitsItsAddressLikeTypingIt)
{
    AgentWeb &preview = web();
    startIdle(preview);
    listen({ { 5173, u"vite"_s } });
    runTask(preview.refresh());
    AgentWebBody &view = body(&preview, true);
    ASSERT_EQ(view.chips().size(), 1);

    // The field has the focus first, as when a person picks a suggestion. Leaving the field
    // normally puts the model's address back, so this also shows that the chip's address is what
    // remains.
    view.addressField()->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(view.chips().first(), Qt::LeftButton);

    EXPECT_EQ(view.text(), u"localhost:5173"_s);
    EXPECT_FALSE(view.addressField()->hasFocus());
    EXPECT_EQ(preview.address(), u"localhost:5173"_s);
    ASSERT_TRUE(test::spinFor([&] { return page() && page()->loads.size() == 1; }));
    EXPECT_EQ(remotes(preview), QList<int> { 5173 });

    // The same text typed and submitted reaches the same place, through the same forwarder.
    typeInField(u"localhost:5173"_s);
    QTest::keyClick(view.addressField(), Qt::Key_Return);
    EXPECT_EQ(view.text(), u"localhost:5173"_s);
    // Submitting the address that is already open loads it again, so the count goes from one to
    // two.
    ASSERT_TRUE(test::spinFor([&] { return page() && page()->loads.size() == 2; }));
    // Equal URLs include the forwarder's local port. With the single 5173 below, this shows that
    // the second submit reused the running forwarder and did not start another.
    EXPECT_EQ(page()->loads.at(0).url, page()->loads.at(1).url);
    EXPECT_EQ(remotes(preview), QList<int> { 5173 });
}

TEST_F(AgentWebBodyTest, ARedirectWhileThePersonTypesLeavesTheTypedText)
{
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);
    view.submit(u"3000"_s);
    ASSERT_TRUE(test::spinFor([&] { return page() && !page()->loads.isEmpty(); }));
    const QUrl loaded = page()->loads.last().url;

    typeInField(u"localhost:80"_s);
    // Keeps the forwarder's host and port and changes the path. The preview translates that back
    // for the bar, so /login on the local port reads as localhost:3000/login.
    QUrl redirected = loaded;
    redirected.setPath(u"/login"_s);
    // The page redirects while the person types.
    ASSERT_TRUE(page()->navigate(redirected));
    page()->finish();

    // The model follows the redirect at once, while the field keeps "localhost:80" for as long as
    // it has the focus. The two differ until the focus goes.
    EXPECT_EQ(preview.address(), u"localhost:3000/login"_s);
    EXPECT_EQ(view.text(), u"localhost:80"_s);
    // There is no note to keep the typed text, so leaving the field drops it for the model's
    // current address.
    view.addressField()->clearFocus();
    EXPECT_EQ(view.text(), u"localhost:3000/login"_s);

    // Without the focus, the field follows the page at once.
    redirected.setPath(u"/home"_s);
    ASSERT_TRUE(page()->navigate(redirected));
    EXPECT_EQ(view.text(), u"localhost:3000/home"_s);
}

TEST_F(AgentWebBodyTest, AFailedPageShowsItsProblemOverThePageAndRetryOpensItAgain)
{
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);
    view.submit(u"https://example.com/docs"_s);
    EXPECT_EQ(view.text(), u"https://example.com/docs"_s);
    ASSERT_TRUE(test::spinFor([&] { return page() && page()->loads.size() == 1; }));

    // Ends the load with an error by hand. Its text is what the sentence below carries after "This
    // page didn’t load: ".
    page()->failLoad({ .domain = u"QtNetwork"_s, .code = 3, .text = u"Host not found"_s });
    ASSERT_TRUE(preview.problem().has_value());
    EXPECT_TRUE(shown(view.problem()));
    EXPECT_EQ(view.problem()->words()->text(), u"This page didn’t load: Host not found"_s);
    EXPECT_TRUE(shown(view.problem()->retryButton()));
    // The problem covers the whole page area, above the hosted page.
    EXPECT_EQ(test::frameIn(window, *view.problem()), test::frameIn(window, *view.host()));

    view.problem()->retryButton()->click();
    // Waits for a second load, since pressing the button only starts the opening again.
    ASSERT_TRUE(test::spinFor([&] { return page()->loads.size() == 2; }));
    EXPECT_FALSE(preview.problem().has_value());
    EXPECT_FALSE(shown(view.problem()));
    // The whole address is opened again, path included, and not just the site.
    EXPECT_EQ(page()->loads.at(1).url, QUrl(u"https://example.com/docs"_s));
}

// Tests the problem widget by itself, first without and then with a retry, by changing the props
// of one living widget.
TEST_F(AgentWebBodyTest, AProblemWithoutRetryShowsOnlyItsSentence)
{
    int retried = 0;
    AgentWebProblem problem(
        { .words = u"Nothing is listening."_s, .retry = false, .action = [&retried] { ++retried; } });
    test::layOut(problem, 400);
    EXPECT_EQ(problem.words()->text(), u"Nothing is listening."_s);
    EXPECT_EQ(problem.words()->textFormat(), Qt::PlainText);
    // Asked relative to the widget, so the answer is about the button's own hiding and not about
    // whether the widget is on screen.
    EXPECT_FALSE(problem.retryButton()->isVisibleTo(&problem));

    problem.setProps({ .words = u"Try again."_s, .retry = true, .action = [&retried] { ++retried; } });
    EXPECT_TRUE(problem.retryButton()->isVisibleTo(&problem));
    problem.retryButton()->click();
    // Exactly one: setting the props a second time must not leave the button calling an action
    // twice.
    EXPECT_EQ(retried, 1);
}

TEST_F(AgentWebBodyTest, TheFieldsFocusAndTheReloadButtonListThePortsAgain)
{
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);
    const QString route = u"GET /v1/platform/agents/"_s + agent + u"/ports"_s;
    // The ports may have been listed before this point, so the checks count from here and not from
    // zero.
    const qsizetype before = sentCount(route);

    view.addressField()->setFocus(Qt::MouseFocusReason);
    // Also waits for the listing to end, so the reload below starts from rest and its request is
    // counted apart from this one.
    ASSERT_TRUE(test::spinFor([&] { return sentCount(route) == before + 1 && !preview.listing(); }));

    // Nothing was ever loaded: reload opens nothing, then lists the ports.
    view.reloadButton()->click();
    ASSERT_TRUE(test::spinFor([&] { return sentCount(route) == before + 2 && !preview.listing(); }));
    // Either no page was made, or one was made that never loaded. The empty check comes first, so
    // page() is not followed when there is none.
    EXPECT_TRUE(pages.isEmpty() || page()->loads.isEmpty());
}

TEST_F(AgentWebBodyTest, BackAndForwardFollowTheHistoryAndGoThroughThePage)
{
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);
    view.submit(u"https://example.com/"_s);
    ASSERT_TRUE(test::spinFor([&] { return page() != nullptr; }));
    page()->finish();
    // One visited page is no history yet, so both directions stay off until the page navigates
    // further.
    EXPECT_FALSE(view.backButton()->isEnabled());
    EXPECT_FALSE(view.forwardButton()->isEnabled());

    ASSERT_TRUE(page()->navigate(QUrl(u"https://example.com/next"_s)));
    page()->finish();
    ASSERT_TRUE(preview.canGoBack());
    EXPECT_TRUE(view.backButton()->isEnabled());
    EXPECT_FALSE(view.forwardButton()->isEnabled());
    view.backButton()->click();
    // The view passes the step to the page, which records it; it does not load the earlier address
    // itself.
    EXPECT_EQ(page()->backs, 1);
    // Disabled controls do nothing.
    view.forwardButton()->click();
    EXPECT_EQ(page()->forwards, 0);
    EXPECT_EQ(view.backButton()->accessibleName(), u"Back"_s);
    EXPECT_EQ(view.forwardButton()->toolTip(), u"Forward"_s);
    EXPECT_EQ(view.reloadButton()->toolTip(), u"Reload"_s);
    EXPECT_EQ(view.forwardButton()->props().glyphSize, 13);
    EXPECT_EQ(view.reloadButton()->props().glyphSize, 11.5);
}

TEST_F(AgentWebBodyTest, OpenInBrowserHandsOnlyTheShownWebPageToTheBrowser)
{
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);
    EXPECT_FALSE(view.openAction()->isEnabled());
    EXPECT_EQ(view.openAction()->toolTip(), u"Open a page first"_s);

    view.submit(u"https://example.com/a"_s);
    ASSERT_TRUE(test::spinFor([&] { return page() != nullptr; }));
    page()->finish();
    // Stands for opening the menu: what is connected to the signal runs at once, without a popup
    // on the screen.
    view.menu()->aboutToShow();
    EXPECT_TRUE(view.openAction()->isEnabled());
    EXPECT_EQ(view.openAction()->toolTip(), AgentWebWords::openHelp(QUrl(u"https://example.com/a"_s)));
    view.openAction()->trigger();
    EXPECT_EQ(opener->opened(), QList<QUrl> { QUrl(u"https://example.com/a"_s) });

    // A page that went somewhere that is not the web is not handed to the desktop.
    ASSERT_TRUE(page()->navigate(QUrl(u"about:blank"_s)));
    // The signal is sent again after the navigation, as it would be when a person reopens the menu
    // on the new page.
    view.menu()->aboutToShow();
    EXPECT_FALSE(view.openAction()->isEnabled());
    view.openAction()->trigger();
    // Still the one page handed over earlier, so about:blank did not reach the desktop.
    EXPECT_EQ(opener->opened().size(), 1);
}

TEST_F(AgentWebBodyTest, WithoutAWebEngineAnOpenedPageShowsTheStillSentence)
{
    // Empty services hold neither an engine nor a reason for its absence, so the general sentence
    // is used. The test after this one gives a reason in pagesRefused, and that is shown instead.
    expectAnOpenedPageSays({}, AgentWebBody::stillSentence());
}

TEST_F(AgentWebBodyTest, AnEngineItsSandboxRefusesSaysWhyAndWhatToDo)
{
    expectAnOpenedPageSays({ .pagesRefused = PreviewEngine::rootRefusal.toString() }, PreviewEngine::rootRefusal.toString());
}

// Run as root, no page can show: before anything is opened the preview says why, in place of
// asking the agent for a server or the hint over its ports.
TEST_F(AgentWebBodyTest, WhereNoPageCanShowTheRefusalComesBeforeTheEmptyStateAndTheHint)
{
    // Without the refusal these rows would differ: listed ports bring the hint, no ports the empty
    // state. The refusal must replace both.
    for (const bool ports : { false, true }) {
        SCOPED_TRACE(ports ? "ports listed" : "no ports");
        if (ports)
            listen({ { 3000, u"node"_s } });
        else
            listen({});
        AgentWebs refusing({ .pagesRefused = PreviewEngine::rootRefusal.toString() });
        AgentWeb &preview = *refusing.model(agent, ports ? u"web-ports"_s : u"web-none"_s, *model, std::nullopt);
        // Fills the port list without opening anything. Both conditions are then asserted, because
        // before the list arrives, or once a page is open, the view would be in another state.
        runTask(preview.refresh());
        ASSERT_TRUE(preview.listed());
        ASSERT_FALSE(preview.opened());
        auto *view = new AgentWebBody({ .model = &preview, .live = true });
        view->setParent(&window);
        view->show();
        EXPECT_EQ(view->area(), AgentWebBody::Area::message);
        EXPECT_TRUE(view->message()->isVisibleTo(view));
        EXPECT_EQ(view->message()->text(), PreviewEngine::rootRefusal.toString());
        // The empty panel may never have been made or may be made and hidden; both count as not
        // shown.
        EXPECT_TRUE(view->empty() == nullptr || !view->empty()->isVisibleTo(view));
        // Has to go before the end of the row, where `refusing`, which supplied the preview the
        // view reads, is destroyed.
        delete view;
    }
}

TEST_F(AgentWebBodyTest, ComingOnScreenAgainShowsTheModelsAddress)
{
    AgentWeb &preview = web();
    startIdle(preview);
    AgentWebBody &view = body(&preview, true);
    view.submit(u"https://example.com/"_s);
    // Changes the field and not the model, so the address that returns after hide() and show() can
    // only have come from the model.
    view.setText(u"half typed"_s);
    view.hide();
    view.show();
    EXPECT_EQ(view.text(), u"https://example.com/"_s);
}

TEST_F(AgentWebBodyTest, EveryPieceCarriesItsIdentifier)
{
    AgentWeb &preview = web();
    startIdle(preview);
    listen({ { 3000, QString() } });
    runTask(preview.refresh());
    AgentWebBody &view = body(&preview, true);
    // 0 is not a port, so this brings up the note without opening a page.
    view.submit(u"0"_s);
    ASSERT_TRUE(test::spinFor([&] { return preview.note().has_value(); }));

    // The problem widget must be found although no load has failed: it exists from the start and
    // is merely hidden.
    for (const QString &identifier : { u"agent-web-address"_s, u"agent-web-more"_s, u"agent-web-suggestions"_s,
             u"agent-web-note"_s, u"agent-web-problem"_s }) {
        SCOPED_TRACE(identifier.toStdString());
        EXPECT_NE(test::byIdentifier(window, identifier), nullptr);
    }
    // The action is no widget, so the search through the window's widgets does not apply and the
    // name is read from the action itself.
    EXPECT_EQ(view.openAction()->objectName(), u"agent-web-open"_s);
    EXPECT_EQ(view.moreButton()->accessibleName(), AgentWebWords::more.toString());
    EXPECT_EQ(view.note()->textFormat(), Qt::PlainText);
    // Shows that the identifier belongs to the very label note() returns, and not just to some
    // widget in the window.
    EXPECT_EQ(test::byIdentifier(window, u"agent-web-note"_s), view.note());
}

} // namespace
} // namespace quenby
