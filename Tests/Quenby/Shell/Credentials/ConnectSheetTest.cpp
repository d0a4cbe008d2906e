/*
 * Checks the connect sheet alone, on the rig's seeded models: which blocks and buttons a phase
 * shows, how the boxes pass text to the model and are emptied, and what closing does. A test seeds
 * a flow, finds widgets by identifier, acts on them and then reads the model, the flow or the
 * rig's close counter. Control runs from a widget to the model and back to the sheet, so many
 * checks look at both ends. Names, codes and sentences with markup in them must come out exactly
 * as given.
 */
#include "Shell/Credentials/ConnectSheet.h"

#include "Credentials/ConnectWords.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIconButton.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Kit/SheetHead.h"

#include "Quenby/Shell/Credentials/ConnectSheetFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

using Route = ConnectFlow::Route;
using Phase = ThisMacStatus::Phase;

// Gives the titles in the order findChildren meets the buttons, so comparing lists checks order as
// well as content. A button counts only inside the footer row: while the browser asks for a code,
// connect-continue is shown in the body, yet the footer list is just Cancel.
QStringList connectFooter(const ConnectSheetRig &rig)
{
    QStringList titles;
    for (KitButton *button : rig.sheet->findChildren<KitButton *>()) {
        if (button->isVisibleTo(rig.sheet.get()) && button->objectName().startsWith(u"connect-"_s)
            && rig.sheet->frame()->footerRow()->isAncestorOf(button))
            titles.append(button->props().title);
    }
    return titles;
}

TEST(ConnectSheetTest, EachPhaseShowsItsBlocksAndButtons)
{
    const QString timedOut = ConnectWords::cloudTimedOut.toString();
    // One row for each state of the sheet. The rows pin a flow and a phase of this computer
    // together, because the same flow can show different blocks when the computer is not ready.
    const struct
    {
        const char *name;
        ConnectFlow flow;
        // Decides with the flow whether connect-where appears. With Claude's tool found it shows
        // when ready and not when notSetUp; with Codex's tool not found it stays away even when
        // ready, as the cloud comes first; on Claude's key form it shows again.
        Phase here;
        QStringList present;
        // Guards against blocks left over from a neighbouring phase, such as connect-waiting,
        // which shows while a key is saved but not while a cloud sign-in is, where the steps stay
        // up.
        QStringList absent;
        // The complete footer from first to last, so an extra button fails the row as much as a
        // missing one.
        QStringList footer;
    } cases[] = {
        { "looking", ConnectFlow(ConnectRuntime::claude), Phase::ready, { u"connect-waiting"_s }, { u"connect-ways"_s },
            { u"Cancel"_s } },
        { "choose, tool found, ready", ConnectFlows::choosing(ConnectRuntime::claude, true), Phase::ready,
            { u"connect-ways"_s, u"connect-where"_s }, {}, { u"Cancel"_s, u"Sign in with Claude"_s } },
        { "choose, tool found, not ready", ConnectFlows::choosing(ConnectRuntime::claude, true), Phase::notSetUp,
            { u"connect-ways"_s }, { u"connect-where"_s }, { u"Cancel"_s, u"Sign in with Claude"_s } },
        { "choose, cloud first, ready", ConnectFlows::choosing(ConnectRuntime::codex, false), Phase::ready,
            { u"connect-ways"_s }, { u"connect-where"_s }, { u"Cancel"_s, u"Sign in with ChatGPT"_s } },
        { "choose, nothing but a key", ConnectFlows::choosing(ConnectRuntime::claude, false, false), Phase::ready,
            { u"connect-way"_s }, { u"connect-ways"_s }, { u"Cancel"_s, u"Add credential"_s } },
        { "browser without an address", ConnectFlows::browsing(std::nullopt, false), Phase::ready,
            { u"connect-steps"_s }, { u"connect-page-address"_s, u"connect-code"_s }, { u"Cancel"_s } },
        { "browser asking for a code", ConnectFlows::browsing(QUrl(u"https://claude.ai/oauth/x"_s), true), Phase::ready,
            { u"connect-steps"_s, u"connect-page-address"_s, u"connect-code"_s, u"connect-continue"_s }, {},
            { u"Cancel"_s } },
        { "cloud starting", ConnectFlows::cloud(ConnectRuntime::claude, { { u"state"_s, u"starting"_s } }),
            Phase::ready, { u"connect-steps"_s }, { u"connect-page-address"_s }, { u"Cancel"_s } },
        { "cloud waiting without a code",
            ConnectFlows::cloud(
                ConnectRuntime::codex, { { u"state"_s, u"waiting"_s }, { u"url"_s, u"https://auth.openai.com/x"_s } }),
            Phase::ready, { u"connect-steps"_s, u"connect-page-address"_s }, { u"connect-user-code"_s },
            { u"Cancel"_s } },
        { "cloud waiting with a code",
            ConnectFlows::cloud(ConnectRuntime::codex,
                { { u"state"_s, u"waiting"_s }, { u"url"_s, u"https://auth.openai.com/x"_s },
                    { u"userCode"_s, u"AB12-CD34"_s } }),
            Phase::ready, { u"connect-user-code"_s, u"connect-copy-code"_s }, {}, { u"Cancel"_s } },
        { "cloud needs a code", ConnectFlows::cloud(ConnectRuntime::claude, { { u"state"_s, u"needs_code"_s } }),
            Phase::ready, { u"connect-steps"_s, u"connect-code"_s }, { u"connect-page-address"_s }, { u"Cancel"_s } },
        { "OpenCode's key form", ConnectFlow(ConnectRuntime::opencode), Phase::notSetUp,
            { u"connect-way"_s, u"connect-key-for"_s, u"connect-key"_s, u"connect-get-key"_s },
            { u"connect-ways"_s, u"connect-where"_s }, { u"Cancel"_s, u"Add credential"_s } },
        { "Claude's key form, ready", ConnectFlows::onRoute(ConnectRuntime::claude, Route::key), Phase::ready,
            { u"connect-ways"_s, u"connect-key"_s, u"connect-where"_s }, { u"connect-key-for"_s },
            { u"Cancel"_s, u"Add credential"_s } },
        { "saving a key", ConnectFlows::saving(ConnectRuntime::opencode, std::nullopt), Phase::ready,
            { u"connect-waiting"_s }, { u"connect-steps"_s }, { u"Cancel"_s } },
        { "saving a cloud sign-in", ConnectFlows::saving(ConnectRuntime::claude, Route::cloud), Phase::ready,
            { u"connect-steps"_s }, { u"connect-waiting"_s }, { u"Cancel"_s } },
        { "done", ConnectFlows::done(ConnectRuntime::claude, Route::mac, u"Claude (Connect)"_s), Phase::ready,
            { u"connect-steps"_s, u"connect-banner"_s }, {}, { u"Done"_s } },
        { "failed", ConnectFlows::failed(ConnectRuntime::claude, timedOut), Phase::ready, { u"connect-banner"_s },
            { u"connect-steps"_s }, { u"Close"_s, u"Try again"_s } },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new rig for each row, so no typed text, chosen place or widget carries over from the
        // row before.
        ConnectSheetRig rig(entry.flow, entry.here);
        for (const QString &identifier : entry.present)
            EXPECT_NE(rig.shown(identifier), nullptr) << identifier.toStdString();
        for (const QString &identifier : entry.absent)
            EXPECT_EQ(rig.shown(identifier), nullptr) << identifier.toStdString();
        EXPECT_EQ(connectFooter(rig), entry.footer);
        // The headline depends on the runtime alone and stays the same through the phases.
        EXPECT_EQ(rig.sheet->head()->titleLabel()->text(), ConnectWords::connect(entry.flow.runtime()));
    }
}

TEST(ConnectSheetTest, TheFailureAndTheHeadlineShowAsWritten)
{
    // Holds tags and an entity on purpose. If the banner took the text as rich text or escaped it,
    // the words compared below would differ.
    const QString sentence = u"<b>Refused</b> &amp; <i>why</i>"_s;
    ConnectSheetRig rig(ConnectFlows::failed(ConnectRuntime::codex, sentence));
    auto *banner = rig.shown<KitBanner>(u"connect-banner"_s);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->props().text, sentence);
    EXPECT_EQ(banner->props().tone, KitTone::bad);
    EXPECT_EQ(rig.sheet->head()->findChild<KitWrapText *>()->accessibleName(), u"Not connected"_s);

    // The saved name has angle brackets, which a rich text label would swallow as a tag. The
    // sentence around it must carry the name through unchanged.
    ConnectSheetRig connected(ConnectFlows::done(ConnectRuntime::codex, Route::cloud, u"<Codex> (Connect)"_s));
    auto *ok = connected.shown<KitBanner>(u"connect-banner"_s);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->props().lead, u"Connected"_s);
    EXPECT_EQ(ok->props().text,
        u"Codex is connected, saved as <Codex> (Connect). Agents use it whenever their profile names no other "
        "credential."_s);
}

TEST(ConnectSheetTest, TheCodeBoxWaitsForTextAndIsEmptiedWhenSubmitted)
{
    ConnectSheetRig rig(ConnectFlows::cloud(ConnectRuntime::claude, { { u"state"_s, u"needs_code"_s } }));
    // The box and the button are held through the whole test, so the sheet has to update them in
    // place while the phase stays the same. Building them anew on a keystroke would leave these
    // pointers dangling.
    auto *field = rig.shown<KitField>(u"connect-code"_s);
    auto *go = rig.shown<KitButton>(u"connect-continue"_s);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->isEnabled());
    // Return in the empty box submits all the same: nothing is there to send.
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_EQ(rig.model->code(), QString());
    QTest::keyClicks(field->editor(), u"AB-12"_s);
    EXPECT_EQ(rig.model->code(), u"AB-12"_s);
    // Typing writes to the model, and the button follows the model's code: off when it is empty,
    // on once there is text.
    EXPECT_TRUE(go->isEnabled());
    go->click();
    // Submitting empties the model, the box and with them the button, so the same code is not sent
    // twice by a second click.
    EXPECT_EQ(rig.model->code(), QString());
    EXPECT_EQ(field->editor()->text(), QString());
    EXPECT_FALSE(go->isEnabled());
}

TEST(ConnectSheetTest, TheKeyBoxIsMaskedKeepsOneLineAndSurvivesAnotherOption)
{
    ConnectSheetRig rig { ConnectFlow(ConnectRuntime::opencode) };
    auto *field = rig.shown<KitField>(u"connect-key"_s);
    auto *save = rig.shown<KitButton>(u"connect-save-key"_s);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(field->editor()->echoMode(), QLineEdit::Password);
    // The box offers no way to unmask the key, so there must be no reveal button at all, not
    // merely a hidden one.
    EXPECT_EQ(field->revealButton(), nullptr);
    EXPECT_EQ(field->props().placeholder, u"Paste your OpenCode Go key"_s);
    EXPECT_FALSE(save->isEnabled());

    // A pasted key over two lines stays one line.
    QApplication::clipboard()->setText(u"sk-first\nsecond\r\n"_s);
    field->editor()->setFocus();
    field->editor()->paste();
    // Line breaks are dropped rather than turned into spaces or taken as the end: sk-first, a
    // break and second become sk-firstsecond, and the trailing break leaves nothing.
    EXPECT_EQ(rig.model->key(), u"sk-firstsecond"_s);
    EXPECT_TRUE(save->isEnabled());
    // Nothing of it can be copied back out.
    QApplication::clipboard()->setText(u"before"_s);
    field->editor()->selectAll();
    field->editor()->copy();
    // The clipboard was given a known text first, so a copy that went through would show as a
    // change. A line edit in password mode refuses to copy.
    EXPECT_EQ(QApplication::clipboard()->text(), u"before"_s);

    // Another key option keeps what was typed.
    auto *menu = rig.shown<KitMenuField>(u"connect-key-for"_s);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->props().options.first().title, u"OpenCode Go"_s);
    // Writes through the menu's own binding, which takes the same path as picking the option but
    // needs no open menu.
    menu->props().selection.write(QVariant(u"anthropic"_s));
    EXPECT_EQ(rig.model->flow().phase().option()->provider(), u"anthropic"_s);
    // Looks the box up again instead of using the earlier pointer, so the test holds whether the
    // sheet keeps the box or makes a new one for the other option.
    auto *again = rig.shown<KitField>(u"connect-key"_s);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->props().placeholder, u"Paste your Anthropic API key"_s);
    // The new box text and the model must agree. An empty box over a model that still had the key
    // would save something the person cannot see.
    EXPECT_EQ(again->editor()->text(), u"sk-firstsecond"_s);
    EXPECT_EQ(rig.model->key(), u"sk-firstsecond"_s);
}

TEST(ConnectSheetTest, TheKeyPageOpensOnlyAsAWebPage)
{
    // Each row gives a key page address, the words on the link and whether a click may open it.
    // The link is shown in all of them, so the refusal has to come at the click.
    const struct
    {
        const char *name;
        QString link;
        QString words;
        bool opens;
    } cases[] = {
        { "https", u"https://console.example.com/keys"_s, u"Get a key at console.example.com"_s, true },
        { "a file", u"file://host/etc/passwd"_s, u"Get a key at host"_s, false },
        { "a custom scheme", u"larkwell-connect://keys/new"_s, u"Get a key at keys"_s, false },
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        ConnectFlow flow(ConnectRuntime::claude);
        // Choosing a key option directly brings the flow to the key form, with the option's
        // address behind the link.
        flow.chose(ConnectKeyOption(u"example"_s, u"Example"_s, QUrl(entry.link), u"Example API key"_s, u"EX"_s));
        ConnectSheetRig rig(flow);
        auto *link = rig.shown<QAbstractButton>(u"connect-get-key"_s);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->accessibleName(), entry.words);
        link->click();
        // The rig's opener only records, so no browser starts. One entry means that the address
        // was passed on, none that it was held back.
        EXPECT_EQ(rig.opener->opened().size(), entry.opens ? 1 : 0);
    }
}

TEST(ConnectSheetTest, WhereItsKeptFollowsTheSwitchAndTheWaysMoveTheFlow)
{
    // The computer must be ready here, as the switch for where the credential is kept is not shown
    // otherwise.
    ConnectSheetRig rig(ConnectFlows::choosing(ConnectRuntime::claude, true), Phase::ready);
    auto *where = rig.shown<KitSegmented>(u"connect-where"_s);
    ASSERT_NE(where, nullptr);
    // Index 0 keeps the credential in the vault and index 1 on this computer, as the two hints
    // below show.
    EXPECT_EQ(where->onIndex(), 0);
    // Relies on the switch lying exactly two levels below its field group. Another wrapper between
    // them makes the cast give null, and the test stops at the next line.
    auto *group = qobject_cast<KitFieldGroup *>(where->parentWidget()->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->props().hint, ConnectWords::vaultHint.toString());
    where->button(1)->click();
    EXPECT_TRUE(rig.model->local());
    EXPECT_EQ(group->props().hint, ConnectWords::localHint.toString());
    // The switch must be the same widget after the click. Were it rebuilt, the group held above
    // could be gone too.
    EXPECT_EQ(rig.shown<KitSegmented>(u"connect-where"_s), where);
    EXPECT_TRUE(rig.model->savesHere());

    auto *useKey = rig.shown(u"connect-way-key"_s);
    ASSERT_NE(useKey, nullptr);
    // Called by name because the lookup returns a plain QWidget. A renamed activate would still
    // compile, and only the phase check after it would fail.
    QMetaObject::invokeMethod(useKey, "activate");
    EXPECT_EQ(rig.model->flow().phase().value(), ConnectFlow::Phase::Case::key);
    auto *signIn = rig.shown(u"connect-way-sign-in"_s);
    ASSERT_NE(signIn, nullptr);
    QMetaObject::invokeMethod(signIn, "activate");
    EXPECT_EQ(rig.model->flow().phase().value(), ConnectFlow::Phase::Case::choose);
    // The switch is still on after the round trip.
    EXPECT_EQ(rig.shown<KitSegmented>(u"connect-where"_s)->onIndex(), 1);

    // The main button starts the way first offered: here the sign-in on this computer, which
    // without a found tool cannot start.
    rig.shown<KitButton>(u"connect-primary"_s)->click();
    EXPECT_EQ(rig.model->flow().phase().value(), ConnectFlow::Phase::Case::failed);
    rig.shown<KitButton>(u"connect-try-again"_s)->click();
    // Trying again returns to the choice and not to a new search, so the result of the search is
    // kept.
    EXPECT_EQ(rig.model->flow().phase().value(), ConnectFlow::Phase::Case::choose);
    // Neither the failure nor the retry may ask to close, as the sheet stays up for another
    // attempt.
    EXPECT_EQ(rig.closes, 0);
}

TEST(ConnectSheetTest, ClosingCancelsAndDoneOnlyCloses)
{
    ConnectSheetRig running(ConnectFlows::cloud(ConnectRuntime::claude, { { u"state"_s, u"starting"_s } }));
    // Serves as a mark: cancelling empties the code, so an empty code afterwards shows that
    // closing did cancel.
    running.model->setCode(u"typed"_s);
    running.sheet->head()->closeButton()->click();
    EXPECT_EQ(running.closes, 1);
    EXPECT_EQ(running.model->code(), QString());

    ConnectSheetRig cancelled(ConnectFlows::cloud(ConnectRuntime::claude, { { u"state"_s, u"starting"_s } }));
    // The footer's Cancel must close just once too, the same as the button in the head.
    cancelled.shown<KitButton>(u"connect-cancel"_s)->click();
    EXPECT_EQ(cancelled.closes, 1);

    ConnectSheetRig done(ConnectFlows::done(ConnectRuntime::opencode, std::nullopt, u"OpenCode Go"_s));
    // The mark for the other case: the key stays while nothing is cancelled and is emptied as soon
    // as something is.
    done.model->setKey(u"left"_s);
    done.shown<KitButton>(u"connect-done"_s)->click();
    EXPECT_EQ(done.closes, 1);
    // Done does not cancel; going away does.
    EXPECT_EQ(done.model->key(), u"left"_s);
    // Destroying the sheet cancels through the model, which must therefore outlive it. The rig's
    // destructor resets the sheet again later, which does nothing on an empty pointer.
    done.sheet.reset();
    EXPECT_EQ(done.model->key(), QString());
}

TEST(ConnectSheetTest, TheCodePanelCopiesPlainText)
{
    // The record has no address, only a code, which is enough for the panel to show.
    ConnectSheetRig rig(ConnectFlows::cloud(
        ConnectRuntime::codex, { { u"state"_s, u"waiting"_s }, { u"userCode"_s, u"<b>AB12</b>"_s } }));
    auto *code = rig.shown<QLabel>(u"connect-user-code"_s);
    ASSERT_NE(code, nullptr);
    // Without this format a QLabel would guess from the content and could draw the tags as bold
    // type.
    EXPECT_EQ(code->textFormat(), Qt::PlainText);
    EXPECT_EQ(code->text(), u"<b>AB12</b>"_s);
    rig.shown<KitButton>(u"connect-copy-code"_s)->click();
    // The copy must match the code character for character, tags included, since the person pastes
    // it elsewhere.
    EXPECT_EQ(QApplication::clipboard()->text(), u"<b>AB12</b>"_s);
}

} // namespace
