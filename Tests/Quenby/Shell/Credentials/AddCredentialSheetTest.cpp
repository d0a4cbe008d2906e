/*
 * Fills in AddCredentialSheet through its own methods and follows a save to where it ends: the
 * fake platform's entries and vault, or a fake daemon for a value kept on this computer. props()
 * hands each sheet its collaborators, and the done callback adds the new id, or nullopt after a
 * cancel, to `dones`. A save runs on after save() returns, so the tests spin until `dones` fills
 * or working() turns false, and hold a request on the fake to look at the sheet halfway. The last
 * tests compare the fields' frames and render the sheet in both forms.
 */
#include "Shell/Credentials/AddCredentialSheet.h"

#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdPeer.h"
#include "Cloud/CloudFailure.h"
#include "Credentials/GitHubAccess.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFormSheet.h"
#include "Shell/Kit/KitAnchoredLayer.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitMenuList.h"
#include "Shell/Kit/KitSaveBar.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/ScriptedFilePicker.h"
#include "Support/WidgetProbe.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

class AddCredentialSheetTest : public PlatformAreaFixture
{
protected:
    AddCredentialSheetTest() { shown(); }

    // The platform is a bare pointer to the fixture's model, and done captures the fixture, so a
    // sheet must not outlive the test that made it. Tests change the returned props before
    // building a sheet when they need more than this.
    AddCredentialSheet::Props props(bool inPage = true)
    {
        return { .platform = model.get(),
            .files = picker,
            .opener = opener,
            .done = [this](std::optional<QString> id) { dones.append(id); },
            .inPage = inPage };
    }

    static QStringList titles(const KitMenuField &menu)
    {
        QStringList out;
        for (const KitMenuField::Option &option : menu.props().options)
            out.append(option.title);
        return out;
    }

    // Sets the value through the sheet, without key events, so no focus or shown window is needed.
    static void type(AddCredentialSheet &sheet, const QString &value) { sheet.setValue(value); }

    std::shared_ptr<ScriptedFilePicker> picker = std::make_shared<ScriptedFilePicker>();
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    // An entry without a value stands for a cancel, so an empty list and a list holding nullopt
    // mean different things.
    QList<std::optional<QString>> dones;
};

TEST_F(AddCredentialSheetTest, TheKindsAndTheValueFieldFollowTheProvider)
{
    AddCredentialSheet sheet(props());
    layOut(sheet, 900);
    EXPECT_EQ(titles(*sheet.kindMenu()), (QStringList { u"API key"_s, u"Sign-in token"_s, u"Sign-in file"_s, u"Token"_s }));
    EXPECT_EQ(sheet.form().kind, PlatformCredential::Kind::token);
    EXPECT_EQ(sheet.form().provider, u"other"_s);
    EXPECT_EQ(sheet.valueField()->props().label, u"Token"_s);
    EXPECT_EQ(sheet.valueField()->props().placeholder, u"Paste the value"_s);
    EXPECT_FALSE(shownIn(sheet, sheet.gitHubGroup()));
    // Not on a computer that keeps credentials: no choice, the value goes to the vault.
    EXPECT_FALSE(shownIn(sheet, sheet.whereGroup()));

    sheet.chooseProvider(u"anthropic"_s);
    EXPECT_EQ(sheet.form().kind, PlatformCredential::Kind::subscriptionToken);
    EXPECT_EQ(sheet.valueField()->props().label, u"Token"_s);
    EXPECT_EQ(sheet.valueField()->props().placeholder, u"The token from claude setup-token"_s);
    sheet.chooseProvider(u"openai"_s);
    EXPECT_EQ(sheet.form().kind, PlatformCredential::Kind::apiKey);
    EXPECT_EQ(sheet.valueField()->props().label, u"Value"_s);
    sheet.chooseProvider(u"other"_s);
    // The kind depends on what was chosen before: back at other it stays the API key that openai
    // set, not the token the sheet opened with.
    EXPECT_EQ(sheet.form().kind, PlatformCredential::Kind::apiKey);

    sheet.chooseProvider(GitHubAccess::provider());
    EXPECT_EQ(titles(*sheet.kindMenu()), QStringList { u"Token"_s });
    // GitHub leaves a single kind, so there is nothing to choose and the menu is disabled.
    EXPECT_TRUE(sheet.kindMenu()->props().disabled);
    EXPECT_TRUE(shownIn(sheet, sheet.gitHubGroup()));
    EXPECT_EQ(sheet.valueField()->props().placeholder, GitHubAccess::tokenPlaceholder());
    const QList<KitButton *> buttons = sheet.gitHubGroup()->findChildren<KitButton *>();
    ASSERT_EQ(buttons.size(), 1);
    buttons.first()->click();
    EXPECT_EQ(opener->opened(), QList<QUrl> { GitHubAccess::tokenPage() });

    // A file kind chooses a file in place of the value.
    sheet.chooseProvider(u"openai"_s);
    sheet.chooseKind(PlatformCredential::Kind::loginFile);
    EXPECT_TRUE(shownIn(sheet, sheet.fileGroup()));
    EXPECT_FALSE(shownIn(sheet, sheet.valueField()));
}

TEST_F(AddCredentialSheetTest, AVaultSaveSendsTheEntryWithAnEmptyFieldThenTheValueAndSelectsTheNewId)
{
    AddCredentialSheet sheet(props());
    layOut(sheet, 900);
    sheet.setName(u"   "_s);
    // The spaces around the value are deliberate: they are part of it and must reach the vault as
    // typed, unlike a name, where spaces alone count as nothing.
    type(sheet, u" ghp-secret "_s);
    // A name of spaces is no name in the page.
    EXPECT_FALSE(sheet.valid());
    EXPECT_EQ(sheet.saveBar()->note()->text(), u"Name and value are needed."_s);
    EXPECT_TRUE(shownIn(sheet, sheet.saveBar()->note()));
    sheet.setName(u"github-work"_s);
    EXPECT_TRUE(sheet.valid());
    EXPECT_FALSE(shownIn(sheet, sheet.saveBar()->note()));
    // The key field is left empty, so its placeholder is the name in use: the value is found in
    // the vault under OTHER_TOKEN further down.
    EXPECT_EQ(sheet.keyField()->props().placeholder, u"OTHER_TOKEN"_s);

    // Placed before save(), so the request for the entry stops at the fake and the sheet can be
    // looked at between its two steps.
    const auto hold = fake.hold("PUT", u"/v1/platform/credentials/github-work"_s);
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    // The value has left both the form and the editor while the first request is still waiting.
    // The save itself carries it on to the vault, as the stored bytes show.
    EXPECT_TRUE(sheet.form().value.isEmpty());
    EXPECT_TRUE(sheet.valueField()->editor()->text().isEmpty());
    EXPECT_EQ(sheet.saveBar()->saveButton()->props().title, u"Saving\u2026"_s);
    hold->release();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    EXPECT_EQ(dones, QList<std::optional<QString>> { u"github-work"_s });
    EXPECT_EQ(keys.key(u"OTHER_TOKEN"_s)->value, QByteArray(" ghp-secret "));
    ASSERT_TRUE(library.credential(u"github-work"_s));
    EXPECT_TRUE(refreshed());
}

TEST_F(AddCredentialSheetTest, AValueTheVaultRefusesLeavesTheFormForTheValueAlone)
{
    // Only the vault's route is refused. The request for the entry goes through, which leaves an
    // entry on the platform without its value.
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(403, u"forbidden"_s));
    AddCredentialSheet sheet(props(false));
    layOut(sheet, 460);
    // The sheet takes a credential without a name.
    type(sheet, u"first"_s);
    EXPECT_TRUE(sheet.valid());
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return !sheet.working(); }));
    ASSERT_TRUE(sheet.entrySaved());
    // With no name given, the id comes from the provider and the kind: other and token make
    // other-token.
    EXPECT_EQ(sheet.entrySaved()->id, u"other-token"_s);
    EXPECT_TRUE(sheet.failure());
    EXPECT_EQ(sheet.title(), u"Add the value for other-token"_s);
    EXPECT_EQ(sheet.primary(), u"Save value"_s);
    EXPECT_TRUE(sheet.kindMenu()->props().disabled);
    EXPECT_TRUE(sheet.providerMenu()->props().disabled);
    EXPECT_TRUE(sheet.keyField()->props().disabled);
    // The refused value is not put back, so it has to be entered again before the second save.
    EXPECT_TRUE(sheet.valueField()->editor()->text().isEmpty());
    // An entry without its value does not count as done, so the caller hears nothing until the
    // second save succeeds.
    EXPECT_TRUE(dones.isEmpty());
    // The entry the platform took is read back, so the page lists it while its value waits.
    EXPECT_TRUE(refreshed()) << lines(sent());
    EXPECT_TRUE(std::any_of(model->credentials().cbegin(), model->credentials().cend(),
        [](const PlatformCredential &listed) { return listed.id == u"other-token"_s; }));

    // Lifts the refusal, so the next save can reach the vault.
    keys.force(FakeKeysArea::Route::replace, std::nullopt);
    // The first save already sent a PUT for the entry; without clearing the list, the count of 0
    // at the end would be 1.
    fake.clearRequests();
    type(sheet, u"second"_s);
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    EXPECT_EQ(dones, QList<std::optional<QString>> { u"other-token"_s });
    EXPECT_EQ(keys.key(u"OTHER_TOKEN"_s)->value, QByteArray("second"));
    // Only the value went again.
    EXPECT_EQ(sentCount(u"PUT /v1/platform/credentials/other-token"_s), 0) << lines(sent());
}

TEST_F(AddCredentialSheetTest, OnlyThisComputerKeepsTheValueInTheKeyringAndNeedsItsService)
{
    FakeAgentd daemon(QJsonObject { { u"mode"_s, u"stateful"_s }, { u"state"_s, QJsonObject { { u"credentials"_s, QJsonArray {} } } } });
    ASSERT_TRUE(daemon.start());
    AddCredentialSheet::Props made = props();
    // This makes the choice of where to keep the value appear; with the plain props the group
    // stays hidden.
    made.onThisMac = true;
    made.keychain
        = std::make_shared<AgentdCredentialsClient>(daemon.socketPath(), 10, AgentdPeer::Rule::requirement(FakeAgentd::program()));
    AddCredentialSheet sheet(made);
    layOut(sheet, 900);
    EXPECT_TRUE(shownIn(sheet, sheet.whereGroup()));
    sheet.setLocal(true);
    // A value kept on this computer has no name in the vault, so that field goes away.
    EXPECT_FALSE(shownIn(sheet, sheet.keyField()));
    EXPECT_EQ(sheet.valueField()->props().hint, u"Kept in this computer\u2019s keyring. You won\u2019t see it again after you save."_s);
    sheet.setName(u"Local work"_s);
    type(sheet, u"kept-here"_s);
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    ASSERT_EQ(dones.size(), 1);
    ASSERT_TRUE(dones.first());
    // The id is read from what the sheet reported, not worked out here from the name.
    const auto stored = library.credential(*dones.first());
    ASSERT_TRUE(stored);
    // The entry itself still goes to the platform, but without a cloud member, and the vault holds
    // no names at the end. Only the daemon has the value.
    EXPECT_FALSE(stored->document.contains(u"cloud"_s));
    const QJsonArray items = daemon.state().value(u"credentials"_s).toArray();
    ASSERT_EQ(items.size(), 1);
    // The daemon's state holds the value as base64, so it is decoded before the comparison.
    EXPECT_EQ(QByteArray::fromBase64(items[0].toObject().value(u"base64"_s).toString().toLatin1()), QByteArray("kept-here"));
    EXPECT_TRUE(keys.names().isEmpty());

    // Without the keyring service nothing is stored.
    made.keychain.reset();
    // onThisMac is still true here, so the local choice can be made; with no keychain client the
    // save ends in a failure instead of an id.
    AddCredentialSheet without(made);
    without.setLocal(true);
    without.setName(u"Another"_s);
    type(without, u"x"_s);
    without.save();
    ASSERT_TRUE(spinFor([&] { return !without.working(); }));
    EXPECT_EQ(without.failure(), CloudFailure(u"local_value_not_sent"_s, std::nullopt).userText());
}

TEST_F(AddCredentialSheetTest, ASaveThatEndsAfterACancelLeavesTheNextFormAlone)
{
    AddCredentialSheet sheet(props());
    layOut(sheet, 900);
    sheet.setName(u"late"_s);
    type(sheet, u"v"_s);
    const auto hold = fake.hold("PUT", u"/v1/platform/credentials/late"_s);
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    sheet.cancel();
    // The cancel is reported at once, while the request is still held.
    EXPECT_EQ(dones, QList<std::optional<QString>> { std::nullopt });
    hold->release();
    ASSERT_TRUE(spinFor([&] { return !sheet.working(); }));
    // Still the single entry from the cancel: the save that ended later must not report its id as
    // well, or the caller would hear about one sheet twice.
    EXPECT_EQ(dones, QList<std::optional<QString>> { std::nullopt });
    // A cancel does not take back a request already on its way, so the entry exists on the
    // platform all the same.
    EXPECT_TRUE(library.credential(u"late"_s));

    // Nobody signed in.
    user.reset();
    AddCredentialSheet signedOut(props());
    signedOut.setName(u"n"_s);
    type(signedOut, u"v"_s);
    signedOut.save();
    ASSERT_TRUE(spinFor([&] { return !signedOut.working(); }));
    EXPECT_EQ(signedOut.failure(), u"Sign in to Larkwell to use your agents."_s);
    // The failure also shows as the error of the value field.
    EXPECT_EQ(signedOut.valueField()->props().error, signedOut.failure());
}

// The fields with a focus ring (the vault name, the value, the GitHub and file groups) line up
// with the menus above them, in the page and in the sheet: their ring's band lies outside their
// frame, and inside what holds them, so the ring is never cut.
TEST_F(AddCredentialSheetTest, EveryFieldLinesUpWithTheMenusAboveIt)
{
    for (const bool inPage : { true, false }) {
        SCOPED_TRACE(inPage ? "in the page" : "as a sheet");
        AddCredentialSheet sheet(props(inPage));
        layOut(sheet, inPage ? 900 : 460);
        // Both menu frames are measured once, before the provider changes, so the groups that
        // appear later are held to the menus' first position.
        const QRect kind = frameIn(sheet, *sheet.kindMenu());
        const QRect provider = frameIn(sheet, *sheet.providerMenu());
        // The asserts in here return from the lambda only, so a field that is not shown fails its
        // own check and the others still run.
        const auto linesUp = [&](const QWidget *field, const char *what) {
            SCOPED_TRACE(what);
            ASSERT_TRUE(shownIn(sheet, field));
            const QRect frame = frameIn(sheet, *field);
            EXPECT_EQ(frame.left(), kind.left());
            // The two menus share a row: a field below starts where the kind menu starts and ends
            // where the provider menu ends.
            EXPECT_EQ(frame.right(), provider.right());
            EXPECT_TRUE(wholeAcrossIn(sheet, *field));
        };
        linesUp(sheet.keyField(), "vault name");
        linesUp(sheet.valueField(), "value");
        // The GitHub group and the file group are not shown from the start, so the provider and
        // kind that bring each one up are chosen before it is measured.
        sheet.chooseProvider(GitHubAccess::provider());
        linesUp(sheet.gitHubGroup(), "GitHub");
        sheet.chooseProvider(u"openai"_s);
        sheet.chooseKind(PlatformCredential::Kind::loginFile);
        linesUp(sheet.fileGroup(), "sign-in file");
    }
}

TEST_F(AddCredentialSheetTest, RendersInThePageAndAsASheetLightAndDark)
{
    for (const int width : { 900, 560 }) {
        RenderSheet render(u"add-credential-page-%1"_s.arg(width));
        auto *page = new AddCredentialSheet(props());
        page->setFixedSize(width, 640);
        page->setName(u"github-work"_s);
        page->chooseProvider(GitHubAccess::provider());
        render.add(u"in the page, GitHub, %1 wide"_s.arg(width), page);
        EXPECT_FALSE(render.renderAll(width + 40).isNull());
    }
    RenderSheet sheets(u"add-credential-sheets"_s, 2);
    AddCredentialSheet::Props local = props(false);
    local.onThisMac = true;
    // Starts the sheet on the local choice through its props, where the tests above call setLocal
    // on a finished sheet.
    local.local = true;
    sheets.add(u"sheet, only this computer"_s, new AddCredentialSheet(local));
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(403, u"forbidden"_s));
    auto *held = new AddCredentialSheet(props(false));
    held->setName(u"claude-subscription"_s);
    held->chooseProvider(u"anthropic"_s);
    type(*held, u"x"_s);
    held->save();
    // The save has to end before the sheet is added, so that the picture shows the form asking for
    // the value alone.
    ASSERT_TRUE(spinFor([&] { return !held->working(); }));
    sheets.add(u"sheet, the value refused"_s, held);
    EXPECT_FALSE(sheets.renderAll().isNull());
}

} // namespace
