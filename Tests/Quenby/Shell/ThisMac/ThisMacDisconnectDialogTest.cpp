/*
 * Drives the disconnect dialog through its two forms: with agents placed on this device it offers
 * to move them to the cloud, and with none it offers to disconnect, with a check for removing
 * files. DisconnectPage plays the dialog's owner: props() builds an offer from the current agents,
 * and its callbacks write to the page's flags and log, where tests read what a click started and
 * in what order. The callbacks hold the page's address, so the page has to outlive the dialog. A
 * changed agent list reaches an open dialog through setProps with newly made props.
 */
#include "Shell/ThisMac/ThisMacDisconnectDialog.h"

#include "Agentd/ThisMacTexts.h"
#include "Placement/PlatformPlacement.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitModal.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Goes into the local placements as well as into the offer, so both speak of the same device.
const QString disconnectDevice = u"dev-this"_s;

// The placement is what decides the dialog's form: one local agent is enough for the moving form,
// while cloud agents are left out of the offer.
PlatformAgent disconnectAgent(const QString &id, const QString &name, bool here)
{
    return PlatformAgent { .id = id,
        .name = name,
        .placement = here ? PlatformPlacement::local(disconnectDevice) : PlatformPlacement::cloud() };
}

// A page's side of the dialog: its flag, its confirming state and what the buttons started,
// in the order they happened.
struct DisconnectPage
{
    explicit DisconnectPage(QList<PlatformAgent> agents)
        : agents(std::move(agents))
    { }

    // The offer and the agents are taken from the list as it is at this call, so a test that
    // changes agents has to call this again and pass the result on. removeFiles is different: its
    // getter and setter work on the live flag. The lambdas capture this, so the page must stay
    // where it is while a dialog uses them.
    ThisMacDisconnectDialog::Props props()
    {
        return {
            .offer = ThisMac::disconnect(u"Workbench"_s, agents, disconnectDevice),
            .agents = agents,
            .removeFiles = { [this] { return removeFiles; }, [this](const bool &on) { removeFiles = on; } },
            .close =
                [this] {
                    confirming = false;
                    // Logged besides lowering the flag, so a second close can still be seen once
                    // confirming is already false.
                    log.append(u"close"_s);
                },
            .moveToCloud = [this](const QList<QString> &ids) { log.append(u"move "_s + QStringList(ids).join(u',')); },
            .disconnect
            = [this](bool remove) { log.append(remove ? u"disconnect removing"_s : u"disconnect keeping"_s); },
        };
    }

    QList<PlatformAgent> agents;
    bool removeFiles = false;
    bool confirming = true;
    // Tests compare the whole list, so an unexpected extra call fails them just as a missing or
    // misplaced one does.
    QStringList log;
};

// Gives an empty list both when no widget has the identifier and when the one found holds no
// labels.
QStringList disconnectTexts(const QWidget &root, const QString &identifier)
{
    QStringList texts;
    if (const QWidget *holder = root.findChild<QWidget *>(identifier)) {
        for (const QLabel *label : holder->findChildren<QLabel *>())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

TEST(ThisMacDisconnectDialogTest, AgentsStillHereAreNamedAndMovedFirst)
{
    struct Case
    {
        const char *name;
        QList<PlatformAgent> agents;
        QString button;
        QStringList lines;
        QString started;
    };
    // The cloud agent c1 is neither named nor moved, and one remaining agent makes the button say
    // "it" where two give "Move 2". The second case lists a2 before a1, so sorting by id would
    // fail it.
    const QList<Case> cases {
        { "one agent speaks of it",
            { disconnectAgent(u"a1"_s, u"Scribe"_s, true), disconnectAgent(u"c1"_s, u"Cloudy"_s, false) },
            u"Move it to the cloud"_s, { u"· Scribe"_s }, u"move a1"_s },
        { "several keep the list's order and names are shown as written",
            { disconnectAgent(u"a2"_s, u"<b>Bold</b> & co"_s, true), disconnectAgent(u"a1"_s, u"Scribe"_s, true) },
            u"Move 2 to the cloud"_s, { u"· <b>Bold</b> & co"_s, u"· Scribe"_s }, u"move a2,a1"_s },
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        DisconnectPage page(test.agents);
        ThisMacDisconnectDialog dialog(page.props());
        layOut(dialog, 520);
        EXPECT_EQ(dialog.objectName(), u"this-mac-disconnect-dialog"_s);
        // The check belongs to the disconnecting form; here it must not exist at all, not merely
        // be hidden.
        EXPECT_EQ(dialog.removeCheck(), nullptr);
        EXPECT_EQ(dialog.actionButton()->props().title, test.button);
        EXPECT_EQ(dialog.actionButton()->props().style, KitButton::Style::ink);
        EXPECT_EQ(dialog.keepButton()->props().style, KitButton::Style::ghost);
        EXPECT_EQ(disconnectTexts(dialog, u"this-mac-disconnect-moving"_s), test.lines);
        // A QLabel left at its automatic format would take "<b>Bold</b>" for markup, so plain text
        // is asked of each label found in the dialog.
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText);

        dialog.actionButton()->click();
        // Closed first, then the move starts with the offer's ids.
        EXPECT_EQ(page.log, (QStringList { u"close"_s, test.started }));
        EXPECT_FALSE(page.confirming);
    }
}

TEST(ThisMacDisconnectDialogTest, AMovingIdNoLongerListedIsShownByItsId)
{
    ThisMacDisconnect offer
        = ThisMac::disconnect(u"Workbench"_s, { disconnectAgent(u"a1"_s, u"Scribe"_s, true) }, disconnectDevice);
    // The offer is edited by hand so that it holds an id missing from the agents passed along. Its
    // line then falls back to the id, and the order of the offer is kept.
    offer.moving.append(u"gone-7"_s);
    EXPECT_EQ(ThisMacDisconnectDialog::movingLines(offer, { disconnectAgent(u"a1"_s, u"Scribe"_s, true) }),
        (QList<QString> { u"· Scribe"_s, u"· gone-7"_s }));
    // The first listed agent with the id names it.
    EXPECT_EQ(ThisMacDisconnectDialog::movingLines(
                  offer, { disconnectAgent(u"a1"_s, u"First"_s, true), disconnectAgent(u"a1"_s, u"Second"_s, true) }),
        (QList<QString> { u"· First"_s, u"· gone-7"_s }));
}

// Runs once with the check left alone and once ticked. Ticking has to reach the page's flag at
// once but start nothing, so the log is still empty until the action button is clicked.
TEST(ThisMacDisconnectDialogTest, WithNoAgentHereTheCheckDecidesWhatDisconnectRemoves)
{
    for (const bool tick : { false, true }) {
        SCOPED_TRACE(tick ? "ticked" : "left");
        DisconnectPage page({ disconnectAgent(u"c1"_s, u"Cloudy"_s, false) });
        ThisMacDisconnectDialog dialog(page.props());
        layOut(dialog, 520);
        ASSERT_NE(dialog.removeCheck(), nullptr);
        EXPECT_EQ(dialog.removeCheck()->props().label, u"Also remove the files agents run on"_s);
        EXPECT_FALSE(dialog.removeCheck()->isChecked());
        EXPECT_TRUE(disconnectTexts(dialog, u"this-mac-disconnect-moving"_s).isEmpty());
        EXPECT_EQ(dialog.actionButton()->props().title, u"Disconnect"_s);
        EXPECT_EQ(dialog.actionButton()->props().style, KitButton::Style::outline);
        EXPECT_TRUE(dialog.actionButton()->isEnabled());
        if (tick)
            dialog.removeCheck()->click();
        EXPECT_EQ(page.removeFiles, tick);
        EXPECT_TRUE(page.log.isEmpty());

        dialog.actionButton()->click();
        // As with moving, the dialog closes first; the flag then arrives as the argument of
        // disconnect.
        EXPECT_EQ(page.log, (QStringList { u"close"_s, tick ? u"disconnect removing"_s : u"disconnect keeping"_s }));
    }
}

TEST(ThisMacDisconnectDialogTest, EscapeIsKeepAndReturnStartsNothing)
{
    for (const bool agentsHere : { false, true }) {
        SCOPED_TRACE(agentsHere ? "agents here" : "none here");
        DisconnectPage page({ disconnectAgent(u"a1"_s, u"Scribe"_s, agentsHere) });
        QWidget window;
        auto *dialog = new ThisMacDisconnectDialog(page.props());
        (new QVBoxLayout(&window))->addWidget(dialog);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, which is why this one is really shown; without
        // the wait focusWidget could still be null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        // If the focus lay outside the dialog, the keys would go elsewhere and an empty log would
        // prove nothing. isAncestorOf is false for the dialog itself, so one of its children has
        // to hold the focus.
        ASSERT_TRUE(focus && dialog->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_Return);
        QTest::keyClick(focus, Qt::Key_Enter);
        EXPECT_TRUE(page.log.isEmpty());
        EXPECT_TRUE(page.confirming);
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_EQ(page.log, QStringList { u"close"_s });
        EXPECT_FALSE(page.confirming);

        // Closing is left to the page, which merely records it here, so the dialog is still there
        // after Escape and its keep button can be tried as well.
        page.log.clear();
        dialog->keepButton()->click();
        EXPECT_EQ(page.log, QStringList { u"close"_s });
    }
}

TEST(ThisMacDisconnectDialogTest, FollowsTheAgentListWhileOpen)
{
    DisconnectPage page({ disconnectAgent(u"a1"_s, u"Scribe"_s, true) });
    ThisMacDisconnectDialog dialog(page.props());
    layOut(dialog, 520);
    EXPECT_EQ(dialog.actionButton()->props().title, u"Move it to the cloud"_s);

    // The agent moved away: the dialog now offers to disconnect.
    page.agents = { disconnectAgent(u"a1"_s, u"Scribe"_s, false) };
    dialog.setProps(page.props());
    QApplication::processEvents();
    EXPECT_EQ(dialog.actionButton()->props().title, u"Disconnect"_s);
    ASSERT_NE(dialog.removeCheck(), nullptr);
    EXPECT_TRUE(disconnectTexts(dialog, u"this-mac-disconnect-moving"_s).isEmpty());
    // The same dialog object changed its form, and the earlier form must not leave a second modal
    // behind.
    EXPECT_EQ(dialog.findChildren<KitModal *>().size(), 1);

    // And one more arrives: back to moving, with the check gone.
    page.agents.append(disconnectAgent(u"a2"_s, u"Second"_s, true));
    dialog.setProps(page.props());
    QApplication::processEvents();
    EXPECT_EQ(dialog.actionButton()->props().title, u"Move it to the cloud"_s);
    EXPECT_EQ(dialog.removeCheck(), nullptr);
    EXPECT_EQ(disconnectTexts(dialog, u"this-mac-disconnect-moving"_s), QStringList { u"· Second"_s });
}

TEST(ThisMacDisconnectDialogTest, RendersBothForms)
{
    WorkspaceFont::registerUnbundled();
    const QList<QPair<QString, QList<PlatformAgent>>> forms {
        { u"moving"_s,
            { disconnectAgent(u"a1"_s, u"Scribe"_s, true),
                disconnectAgent(u"a2"_s, u"Release notes <draft>"_s, true) } },
        { u"disconnect"_s, {} },
    };
    for (const auto &[form, agents] : forms) {
        for (const int width : { 360, 900 }) {
            DisconnectPage page(agents);
            auto props = page.props();
            props.scrim = true;
            ThisMacDisconnectDialog dialog(props);
            dialog.setAttribute(Qt::WA_DontShowOnScreen);
            dialog.resize(width, 420);
            dialog.show();
            QApplication::processEvents();
            // The agents that move are named in the moving form, and no label is cut.
            EXPECT_EQ(showsText(dialog, u"Release notes <draft>"_s), !agents.isEmpty());
            expectNoCutLabels(dialog);
            QImage looks[2];
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                const ScopedAppearance pinned(appearance);
                dialog.update();
                const QImage image = RenderSheet::grab(dialog, 2);
                // Stored by appearance, light at 0 and dark at 1, so the pair can be compared once
                // the loop is done.
                looks[appearance == Appearance::dark ? 1 : 0] = image;
                RenderSheet::save(image,
                    u"this-mac-disconnect-%1-%2-%3"_s.arg(form).arg(width).arg(
                        appearance == Appearance::light ? u"light"_s : u"dark"_s));
            }
            // Two equal pictures would mean that the pinned appearance did not reach the painting.
            expectLooksDiffer(looks[0], looks[1]);
        }
    }
}
