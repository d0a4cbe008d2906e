/*
 * Checks that menu rows picked by the person reach the right dictation callback, at the right
 * moment. Each case builds a StatusMenuInput, hands it to DictationMenuActions::perform with a
 * MenuAction and a context object, and compares the names recorded by CallLog. The return value
 * tells whether the action was a dictation row at all, which is separate from whether a callback
 * ran. Starting goes through the event loop, so the tests pump events by hand to see it happen.
 */
#include "Menus/DictationMenuActions.h"

#include "Menus/StatusMenu.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// The callbacks capture this, so a log must outlive any start still waiting in the event loop.
struct CallLog
{
    QStringList calls;

    DictationMenuActions actions()
    {
        return { .stop = [this] { calls.append(u"stop"_s); },
            .cancel = [this] { calls.append(u"cancel"_s); },
            .startFromMenu = [this] { calls.append(u"start"_s); },
            .setDictationEnabled = [this](bool on) { calls.append(on ? u"enable"_s : u"disable"_s); },
            .copyLast = [this] { calls.append(u"copyLast"_s); },
            .copyOriginal = [this] { calls.append(u"copyOriginal"_s); },
            .clearLast = [this] { calls.append(u"clearLast"_s); },
            .openSoundSettings = [this] { calls.append(u"sound"_s); } };
    }
};

} // namespace

// The call is compared as a whole list, so a row that fired a second callback, or the same one
// twice, would fail too.
TEST(DictationMenuActionsTest, EachDictationRowReachesItsAction)
{
    const struct
    {
        const char *name;
        MenuAction action;
        DictationPhase phase;
        // The voiceWorkspace row asks for the opposite of this state: true gives "disable", false
        // gives "enable".
        bool enabled;
        QString call;
    } cases[] = {
        { "finish while recording", MenuAction::dictation, DictationPhase::recording, true, u"stop"_s },
        { "cancel while preparing", MenuAction::dictation, DictationPhase::preparing, true, u"cancel"_s },
        { "cancel while finishing", MenuAction::dictation, DictationPhase::finishing, true, u"cancel"_s },
        { "switch off", MenuAction::voiceWorkspace, DictationPhase::idle, true, u"disable"_s },
        { "switch on", MenuAction::voiceWorkspace, DictationPhase::idle, false, u"enable"_s },
        { "copy", MenuAction::copyTranscript, DictationPhase::idle, true, u"copyLast"_s },
        { "copy original", MenuAction::copyOriginal, DictationPhase::idle, true, u"copyOriginal"_s },
        { "forget", MenuAction::forgetTranscript, DictationPhase::idle, true, u"clearLast"_s },
        { "sound settings", MenuAction::soundSettings, DictationPhase::idle, true, u"sound"_s },
    };
    QObject context;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        StatusMenuInput input;
            input.phase = c.phase;
        input.dictationEnabled = c.enabled;
        EXPECT_TRUE(log.actions().perform(c.action, input, &context));
        // Gives a callback put off to the next turn its chance to run, so a stray late call would
        // show in the log as well.
        QCoreApplication::processEvents();
        EXPECT_EQ(log.calls, QStringList { c.call });
    }
}

TEST(DictationMenuActionsTest, AStartWaitsForTheNextTurnAndOtherRowsAreNotItsOwn)
{
    CallLog log;
    StatusMenuInput input;
    input.dictationEnabled = true;
    auto context = std::make_unique<QObject>();
    // The actions object is a temporary, destroyed at the end of this statement, yet the start
    // still arrives below. The waiting call therefore cannot depend on that object, only on the
    // context and the log.
    EXPECT_TRUE(log.actions().perform(MenuAction::dictation, input, context.get()));
    EXPECT_TRUE(log.calls.isEmpty()) << "the menu closes before the dictation starts";
    QCoreApplication::processEvents();
    EXPECT_EQ(log.calls, QStringList { u"start"_s });

    // A start whose context is gone by the next turn is dropped.
    log.calls.clear();
    EXPECT_TRUE(log.actions().perform(MenuAction::dictation, input, context.get()));
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.calls.isEmpty());

    // An update being installed counts as busy: the row cancels.
    input.installingUpdate = true;
    // The earlier context is destroyed by now, so the remaining calls need a live one.
    QObject other;
    EXPECT_TRUE(log.actions().perform(MenuAction::dictation, input, &other));
    // No events are pumped before this check: cancelling happens inside perform, unlike starting.
    EXPECT_EQ(log.calls, QStringList { u"cancel"_s });

    // Asking for accessibility is a dictation row that does nothing here; the others are not
    // dictation rows at all.
    log.calls.clear();
    // True here means only that the row was recognised; the log checked below stays empty.
    EXPECT_TRUE(log.actions().perform(MenuAction::enableAccessibility, input, &other));
    for (const MenuAction action : { MenuAction::workspace, MenuAction::quit, MenuAction::toggleLogin })
        EXPECT_FALSE(log.actions().perform(action, input, &other));
    EXPECT_TRUE(log.calls.isEmpty());
    // Unset actions do nothing.
    EXPECT_TRUE(DictationMenuActions {}.perform(MenuAction::copyTranscript, input, &other));
}
