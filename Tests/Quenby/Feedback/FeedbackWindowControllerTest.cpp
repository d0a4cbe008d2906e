/*
 * These tests drive one FeedbackWindowController through showing, closing and showing again, and
 * look at the model behind its window. While a window is open, another show() changes nothing;
 * once it is closed, the next show() starts a new form. Context is taken when a window opens, and
 * a send already started outlives its window. The fixture's controller must be made first, because
 * model() and find() reach through it.
 */
#include "Feedback/FeedbackWindowController.h"

#include "FeedbackWindowFixture.h"
#include "Shell/Kit/KitTabs.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using FeedbackWindowControllerTest = FeedbackWindowFixture;

TEST_F(FeedbackWindowControllerTest, ShowingAgainWhileOpenKeepsTheWindowAsItIs)
{
    FeedbackWindowController &windows = makeController();
    windows.show(FeedbackKind::problem);
    QWidget *first = windows.window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    model().setMessage(u"draft"_s);

    windows.show(FeedbackKind::feature);
    EXPECT_EQ(windows.window(), first);
    EXPECT_EQ(model().kind(), FeedbackKind::problem);
    EXPECT_EQ(model().message(), u"draft"_s);
    EXPECT_TRUE(find<KitTabs>("feedback-kind")->button(0)->isChecked());
}

TEST_F(FeedbackWindowControllerTest, ClosingAndShowingAgainGivesAFreshForm)
{
    FeedbackWindowController &windows = makeController();
    windows.show(FeedbackKind::problem);
    model().setMessage(u"draft"_s);
    model().setAttach(false);
    QPointer<QWidget> first = windows.window();
    first->close();
    // The controller lets go of the window at once, but the widget is destroyed later from the
    // event loop, hence the QPointer and the spin.
    EXPECT_EQ(windows.window(), nullptr);
    EXPECT_TRUE(spinFor([&first] { return first.isNull(); }));

    windows.show(FeedbackKind::feature);
    ASSERT_NE(windows.window(), nullptr);
    EXPECT_EQ(model().kind(), FeedbackKind::feature);
    EXPECT_EQ(model().message(), QString());
    EXPECT_TRUE(model().attach());
    EXPECT_EQ(model().phase(), FeedbackModel::Phase::editing());
}

TEST_F(FeedbackWindowControllerTest, AWindowKeepsTheContextItWasOpenedWith)
{
    FeedbackWindowController &windows = makeController();
    windows.show();
    // Set after show(), so the open window must still report no agents and an empty summary value.
    windows.setContext([] {
        return FeedbackModel::Context { { { u"agt-1"_s, u"codex"_s, u"cloud"_s, u"idle"_s } }, u"ready"_s };
    });
    model().showWhatIsSent();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(model().shown()->diagnostics.agents.isEmpty());
    EXPECT_EQ(model().shown()->diagnostics.summary.value(u"thisMac"_s), QString());

    windows.window()->close();
    windows.show();
    model().showWhatIsSent();
    ASSERT_TRUE(settled());
    EXPECT_EQ(model().shown()->diagnostics.agents.size(), 1);
    EXPECT_EQ(model().shown()->diagnostics.summary.value(u"thisMac"_s), u"ready"_s);
}

TEST_F(FeedbackWindowControllerTest, AReportUnderWayStillGoesWhenTheWindowCloses)
{
    FeedbackWindowController &windows = makeController();
    windows.show();
    model().setMessage(u"sent as it closes"_s);
    // The gate must exist before send(): the scripted sender looks for it once, after recording
    // the request, so sent.size() reaches 1 while the answer is still held.
    holdSends();
    model().send();
    ASSERT_TRUE(spinFor([this] { return sent.size() == 1; }));
    QPointer<QWidget> window = windows.window();
    window->close();
    EXPECT_TRUE(spinFor([&window] { return window.isNull(); }));
    releaseSends();
    // The outcome has nowhere to go and nothing breaks.
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.window(), nullptr);
    EXPECT_EQ(sent[0].message(), u"sent as it closes"_s);
}

} // namespace
} // namespace quenby::test
