/*
 * Drives a whole CredentialsPage widget from outside and checks what it shows, what it asks for
 * and what it sends. A test calls start(), puts credentials, vault values and keyring items
 * straight into the models, and builds the page with make(). The page reacts to model changes as
 * they happen, so many checks follow a setter directly; events are run where layout, painting or a
 * request has to catch up. The callbacks handed over by make() record each sheet or form the page
 * asks for, together with its closing callback, which lets a test answer late, out of order or not
 * at all. The last tests save pictures of the page in light and dark at two widths.
 */
#include "Shell/Credentials/CredentialsPage.h"

#include "Design/WorkspaceFont.h"

#include "Design/ScopedAppearance.h"
#include "Shell/Credentials/ConnectPanel.h"
#include "Shell/Credentials/CredentialRowView.h"
#include "Shell/Agents/AgentsPanelSlot.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitNarrowScroll.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/SidePanelCard.h"
#include "Shell/Credentials/CredentialSidePanel.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/PageHead.h"
#include "Shell/Models/CredentialsPageModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/MemoryDefaultsStore.h"
#include "Files/PlatformGitHubWords.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/JsonText.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The constructor hands this fixed instant to the page model, so nothing shown relative to the
// present changes from one run to the next.
const QDateTime kPageNow(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());

// Where the value is kept follows from the last two arguments: key names a vault value and is
// matched with a CloudKey of the same name, item names a keyring item and is matched with
// AgentdCredentialItem::item. Both may be empty, which gives a credential with no value at all.
// Kind and provider are the same for every credential made here.
PlatformCredential pageCredential(const QString &id, std::optional<QString> name, std::optional<QString> key,
    std::optional<QString> item = std::nullopt)
{
    return PlatformCredential(id, std::move(name), std::nullopt, PlatformCredential::Kind::apiKey, u"openai"_s,
        std::move(key), std::move(item));
}

// A vault value known by its name alone. If a listed credential names it, as work names WORK_KEY,
// it belongs to that credential's line; if none does, as with STRAY, it gets a line of its own
// with the id value:STRAY.
CloudKey pageKey(const QString &name)
{
    CloudKey key;
    key.name = name;
    key.revision = 1;
    return key;
}

// item is the id a credential refers to, entry is the id of the credential it was saved for, and
// label is the text the adopt banner quotes.
AgentdCredentialItem pageItem(const QString &item, const QString &entry, const QString &label)
{
    AgentdCredentialItem made;
    made.item = item;
    made.entry = entry;
    made.label = label;
    made.readable = true;
    return made;
}

// Keeps the menu's order, so comparing the result checks the order of the actions as well as their
// presence.
QStringList titlesOf(const QList<RowAction> &menu)
{
    QStringList out;
    for (const RowAction &action : menu)
        out.append(action.title());
    return out;
}

// findChildren looks through the whole subtree and does not care about visibility, so a hidden
// button still under the holder is counted too. A check right after a status change therefore also
// proves that the former buttons have left the tree.
QStringList buttonTitles(const QWidget &holder)
{
    QStringList out;
    for (const KitButton *button : holder.findChildren<KitButton *>())
        out.append(button->props().title);
    return out;
}

// A page over a platform model of the fake platform, with its own page model and defaults;
// the add form and the value sheets are stand-ins that keep the answers the page gave them.
class CredentialsPageTest : public PlatformAreaFixture
{
protected:
    // The side panel's coming and going is still unless a test asks for the motion.
    const KitMotion::Pin still { false };

    // The status is read, changed and written back, so that only its phase differs from what the
    // model starts with.
    CredentialsPageTest()
    {
        pageModel.setFixedNow(kPageNow);
        ThisMacStatus status = thisMac.status();
        status.phase = ThisMacStatus::Phase::ready;
        thisMac.setStatus(status);
    }

    // Has to come before make(), which passes on model.get(). The profile document grants access
    // to work and local, the two ids the tests use most, so these are credentials a profile uses.
    void start(bool seeded = false)
    {
        shown(seeded);
        PlatformModel::Context(*model).setProfileDocuments(
            { platformDocument(R"({"id":"p","name":"Research","access":{"credentials":["work","local"]}})") });
    }

    // Each call replaces both lists whole. They are set one after the other, so a page that
    // already exists passes through a moment with the new credentials and the former keys; checks
    // after this call cover the page's state once both have arrived.
    void list(QList<PlatformCredential> credentials, QList<CloudKey> keys)
    {
        PlatformModel::Context(*model).setCredentials(std::move(credentials));
        PlatformModel::Context(*model).setKeys(std::move(keys));
    }

    // The page holds pointers to the fixture's models and callbacks that capture the fixture, so
    // it must not outlive the test. Every test keeps it in a local variable, which goes before the
    // fixture's members do.
    std::unique_ptr<CredentialsPage> make()
    {
        return std::make_unique<CredentialsPage>(CredentialsPage::Props { .platform = model.get(),
            .thisMac = &thisMac,
            .page = &pageModel,
            .connectSheet =
                [this](ConnectRuntime runtime, std::function<void()>, std::function<void()> close, QWidget *parent) {
                    // Of the two callbacks only the closing one is kept, and only that of the
                    // latest sheet. The widget is parented as the page asks, while the form and
                    // value sheet below are returned without a parent.
                    presented.append(runtime);
                    closeSheet = std::move(close);
                    return new QWidget(parent);
                },
            .defaults = layouts,
            .addForm =
                [this](bool, std::function<void(std::optional<QString>)> done) {
                    // The callback is kept past the life of its form, so a test can play a save
                    // that ends after the form was closed.
                    formDones.append(std::move(done));
                    return new QWidget;
                },
            .valueSheet =
                [this](CredentialValueSheet::Form form, CredentialValueSheet::Props props) {
                    // The form and its callback are appended together, so sheets[i] and
                    // sheetDones[i] belong to the same sheet.
                    sheets.append(form);
                    sheetDones.append(props.done);
                    return new QWidget;
                } });
    }

    // Looks through every group and returns a copy, which stays usable after the lists change. Ids
    // read entry:<credential id> or value:<key name>. Callers dereference the result directly, so
    // the line they name must be in the page at that moment.
    static std::optional<CredentialLine> lineIn(const CredentialsPage &page, const QString &id)
    {
        for (const CredentialGroup &group : page.groups())
            for (const CredentialLine &line : group.rows)
                if (line.id() == id)
                    return line;
        return std::nullopt;
    }

    ThisMacModel thisMac;
    CredentialsPageModel pageModel;
    // Shared by all pages made within one test, so a layout written through one page is what the
    // next one reads.
    std::shared_ptr<MemoryDefaultsStore> layouts = std::make_shared<MemoryDefaultsStore>();
    // Runtimes in the order their connect sheets were asked for.
    QList<ConnectRuntime> presented;
    std::function<void()> closeSheet;
    // One callback per add form ever opened. Calling it with an id reports a saved credential;
    // calling it with nullopt ends the form without one.
    QList<std::function<void(std::optional<QString>)>> formDones;
    QList<CredentialValueSheet::Form> sheets;
    // Calling one tells the page that its sheet is finished. Nothing else in the fixture closes a
    // value sheet.
    QList<std::function<void()>> sheetDones;
};

// The lines are built by hand instead of being derived from the models, so each status can be
// tried by itself, whatever data would lead to it.
TEST_F(CredentialsPageTest, TheMenuOfEachStatus)
{
    start();
    auto page = make();
    const auto entry = [](PlatformCredential credential, CredentialStatus status, CredentialSection section) {
        CredentialLine line;
        line.subject = std::move(credential);
        line.status = status;
        line.section = section;
        line.name = u"n"_s;
        return line;
    };
    // This line's subject is a vault value, not a credential, and its menu has no entry for adding
    // or replacing a value.
    CredentialLine value;
    value.subject = pageKey(u"STRAY"_s);
    value.section = CredentialSection::nothingUses;
    value.status = CredentialStatus::delete_;
    // The three subjects differ only in where their value is: in the vault, in the keyring, or
    // nowhere. The last two cases below share status ok and the same section, yet vault offers
    // "Replace value…" and bare offers "Add value", so the menu depends on the subject as well as
    // on the status.
    const PlatformCredential vault = pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s);
    const PlatformCredential local = pageCredential(u"local"_s, u"Local"_s, std::nullopt, u"kc-1"_s);
    const PlatformCredential bare = pageCredential(u"bare"_s, u"Bare"_s, std::nullopt);
    const struct
    {
        // Printed when a case fails, since the loop gives no other hint which one it was.
        const char *name;
        CredentialLine line;
        QStringList menu;
    } cases[] = {
        { "a value", value, { u"Open"_s, u"Delete…"_s } },
        { "saving to the vault", entry(local, CredentialStatus::savingToVault, CredentialSection::onlyOnThisMac),
            { u"Open"_s } },
        { "no value", entry(vault, CredentialStatus::noValue, CredentialSection::usedByAgents),
            { u"Open"_s, u"Add value"_s, u"Delete…"_s } },
        { "save again", entry(local, CredentialStatus::saveAgain, CredentialSection::onlyOnThisMac),
            { u"Open"_s, u"Save again"_s, u"Delete…"_s } },
        { "also save to vault", entry(local, CredentialStatus::alsoSaveToVault, CredentialSection::onlyOnThisMac),
            { u"Open"_s, u"Also save to vault"_s, u"Replace value…"_s, u"Delete…"_s } },
        { "copy failed", entry(local, CredentialStatus::vaultFailed, CredentialSection::onlyOnThisMac),
            { u"Open"_s, u"Try again"_s, u"Replace value…"_s, u"Delete…"_s } },
        { "saved", entry(vault, CredentialStatus::ok, CredentialSection::usedByAgents),
            { u"Open"_s, u"Replace value…"_s, u"Delete…"_s } },
        { "neither a value nor an item", entry(bare, CredentialStatus::ok, CredentialSection::usedByAgents),
            { u"Open"_s, u"Add value"_s, u"Delete…"_s } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(titlesOf(page->menuActions(c.line)), c.menu) << c.name;
}

// Covers both ways into an action: run() takes an entry of the row menu, act() takes an action of
// the inspector. Both select the line first, and a sheet opens only where the line is a credential
// that can use one.
TEST_F(CredentialsPageTest, ActingOpensTheRightSheetForTheChosenLine)
{
    start();
    // Gives three kinds of line: work with its value in the vault, local with its value in the
    // keyring item kc-1 set below, and STRAY, which no credential names.
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s),
             pageCredential(u"local"_s, u"Local"_s, std::nullopt, u"kc-1"_s) },
        { pageKey(u"WORK_KEY"_s), pageKey(u"STRAY"_s) });
    thisMac.setLocalItems({ pageItem(u"kc-1"_s, u"local"_s, u"Local"_s) });
    auto page = make();

    // "Replace value…" on a credential kept only in the keyring saves it there again.
    const CredentialLine local = *lineIn(*page, u"entry:local"_s);
    page->run(RowAction::replaceValue, local);
    EXPECT_EQ(pageModel.selected(), u"entry:local"_s);
    EXPECT_TRUE(page->savingAgain());
    EXPECT_FALSE(page->replacing());
    // An ASSERT, because the next line takes the last callback and would have none to take if no
    // sheet had been opened.
    ASSERT_EQ(sheets, QList { CredentialValueSheet::Form::saveAgain });
    sheetDones.last()();
    EXPECT_FALSE(page->savingAgain());

    const CredentialLine work = *lineIn(*page, u"entry:work"_s);
    page->run(RowAction::replaceValue, work);
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    EXPECT_TRUE(page->replacing());
    EXPECT_EQ(sheets.last(), CredentialValueSheet::Form::replaceValue);
    // Closes the sheet, so that replacing() being false further down comes from the ignored action
    // and not from an earlier state.
    sheetDones.last()();

    // A title the line no longer offers does nothing; "Open" only selects.
    page->run(RowAction::customTitled(u"Try again"_s), work);
    EXPECT_FALSE(page->replacing());
    EXPECT_FALSE(page->savingAgain());
    page->run(RowAction::open, local);
    EXPECT_EQ(pageModel.selected(), u"entry:local"_s);
    // Still the two sheets from above, so neither the unknown title nor "Open" asked for another.
    EXPECT_EQ(sheets.size(), 2);

    // Acting on a vault value only selects it.
    const CredentialLine stray = *lineIn(*page, u"value:STRAY"_s);
    page->act(CredentialInspector::Action::replaceValue, stray);
    EXPECT_EQ(pageModel.selected(), u"value:STRAY"_s);
    EXPECT_FALSE(page->replacing());
    EXPECT_EQ(sheets.size(), 2);
}

// Goes through a cancelled delete, a sent one, a refused one and one that succeeds after the
// refusal, with a credential first and a vault value after it.
TEST_F(CredentialsPageTest, DeletingAsksWithTheRightWordsThenSendsTheDelete)
{
    start();
    list({ pageCredential(u"work"_s, std::nullopt, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s), pageKey(u"STRAY"_s) });
    auto page = make();
    // Opened beforehand so that the test can see confirmDelete() clear it.
    pageModel.setOpened(u"entry:work"_s);

    page->run(RowAction::delete_, *lineIn(*page, u"entry:work"_s));
    ASSERT_TRUE(page->deleteDialog());
    // No name: the credential is asked about under its id.
    EXPECT_EQ(page->deleteWords().title, u"Delete work?"_s);
    EXPECT_EQ(page->deleteWords().button, u"Delete credential"_s);
    // Deleting a credential is not called permanent, because its value stays in the vault;
    // deleting the vault value itself, further down, is.
    EXPECT_FALSE(page->deleteWords().permanent);
    EXPECT_EQ(page->deleteWords().message,
        u"Its saved value stays in the vault, listed as a value nothing uses, until you delete it there. A "
        u"credential profiles use can’t be deleted."_s);
    page->cancelDelete();
    // The pending entry is gone as soon as cancelDelete() returns; the dialog widget is checked
    // only after events have run.
    EXPECT_FALSE(page->deletingEntry());
    QApplication::processEvents();
    EXPECT_FALSE(page->deleteDialog());
    EXPECT_TRUE(requestsTo(u"/v1/platform/credentials/"_s).isEmpty());

    page->delete_(*lineIn(*page, u"entry:work"_s));
    page->confirmDelete();
    // The opened line goes before the delete is sent.
    EXPECT_FALSE(pageModel.opened());
    // The request goes out asynchronously, so the test spins until it has arrived. first() on the
    // next line would be invalid on an empty list, which is why this is an ASSERT.
    ASSERT_TRUE(spinFor([&] { return !requestsTo(u"/v1/platform/credentials/work"_s).isEmpty(); }));
    EXPECT_EQ(requestsTo(u"/v1/platform/credentials/work"_s).first().method, "DELETE");

    // Sets both lists afresh after the delete, so that the STRAY line is there for lineIn() to
    // find.
    list({ pageCredential(u"work"_s, std::nullopt, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s), pageKey(u"STRAY"_s) });
    page->delete_(*lineIn(*page, u"value:STRAY"_s));
    EXPECT_EQ(page->deleteWords().title, u"Delete STRAY?"_s);
    EXPECT_EQ(page->deleteWords().button, u"Delete saved value"_s);
    EXPECT_TRUE(page->deleteWords().permanent);
    // Makes the server answer the next removal with a 500, which has to end up in failure() and,
    // word for word, in the banner.
    keys.force(FakeKeysArea::Route::remove, FakeResponse::error(500, u"server_error"_s));
    page->confirmDelete();
    ASSERT_TRUE(spinFor([&] { return page->failure().has_value(); }));
    EXPECT_TRUE(page->failureBanner()->isVisibleTo(page.get()));
    EXPECT_EQ(page->failureBanner()->props().text, *page->failure());
    EXPECT_EQ(requestsTo(u"/v1/cloud/keys/STRAY"_s).first().method, "DELETE");

    // A later success clears the page's failure.
    keys.force(FakeKeysArea::Route::remove, std::nullopt);
    // The forced error is lifted and the key is put into the fake server's store, so there is
    // something to remove and the second delete can succeed.
    keys.putKey(u"STRAY"_s, FakeKeysArea::Stored { "x", false, 1 });
    list({}, { pageKey(u"STRAY"_s) });
    page->delete_(*lineIn(*page, u"value:STRAY"_s));
    page->confirmDelete();
    // failure() still holds the text of the refused delete until the new answer arrives, so this
    // wait ends only once the success has cleared it.
    ASSERT_TRUE(spinFor([&] { return !page->failure().has_value(); }));
}

// Changes one model value at a time and looks at the notice right after it, without running
// events: the page must follow its models synchronously.
TEST_F(CredentialsPageTest, TheNoticesFollowTheModels)
{
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s),
             pageCredential(u"local"_s, u"Local"_s, std::nullopt, u"kc-1"_s) },
        { pageKey(u"WORK_KEY"_s) });
    auto page = make();
    EXPECT_FALSE(page->failureBanner()->isVisibleTo(page.get()));
    EXPECT_TRUE(page->connectPanel()->isVisibleTo(page.get()));
    // No GitHub status has been set yet, and until there is one the panel stays away. That differs
    // from a status that says not connected, which shows the panel with "Connect GitHub".
    EXPECT_FALSE(page->gitHubPanel()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->adoptBanner()->isVisibleTo(page.get()));

    PlatformModel::Context(*model).setFailure(u"The platform is down."_s);
    EXPECT_TRUE(page->failureBanner()->isVisibleTo(page.get()));
    EXPECT_EQ(page->failureBanner()->props().text, u"The platform is down."_s);
    EXPECT_EQ(page->failureBanner()->props().tone, KitTone::bad);

    // Connected, but without an address to manage the installation, so there is only "Disconnect".
    // With the address, set next, the button for choosing repositories comes in front of it.
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(true, u"octo"_s, std::nullopt));
    EXPECT_TRUE(page->gitHubPanel()->isVisibleTo(page.get()));
    EXPECT_EQ(buttonTitles(*page->gitHubPanel()), QStringList { u"Disconnect"_s });
    PlatformModel::Context(*model).setGithub(
        PlatformGitHubStatus(true, u"octo"_s, QUrl(u"https://github.com/settings/installations/1"_s)));
    EXPECT_EQ(buttonTitles(*page->gitHubPanel()), (QStringList { u"Choose repositories on GitHub"_s, u"Disconnect"_s }));
    PlatformModel::Context(*model).setGithub(PlatformGitHubStatus(false, std::nullopt, std::nullopt));
    EXPECT_EQ(buttonTitles(*page->gitHubPanel()), QStringList { u"Connect GitHub"_s });

    // Offered, but no item a credential names: no banner.
    thisMac.setLocalItems({ pageItem(u"kc-9"_s, u"gone"_s, u"Gone"_s) });
    thisMac.setAdoptOffered(true);
    EXPECT_FALSE(page->adoptBanner()->isVisibleTo(page.get()));
    // Of the two items only kc-1 is named by a listed credential, so the banner quotes one label
    // and leaves out Gone. The text is the item's label, "Local key", not the credential's name,
    // "Local".
    thisMac.setLocalItems({ pageItem(u"kc-1"_s, u"local"_s, u"Local key"_s), pageItem(u"kc-9"_s, u"gone"_s, u"Gone"_s) });
    EXPECT_TRUE(page->adoptBanner()->isVisibleTo(page.get()));
    EXPECT_EQ(page->adoptBanner()->props().lead, u"Saved on this computer before it was reconnected: Local key"_s);
    EXPECT_EQ(page->adoptBanner()->props().button, u"Use them"_s);
    // The items are still there; withdrawing the offer is enough to hide the banner.
    thisMac.setAdoptOffered(false);
    EXPECT_FALSE(page->adoptBanner()->isVisibleTo(page.get()));

    // Choosing a runtime shows its connect sheet through the page's presenter.
    page->connectRuntime(ConnectRuntime::codex);
    // connecting() holds the runtime for as long as its sheet is up, and the sheet's own close
    // callback empties it again.
    EXPECT_EQ(page->connecting(), ConnectRuntime::codex);
    EXPECT_EQ(presented, QList<ConnectRuntime> { ConnectRuntime::codex });
    ASSERT_TRUE(page->connectSheet());
    closeSheet();
    EXPECT_FALSE(page->connecting());
}

// The GitHub row is one row at every width: the tile and its words, then the buttons at their
// natural size at the trailing side, 40 points from the words and from each other; a narrow
// list wraps the sentence, never moves the buttons under it.
TEST_F(CredentialsPageTest, TheGitHubRowIsOneRowAtEveryWidth)
{
    // Row geometry is real only after a show and a run of the event loop, so both are repeated for
    // each width.
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s) });
    auto page = make();
    // The address is what makes the panel carry two buttons, which the spacing checks need.
    PlatformModel::Context(*model).setGithub(
        PlatformGitHubStatus(true, u"octo"_s, QUrl(u"https://github.com/settings/installations/1"_s)));
    for (const int width : { 1208, 760, 560 }) {
        SCOPED_TRACE(width);
        page->resize(width, 700);
        page->show();
        QApplication::processEvents();
        QWidget *panel = page->gitHubPanel();
        ASSERT_TRUE(panel->isVisibleTo(page.get()));
        const QList<KitButton *> buttons = panel->findChildren<KitButton *>();
        ASSERT_EQ(buttons.size(), 2);
        const QRect manage = frameIn(*page, *buttons.at(0));
        const QRect disconnect = frameIn(*page, *buttons.at(1));
        // The sentence is found by its text, worked out from the model's current status, as the
        // panel has other labels too.
        QLabel *sentence = nullptr;
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->text() == PlatformGitHubWords::status(*model->github()))
                sentence = label;
        }
        ASSERT_NE(sentence, nullptr);
        const QRect words = frameIn(*page, *sentence);
        // A size equal to the size hint means the buttons were neither squeezed nor stretched,
        // even at 560.
        EXPECT_EQ(buttons.at(0)->size(), buttons.at(0)->sizeHint());
        EXPECT_EQ(buttons.at(1)->size(), buttons.at(1)->sizeHint());
        EXPECT_EQ(manage.center().y(), disconnect.center().y());
        // QRect::right() is the last column inside the rectangle, hence the extra 1. With the
        // first button covering 0 to 99 and the second starting at 140, the gap is 140 - 99 - 1 =
        // 40.
        EXPECT_EQ(disconnect.left() - manage.right() - 1, CredentialsPage::gitHubSpacing);
        EXPECT_GE(manage.left() - words.right() - 1, CredentialsPage::gitHubSpacing);
        // The button starts above the lower edge of the words, so the two overlap vertically. A
        // row that had wrapped would put its top below that edge.
        EXPECT_LT(manage.top(), words.bottom()) << "beside the words, not under them";
    }
}

// Checks the stored layout in both directions: what a new page makes of the stored text, and what
// setViewLayout() writes back.
TEST_F(CredentialsPageTest, TheLayoutIsReadAndWrittenUnderItsKey)
{
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s) });
    const struct
    {
        // nullopt stands for no stored entry at all. Only "cards" gives the cards; a missing entry
        // and an unknown word such as "grid" both fall back to the list.
        std::optional<QString> stored;
        bool cards;
    } cases[] = { { std::nullopt, false }, { u"cards"_s, true }, { u"list"_s, false }, { u"grid"_s, false },
        { u""_s, false } };
    for (const auto &c : cases) {
        if (c.stored)
            layouts->set(u"credentialsLayout"_s, JSONValue(*c.stored));
        else
            layouts->remove(u"credentialsLayout"_s);
        // A new page for each case, made after the store was changed, so that it is the stored
        // text that decides what the page starts with.
        auto page = make();
        EXPECT_EQ(page->cards()->isVisibleTo(page.get()), c.cards) << c.stored.value_or(u"none"_s).toStdString();
        EXPECT_EQ(page->table()->isVisibleTo(page.get()), !c.cards) << c.stored.value_or(u"none"_s).toStdString();
    }
    auto page = make();
    page->setViewLayout(LibraryViews::Layout::cards);
    // The setter both stores the choice and switches the view: the card, and after the next switch
    // the row, can be looked up by the same line id.
    EXPECT_EQ(layouts->string(u"credentialsLayout"_s), u"cards"_s);
    EXPECT_TRUE(page->card(u"entry:work"_s));
    page->setViewLayout(LibraryViews::Layout::list);
    EXPECT_EQ(layouts->string(u"credentialsLayout"_s), u"list"_s);
    EXPECT_TRUE(page->row(u"entry:work"_s));
}

// Redrawing must reuse row widgets. The row's pointer and the itemsMade() counter are compared
// before and after each change, so a rebuilt row shows up even when it looks the same.
TEST_F(CredentialsPageTest, RowsAreKeptByIdAndOnlyWhatChangedIsMade)
{
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s), pageKey(u"STRAY"_s) });
    auto page = make();
    EXPECT_EQ(page->rowOrder(), (QStringList { u"entry:work"_s, u"value:STRAY"_s }));
    CredentialRowView *work = page->row(u"entry:work"_s);
    const int made = page->itemsMade();

    // One credential and its key are added, so three lines are listed and one is new. The counter
    // must rise by exactly 1: work keeps its widget and STRAY is not made again.
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s), pageCredential(u"b"_s, u"Beta"_s, u"B_KEY"_s) },
        { pageKey(u"WORK_KEY"_s), pageKey(u"B_KEY"_s), pageKey(u"STRAY"_s) });
    EXPECT_EQ(page->row(u"entry:work"_s), work);
    EXPECT_EQ(page->itemsMade(), made + 1);
    // Selecting changes the properties of the existing row and makes nothing.
    pageModel.setSelected(u"entry:work"_s);
    EXPECT_EQ(page->row(u"entry:work"_s), work);
    EXPECT_TRUE(work->props().on);
    EXPECT_EQ(page->itemsMade(), made + 1);

    // Filters that keep nothing: the pills keep their counts and the line says so.
    page->setSearch(u"zzz"_s);
    EXPECT_TRUE(page->nothingLine()->isVisibleTo(page.get()));
    EXPECT_EQ(page->nothingLine()->text(), u"Nothing matches. Try another search or pill."_s);
    // The first pill still counts all three lines, work, b and STRAY, although the search leaves
    // no row: counts are taken before the search is applied.
    EXPECT_EQ(page->pills()->props().pills.first().count, 3);
    // A search of spaces alone counts as no search, so every line is back.
    page->setSearch(u"   "_s);
    EXPECT_FALSE(page->nothingLine()->isVisibleTo(page.get()));
}

// Callbacks can arrive after their form or sheet has been replaced. The page must tell the current
// one from an outdated one, or a late answer would close what the user has open now.
TEST_F(CredentialsPageTest, OnlyTheShownFormOrSheetIsAnswered)
{
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s) });
    auto page = make();
    page->add();
    ASSERT_EQ(formDones.size(), 1);
    ASSERT_TRUE(page->addForm());
    // The shell closes the form and opens another before the first one's save ends.
    pageModel.setCreating(false);
    page->add();
    ASSERT_EQ(formDones.size(), 2);
    QWidget *second = page->addForm();
    // The answer of the first form while the second is up: the second stays the same widget, and
    // the selection does not jump to the late credential.
    formDones[0](u"late"_s);
    EXPECT_TRUE(pageModel.creating());
    EXPECT_EQ(page->addForm(), second);
    EXPECT_NE(pageModel.selected(), u"entry:late"_s);

    // The current form ends without a credential, so it closes and there is nothing to select.
    formDones[1](std::nullopt);
    EXPECT_FALSE(pageModel.creating());
    // A late success with no form open still selects its credential.
    formDones[0](u"late"_s);
    EXPECT_FALSE(pageModel.creating());
    EXPECT_EQ(pageModel.selected(), u"entry:late"_s);

    // A sheet replaced by another: the first one's answer leaves the second open.
    const CredentialLine work = *lineIn(*page, u"entry:work"_s);
    // act() is called twice without closing in between, so the second sheet takes the place of the
    // first and sheetDones[0] becomes the outdated callback.
    page->act(CredentialInspector::Action::replaceValue, work);
    page->act(CredentialInspector::Action::saveAgain, work);
    ASSERT_EQ(sheets.size(), 2);
    sheetDones[0]();
    EXPECT_TRUE(page->savingAgain());
    EXPECT_TRUE(page->valueSheet());
    sheetDones[1]();
    EXPECT_FALSE(page->savingAgain());
}

// The panel depends on two things together: a selection, and a listed line with that id. Losing
// either one hides it.
TEST_F(CredentialsPageTest, TheSidePanelShowsWhileTheSelectionNamesALineAndActsThroughThePage)
{
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s) });
    auto page = make();
    EXPECT_FALSE(page->sideCard()->isVisibleTo(page.get()));
    // A selection that matches no line is allowed and simply shows no panel.
    pageModel.setSelected(u"entry:nothing"_s);
    EXPECT_FALSE(page->sideCard()->isVisibleTo(page.get()));
    pageModel.setSelected(u"entry:work"_s);
    ASSERT_TRUE(page->sideCard()->isVisibleTo(page.get()));
    EXPECT_EQ(page->sidePanel()->props().line.id(), u"entry:work"_s);
    // The test relies on the order of the panel's buttons: the first one replaces the value, the
    // last one deletes.
    const QList<KitButton *> buttons = page->sidePanel()->buttons();
    ASSERT_EQ(buttons.size(), 2);
    buttons.first()->click();
    EXPECT_TRUE(page->replacing());
    // Closes the replace sheet before the delete button is pressed.
    sheetDones.last()();
    buttons.last()->click();
    ASSERT_TRUE(page->deletingEntry());
    EXPECT_EQ(page->deletingEntry()->id, u"work"_s);
    // The line gone (deleted elsewhere): the panel goes with it.
    list({}, {});
    EXPECT_FALSE(page->sideCard()->isVisibleTo(page.get()));
}

// With motion, the panel moves in from the trailing edge and fades in, the list giving way as
// it comes; it leaves the same way, and the list takes the whole width back.
TEST_F(CredentialsPageTest, ThePanelMovesInFromTheTrailingEdgeAndOutAgain)
{
    // The fixture pins motion off; this pin, made later, turns it on for this test, since without
    // it animating() would not become true.
    const KitMotion::Pin moving { true };
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s) });
    auto page = make();
    page->resize(1440, 700);
    page->show();
    QApplication::processEvents();
    AgentsPanelSlot *slot = page->sideSlot();
    // The width the card has while the panel is still away. The slot around it grows from 0 to
    // this width, so it is the end value for the checks below.
    const int full = page->sideCard()->width();
    EXPECT_FALSE(slot->isVisibleTo(page.get()));

    pageModel.setSelected(u"entry:work"_s);
    ASSERT_TRUE(slot->animating());
    QVariantAnimation *coming = slot->animation();
    // The animation is moved along by hand instead of waiting for the clock, so the half-way check
    // does not depend on how fast the test runs.
    coming->setCurrentTime(coming->duration() / 2);
    QApplication::processEvents();
    EXPECT_GT(slot->width(), 0);
    EXPECT_LT(slot->width(), full);
    coming->setCurrentTime(coming->duration());
    QApplication::processEvents();
    EXPECT_EQ(slot->width(), full);
    EXPECT_TRUE(page->sideCard()->isVisibleTo(page.get()));

    // A redraw with the line still chosen leaves the panel where it stands.
    list({ pageCredential(u"work"_s, u"Work again"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s) });
    // Only the credential's name changed, its id did not, so the selection still names a line and
    // nothing moves.
    EXPECT_FALSE(slot->animating());
    EXPECT_EQ(slot->width(), full);

    list({}, {});
    EXPECT_FALSE(page->sideCard()->isVisibleTo(page.get()));
    // The card counts as hidden at once, while the slot still has its width to give back; the slot
    // itself is hidden only when that reaches 0.
    ASSERT_TRUE(slot->animating());
    QVariantAnimation *going = slot->animation();
    going->setCurrentTime(going->duration());
    QApplication::processEvents();
    EXPECT_EQ(slot->width(), 0);
    EXPECT_FALSE(slot->isVisibleTo(page.get()));
}

// The side panel stands beside the list at every width: the list keeps the width left beside
// it, and a table wider than that keeps its columns and scrolls sideways.
TEST_F(CredentialsPageTest, BesideThePanelTheListKeepsTheWidthLeftAndItsTableScrollsSideways)
{
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s) }, { pageKey(u"WORK_KEY"_s) });
    auto page = make();
    // Selected before the page is first shown. Motion is pinned off, so the panel stands at full
    // width in the first layout.
    pageModel.setSelected(u"entry:work"_s);
    ASSERT_TRUE(page->sideCard()->isVisibleTo(page.get()));
    const struct
    {
        // Width of the whole page, not of the list: the panel's width is taken off it before the
        // table gets its share.
        int width;
        bool scrolls;
    } widths[] = { { 1440, false }, { 824, true }, { 768, true } };
    for (const auto &each : widths) {
        SCOPED_TRACE(each.width);
        page->resize(each.width, 700);
        page->show();
        QApplication::processEvents();
        const QWidget *table = page->table();
        ASSERT_TRUE(table->isVisibleTo(page.get()));
        // The page's own scroll area: the outermost one around the table.
        const QWidget *body = page->sideSlot()->parentWidget();
        // Mapped into the coordinates of body, the parent of the panel's slot, so that it can be
        // compared with the list's geometry.
        const QRect card(page->sideCard()->mapTo(body, QPoint(0, 0)), page->sideCard()->size());
        const QScrollArea *list = nullptr;
        const KitNarrowScroll *narrow = nullptr;
        // Walks up from the table as far as body. narrow keeps the first match, the innermost one,
        // while list is overwritten at each match and so ends as the outermost scroll area.
        for (const QWidget *up = table->parentWidget(); up && up != body; up = up->parentWidget()) {
            if (const auto *area = qobject_cast<const QScrollArea *>(up))
                list = area;
            if (!narrow)
                narrow = qobject_cast<const KitNarrowScroll *>(up);
        }
        ASSERT_NE(list, nullptr);
        ASSERT_NE(narrow, nullptr);
        // The list scrolls up and down only; sideways scrolling is the table's own.
        EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        // The list ends where the panel starts, and the panel stands whole at the trailing edge.
        EXPECT_LE(list->geometry().right(), card.left());
        // Nothing is lost or overlapped between the two: list and panel together fill the body
        // exactly.
        EXPECT_EQ(list->geometry().width(), body->width() - page->sideCard()->width());
        EXPECT_EQ(body->width(), each.width);
        EXPECT_EQ(card.right(), body->width() - 1);
        EXPECT_EQ(narrow->scrolls(), each.scrolls);
        // 770 is the table's least width. Above it the table is as wide as its scroll view, below
        // it the table stays at 770 and the view scrolls.
        EXPECT_EQ(table->width(), std::max(narrow->width(), 770));
    }
}

// The page as a 1,440-point window gives it, a 1,024-point one with the sidebar open, an
// 824-point one with the sidebar closed and open: from 770 points the table stretches to the
// list; narrower, it keeps 770 with every column and scrolls sideways, its head with its rows,
// until every row's "•••" is in view.
TEST_F(CredentialsPageTest, ANarrowListScrollsTheTableSidewaysWithEveryColumn)
{
    // No line is selected here, so the list has the whole page width and only its own margins are
    // taken off.
    start();
    list({ pageCredential(u"work"_s, u"Work"_s, u"WORK_KEY"_s), pageCredential(u"spare"_s, u"Spare"_s, u"SPARE"_s) },
        { pageKey(u"WORK_KEY"_s), pageKey(u"SPARE"_s) });
    auto page = make();
    const struct
    {
        // The widths lie on both sides of the limit. 834 still fits a 770-point table and 824 no
        // longer does, so the two side margins together must come to between 55 and 64 points.
        int width;
        bool scrolls;
    } widths[] = { { 1208, false }, { 834, false }, { 824, true }, { 792, true }, { 592, true } };
    for (const auto &each : widths) {
        SCOPED_TRACE(each.width);
        page->resize(each.width, 700);
        page->show();
        QApplication::processEvents();
        QWidget *table = page->table();
        ASSERT_TRUE(table->isVisibleTo(page.get()));
        const KitNarrowScroll *narrow = nullptr;
        // The loop stops at the first KitNarrowScroll above the table.
        for (const QWidget *up = table->parentWidget(); up && !narrow; up = up->parentWidget())
            narrow = qobject_cast<const KitNarrowScroll *>(up);
        ASSERT_NE(narrow, nullptr);
        const int listWidth = each.width - CredentialsPage::listMargins.left() - CredentialsPage::listMargins.right();
        EXPECT_EQ(narrow->width(), listWidth);
        EXPECT_EQ(narrow->scrolls(), each.scrolls);
        EXPECT_EQ(table->width(), std::max(listWidth, 770));
        const QList<CredentialRowView *> rows = table->findChildren<CredentialRowView *>();
        ASSERT_EQ(rows.size(), 2);
        for (const CredentialRowView *row : rows) {
            EXPECT_EQ(row->width(), table->width());
            EXPECT_TRUE(row->kindLabel()->isVisibleTo(row));
            EXPECT_TRUE(row->keptLabel()->isVisibleTo(row));
            // The columns keep their fixed widths of 88 and 150, less the trailing space, at every
            // page width. Narrowing the page must not shrink or hide them.
            EXPECT_EQ(row->kindLabel()->width(), 88 - CredentialRowView::monoTrailing);
            EXPECT_EQ(row->keptLabel()->width(), 150 - CredentialRowView::monoTrailing);
        }
        // The head is part of what scrolls: it lies across the table's whole width.
        const QList<CredentialHead *> heads = table->findChildren<CredentialHead *>();
        // One head, found inside the table. Were it outside, it would stay put while the rows
        // moved sideways.
        ASSERT_EQ(heads.size(), 1);
        EXPECT_EQ(heads.first()->width(), table->width());

        // Scrolled to its end, the rows' "•••" come into the list.
        QScrollBar *sideways = narrow->scrollArea()->horizontalScrollBar();
        // The scroll range is the part of the table that does not fit. A list 600 wide would give
        // 770 - 600 = 170, and one of 770 or more gives 0.
        EXPECT_EQ(sideways->maximum(), each.scrolls ? 770 - listWidth : 0);
        sideways->setValue(sideways->maximum());
        QApplication::processEvents();
        // The visible part of the list and each menu button are both mapped to the page, so
        // contains() compares them in the same coordinates after scrolling.
        const QRect shown(narrow->mapTo(page.get(), QPoint(0, 0)), narrow->size());
        for (const CredentialRowView *row : rows) {
            const QRect menu(row->menuButton()->mapTo(page.get(), QPoint(0, 0)), row->menuButton()->size());
            EXPECT_TRUE(shown.contains(menu)) << menu.right() << " past " << shown.right();
        }
        // Back to the start, so that the next width does not begin with a scrolled table.
        sideways->setValue(0);
    }
}

// A line with long names asks for a wider panel than its fixed width: the panel still stands
// at the page's trailing edge. A single click on a row opens it, and clicking the row again
// keeps it open; the panel shows while the selection names a line, so neither Escape nor a
// press elsewhere on the page puts it away.
TEST_F(CredentialsPageTest, ARowsClickOpensThePanelAtTheTrailingEdgeAndItStaysWhileItsLineIsSelected)
{
    start();
    // The long key and the long name make the panel's size hint wider than the panel; the ASSERT
    // on sizeHint() below makes sure that this remains so.
    const QString longKey = u"TEAM_DEPLOYMENT_SERVICE_ACCOUNT_KEY_FOR_THE_STAGING_AND_PRODUCTION_CLUSTERS"_s;
    list({ pageCredential(u"work"_s, u"Team key used by the deployment service of every cluster"_s, longKey) },
        { pageKey(longKey) });
    auto page = make();
    page->resize(1440, 800);
    page->show();
    QApplication::processEvents();
    const QList<CredentialRowView *> rows = page->table()->findChildren<CredentialRowView *>();
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    EXPECT_TRUE(rows.first()->props().on);
    ASSERT_TRUE(page->sideCard()->isVisibleTo(page.get()));
    ASSERT_GT(page->sideCard()->sizeHint().width(), page->sideCard()->width()) << "the fixture must ask for more";
    const QWidget *body = page->sideSlot()->parentWidget();
    const QRect panel(page->sideCard()->mapTo(body, QPoint(0, 0)), page->sideCard()->size());
    EXPECT_EQ(panel.right(), body->width() - 1);
    // The left edge follows from the card's actual width, so the longer text has neither widened
    // the panel nor pushed it past the page's edge.
    EXPECT_EQ(panel.left(), body->width() - page->sideCard()->width());

    // The row again, and a double click: it stays selected and its panel stays open, the
    // press included.
    QTest::mousePress(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    // Checked between press and release, because a press that deselected the line, followed by a
    // release that selected it again, would pass a check made only at the end.
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    QTest::mouseRelease(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    EXPECT_TRUE(page->sideCard()->isVisibleTo(page.get()));
    QTest::mouseDClick(rows.first(), Qt::LeftButton, {}, rows.first()->rect().center());
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    EXPECT_TRUE(page->sideCard()->isVisibleTo(page.get()));

    // Escape.
    page->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(page.get(), Qt::Key_Escape);
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    EXPECT_TRUE(page->sideCard()->isVisibleTo(page.get()));

    // A press inside the panel, and one on the list's empty room, keep it.
    QTest::mouseClick(page->sideCard(), Qt::LeftButton, {}, page->sideCard()->rect().center());
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    QScrollArea *list = nullptr;
    // No break after a match, so list ends as the outermost scroll area, the page's own and not
    // the table's sideways one.
    for (QWidget *up = page->table()->parentWidget(); up && up != body; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            list = area;
    }
    ASSERT_NE(list, nullptr);
    QWidget *room = list->widget();
    // Four points above the bottom of the scrolled content, half-way across. The ASSERT below
    // confirms that no child widget lies there to take the press.
    const QPoint below(room->width() / 2, room->height() - 4);
    ASSERT_EQ(room->childAt(below), nullptr) << "the press must land on the list's empty room";
    QTest::mouseClick(room, Qt::LeftButton, {}, below);
    EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
    EXPECT_TRUE(page->sideCard()->isVisibleTo(page.get()));

    // A card, too, opens its line with one click and keeps it open with the next.
    page->setViewLayout(LibraryViews::Layout::cards);
    QApplication::processEvents();
    QWidget *card = page->card(u"entry:work"_s);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisibleTo(page.get()));
    // The first pass clicks the card after the switch of layout, the second clicks it again while
    // it is already chosen; neither may close the panel.
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 3, card->height() / 3));
        QApplication::processEvents();
        EXPECT_EQ(pageModel.selected(), u"entry:work"_s);
        EXPECT_TRUE(page->sideCard()->isVisibleTo(page.get()));
    }
}

// list() is not called, so there are no lines. The notices stay, while the search tools and the
// controls at the end of the head go.
TEST_F(CredentialsPageTest, WithNothingToListTheEmptyPageShowsUnderTheNotices)
{
    start();
    auto page = make();
    EXPECT_TRUE(page->emptyPage()->isVisibleTo(page.get()));
    EXPECT_TRUE(page->connectPanel()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->tools()->isVisibleTo(page.get()));
    QApplication::processEvents();
    EXPECT_TRUE(page->head()->trailingSlot()->findChildren<QWidget *>().isEmpty());
    // The empty page's main button leads to the same add form as add() does.
    page->emptyPage()->panel()->primaryButton()->click();
    EXPECT_TRUE(pageModel.creating());
    EXPECT_TRUE(page->addForm());
}

// ---- Renders ---------------------------------------------------------------------------------

class CredentialsPageRenderTest : public CredentialsPageTest
{
protected:
    // Saves four pictures for each call, two appearances at two widths, under names such as
    // credentials-table-light-720. The page is left shown at the last size, so callers can check
    // isVisible() afterwards.
    void render(const QString &name, CredentialsPage &page)
    {
        // The application's own faces, as it registers them at start.
        WorkspaceFont::registerUnbundled();
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            for (const int width : { 720, 1240 }) {
                // Both pins last for one pass of the loop, so each picture is laid out and grabbed
                // under its own appearance.
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                // Lets show() go through the normal layout and visibility steps without putting a
                // window on the screen.
                page.setAttribute(Qt::WA_DontShowOnScreen);
                page.resize(width, 900);
                page.show();
                QApplication::processEvents();
                // Carries out any layout still pending, so that the grab does not catch widgets at
                // outdated places.
                page.layout()->activate();
                const QImage image = RenderSheet::grab(page, 1);
                EXPECT_FALSE(image.isNull());
                RenderSheet::save(image,
                    u"credentials-%1-%2-%3"_s.arg(name, appearance == Appearance::light ? u"light"_s : u"dark"_s)
                        .arg(width));
            }
        }
    }

    // Brings many states into one picture: work has its value in the vault, gone names a key that
    // is not listed, local has its value in the keyring and is offered for adoption, STRAY is used
    // by nothing, and GitHub is connected with both of its buttons.
    void fill()
    {
        list({ pageCredential(u"work"_s, u"Work key"_s, u"WORK_KEY"_s),
                 pageCredential(u"gone"_s, u"Old token"_s, u"MISSING"_s),
                 pageCredential(u"local"_s, u"Local"_s, std::nullopt, u"kc-1"_s) },
            { pageKey(u"WORK_KEY"_s), pageKey(u"STRAY"_s) });
        thisMac.setLocalItems({ pageItem(u"kc-1"_s, u"local"_s, u"Local"_s) });
        thisMac.setAdoptOffered(true);
        PlatformModel::Context(*model).setGithub(
            PlatformGitHubStatus(true, u"octo"_s, QUrl(u"https://github.com/settings/installations/1"_s)));
        pageModel.setExports(true);
    }
};

TEST_F(CredentialsPageRenderTest, Table)
{
    start(true);
    fill();
    auto page = make();
    // With a line selected, the side panel is part of the pictures too.
    pageModel.setSelected(u"entry:work"_s);
    render(u"table"_s, *page);
    EXPECT_TRUE(page->table()->isVisible());
}

TEST_F(CredentialsPageRenderTest, Cards)
{
    start(true);
    fill();
    // Stored before the page is made, which is what makes it start with cards.
    layouts->set(u"credentialsLayout"_s, JSONValue(u"cards"_s));
    auto page = make();
    render(u"cards"_s, *page);
    EXPECT_TRUE(page->cards()->isVisible());
}

// fill() is left out, so there is nothing to list and the empty page is what gets drawn.
TEST_F(CredentialsPageRenderTest, Empty)
{
    start(true);
    auto page = make();
    render(u"empty"_s, *page);
    EXPECT_TRUE(page->emptyPage()->isVisible());
}

} // namespace
namespace {

// Taller than the page: the page scrolls and the table keeps the height its rows need.
TEST_F(CredentialsPageRenderTest, TheTableKeepsItsRowsWhenThePageIsShort)
{
    // The page is 600 points high, less than its filled content needs. The table must not be
    // squeezed to fit, or its last rows would be cut off.
    start(true);
    fill();
    auto page = make();
    pageModel.setSelected(u"entry:work"_s);
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->resize(1240, 600);
    page->show();
    QApplication::processEvents();
    EXPECT_TRUE(page->sideCard()->isVisible());
    EXPECT_GE(page->table()->height(), page->table()->sizeHint().height());
    // A row added later grows the table too.
    list({ pageCredential(u"work"_s, u"Work key"_s, u"WORK_KEY"_s), pageCredential(u"b"_s, u"Beta"_s, u"B_KEY"_s),
             pageCredential(u"c"_s, u"Gamma"_s, u"C_KEY"_s) },
        { pageKey(u"WORK_KEY"_s), pageKey(u"B_KEY"_s), pageKey(u"C_KEY"_s) });
    QApplication::processEvents();
    // The page was not resized in between. The new rows alone raise the size hint, and the table
    // has to follow it.
    EXPECT_GE(page->table()->height(), page->table()->sizeHint().height());
    // The lists were replaced whole, so what counts is the new set: three credentials, each taking
    // its own key, with no unused value left to add a fourth row.
    EXPECT_EQ(page->rowOrder().size(), 3);
}

} // namespace
