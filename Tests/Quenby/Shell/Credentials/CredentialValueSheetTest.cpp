/*
 * Follows the two value sheets from typing or choosing a file, through saving, to the done
 * callback. Replacing a value goes to the fake cloud's key area, while saving again writes to the
 * keyring through a fake daemon. Both share one life: save takes the value out of the sheet, the
 * sheet counts as working until the answer arrives, success calls done, and a failure leaves it
 * open with a sentence. Requests finish asynchronously, so tests wait for a condition before
 * checking, and hold a request back to look at the moment in between.
 */
#include "Shell/Credentials/ReplaceValueSheet.h"
#include "Shell/Credentials/SaveAgainSheet.h"

#include "Agentd/AgentdCredentialsClient.h"
#include "Agentd/AgentdPeer.h"
#include "Cloud/CloudFailure.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFormSheet.h"
#include "Shell/Kit/KitFieldNote.h"

#include "Fakes/Agentd/FakeAgentd.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/ScriptedFilePicker.h"
#include "Support/TempDir.h"
#include "Support/WidgetProbe.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// The same id appears in the credential, in the daemon's item and in the library entry; the
// keyring test depends on the three agreeing.
const QString kSheetItem = u"kc-00000000000000bb"_s;

// A credential "github-work" with its value in the vault under GITHUB_TOKEN, one "codex-login"
// kept as a sign-in file in the vault, and one "local-key" kept only in the keyring.
class CredentialValueSheetTest : public PlatformAreaFixture
{
protected:
    // The keys are stored before shown() runs, so whatever it loads finds them already there.
    CredentialValueSheetTest()
    {
        keys.putKey(u"GITHUB_TOKEN"_s, FakeKeysArea::Stored { "old", false, 1 });
        keys.putKey(u"CODEX_FILE"_s, FakeKeysArea::Stored { "{}", true, 1 });
        shown();
    }

    static PlatformCredential vaultCredential()
    {
        return PlatformCredential(u"github-work"_s, u"GitHub work"_s, std::nullopt, PlatformCredential::Kind::token,
            u"github"_s, u"GITHUB_TOKEN"_s);
    }

    // This credential has no name, so the sheet's title falls back to its id, codex-login.
    static PlatformCredential fileCredential()
    {
        return PlatformCredential(u"codex-login"_s, std::nullopt, std::nullopt, PlatformCredential::Kind::loginFile,
            u"openai"_s, u"CODEX_FILE"_s);
    }

    // No vault key is given, only a keyring item. That makes it right for saving again and a case
    // to refuse for replacing.
    static PlatformCredential keyringCredential()
    {
        return PlatformCredential(u"local-key"_s, u"Local key"_s, std::nullopt, PlatformCredential::Kind::token,
            u"github"_s, std::nullopt, kSheetItem);
    }

    // The picker is shared, not copied, so answers set after a sheet was built still reach it. The
    // callback counts calls, which lets a test tell one close from two.
    CredentialValueSheet::Props props(PlatformCredential credential)
    {
        return { .platform = model.get(), .credential = std::move(credential), .files = picker, .done = [this] { ++dones; } };
    }

    // QLineEdit::setText does not emit textEdited, so the signal is raised by hand to make the
    // sheet see the text as typed by a user.
    static void type(CredentialValueSheet &sheet, const QString &text)
    {
        sheet.valueField()->editor()->setText(text);
        sheet.valueField()->editor()->textEdited(text);
    }

    QString write(const QString &name, qint64 size)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        return path;
    }

    std::shared_ptr<ScriptedFilePicker> picker = std::make_shared<ScriptedFilePicker>();
    TempDir folder;
    int dones = 0;
};

TEST_F(CredentialValueSheetTest, AReplacedValueLeavesTheFieldBeforeTheRequestAndClosesTheSheet)
{
    ReplaceValueSheet sheet(props(vaultCredential()));
    layOut(sheet, 440);
    EXPECT_EQ(sheet.sheet()->props().title, u"Replace the value of GitHub work"_s);
    EXPECT_TRUE(sheet.sheet()->primaryButton()->isEnabled() == false);
    // Spaces are a value, sent as typed.
    type(sheet, u"  ghp new  "_s);
    EXPECT_TRUE(sheet.valid());
    EXPECT_TRUE(sheet.valueField()->props().secure);

    // The hold must be in place before the save. It keeps the request unanswered, so the sheet can
    // be examined while the save is still running.
    const auto hold = fake.hold("PUT", u"/v1/cloud/keys/GITHUB_TOKEN"_s);
    sheet.save();
    // Once the fake counts one waiting request, the value has been sent, and the checks below show
    // that the sheet no longer holds it at that point.
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    EXPECT_TRUE(sheet.value().isEmpty());
    EXPECT_TRUE(sheet.valueField()->editor()->text().isEmpty());
    EXPECT_TRUE(sheet.working());
    EXPECT_EQ(sheet.sheet()->primaryButton()->props().title, u"Saving\u2026"_s);
    EXPECT_FALSE(sheet.sheet()->primaryButton()->isEnabled());
    // A second press while the first runs sends nothing more.
    sheet.save();
    hold->release();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    // The spaces on both sides must arrive unchanged, and the single PUT counted next shows that
    // the second save was dropped and not queued.
    EXPECT_EQ(keys.key(u"GITHUB_TOKEN"_s)->value, QByteArray("  ghp new  "));
    EXPECT_EQ(sentCount(u"PUT /v1/cloud/keys/GITHUB_TOKEN"_s), 1);
    EXPECT_FALSE(sheet.failure());
}

TEST_F(CredentialValueSheetTest, AFailedReplaceStaysOpenWithItsSentenceAndAnEmptyField)
{
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(403, u"forbidden"_s));
    ReplaceValueSheet sheet(props(vaultCredential()));
    layOut(sheet, 440);
    type(sheet, u"ghp-new"_s);
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return !sheet.working(); }));
    EXPECT_EQ(dones, 0);
    ASSERT_TRUE(sheet.failure());
    // The sheet's failure and the error on the field are the same sentence. The typed value is not
    // put back, so the sheet is not valid until something is entered again.
    EXPECT_EQ(sheet.valueField()->props().error, sheet.failure());
    EXPECT_TRUE(sheet.valueField()->editor()->text().isEmpty());
    EXPECT_FALSE(sheet.valid());
    EXPECT_EQ(keys.key(u"GITHUB_TOKEN"_s)->value, QByteArray("old"));

    // A credential with no vault value is refused before anything is sent.
    fake.clearRequests();
    ReplaceValueSheet local(props(keyringCredential()));
    layOut(local, 440);
    type(local, u"secret"_s);
    local.save();
    ASSERT_TRUE(spinFor([&] { return !local.working(); }));
    // The expected sentence is built from the failure code without any server answer, and the
    // empty request list confirms that the refusal happened before sending.
    EXPECT_EQ(local.failure(), CloudFailure(u"local_value_not_sent"_s, std::nullopt).userText());
    EXPECT_TRUE(sent().isEmpty()) << lines(sent());
}

TEST_F(CredentialValueSheetTest, ASaveThatEndsAfterACancelNeverClosesAgain)
{
    ReplaceValueSheet sheet(props(vaultCredential()));
    layOut(sheet, 440);
    type(sheet, u"ghp-late"_s);
    const auto hold = fake.hold("PUT", u"/v1/cloud/keys/GITHUB_TOKEN"_s);
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    // Cancelling reports done at once, although the request is still being held.
    sheet.cancel();
    EXPECT_EQ(dones, 1);
    hold->release();
    // The save has to end before the count is read again; checked earlier, it would still be 1
    // simply because the answer had not arrived.
    ASSERT_TRUE(spinFor([&] { return !sheet.working(); }));
    // The presenter may have opened another sheet since: the late success tells it nothing.
    EXPECT_EQ(dones, 1);
    // Cancelling closes the sheet but does not take back a request already sent, so the vault ends
    // up with the new value.
    EXPECT_EQ(keys.key(u"GITHUB_TOKEN"_s)->value, QByteArray("ghp-late"));

    // Cancel after typing empties the value before the presenter hears of it.
    ReplaceValueSheet typed(props(vaultCredential()));
    // Starts as a non-empty text, so the final check also fails if the callback never runs.
    QString seen = u"unset"_s;
    CredentialValueSheet::Props withCheck = props(vaultCredential());
    // The callback is needed to build the sheet it looks at, so it goes through a pointer that is
    // filled in afterwards and before anything can call it.
    CredentialValueSheet *observed = nullptr;
    withCheck.done = [&] { seen = observed->value(); };
    ReplaceValueSheet checked(std::move(withCheck));
    observed = &checked;
    type(checked, u"typed"_s);
    checked.cancel();
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(CredentialValueSheetTest, ASignInFileIsTakenUpToTheLimitAndAnyOtherChoiceClearsIt)
{
    ReplaceValueSheet sheet(props(fileCredential()));
    layOut(sheet, 440);
    EXPECT_EQ(sheet.sheet()->props().title, u"Replace the value of codex-login"_s);
    // A credential kept as a file gets a button to choose one in place of the text field, so
    // exactly one of the two exists.
    ASSERT_NE(sheet.fileButton(), nullptr);
    EXPECT_EQ(sheet.valueField(), nullptr);
    EXPECT_FALSE(sheet.valid());

    // The answers are used up in order, one for each choice: 65,536 bytes is accepted, 65,537 is
    // one too many and clears the first file, and 10 is accepted again.
    picker->answers = { write(u"auth.json"_s, 65'536), write(u"big.json"_s, 65'537), write(u"again.json"_s, 10) };
    sheet.chooseFile();
    ASSERT_TRUE(spinFor([&] { return sheet.fileChosen(); }));
    EXPECT_EQ(sheet.fileButton()->props().title, u"Chosen"_s);
    EXPECT_TRUE(sheet.valid());

    sheet.chooseFile();
    ASSERT_TRUE(spinFor([&] { return !sheet.fileChosen(); }));
    EXPECT_EQ(sheet.fileButton()->props().title, u"Choose the sign-in file"_s);
    EXPECT_FALSE(sheet.valid());

    sheet.chooseFile();
    ASSERT_TRUE(spinFor([&] { return sheet.fileChosen(); }));
    sheet.save();
    // Checked directly after save with no waiting, so the file's bytes must leave the sheet as the
    // save starts, just as a typed value does.
    EXPECT_FALSE(sheet.fileChosen());
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    EXPECT_EQ(keys.key(u"CODEX_FILE"_s)->value, QByteArray(10, 'x'));
    // The key must still be marked as a file afterwards; replacing the bytes must not turn it into
    // a plain value.
    EXPECT_TRUE(keys.key(u"CODEX_FILE"_s)->file);
}

// The file choice, its refusal and a value sheet's field all start at the sheet's one content
// edge: the button's ring band lies outside it.
TEST_F(CredentialValueSheetTest, TheFileChoiceAndItsRefusalLineUpWithAValueField)
{
    ReplaceValueSheet valueSheet(props(vaultCredential()));
    layOut(valueSheet, 440);
    // The refusal is forced so that the failure note has text and can be measured.
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(403, u"forbidden"_s));
    ReplaceValueSheet fileSheet(props(fileCredential()));
    layOut(fileSheet, 440);
    picker->answers = { write(u"auth.json"_s, 10) };
    fileSheet.chooseFile();
    ASSERT_TRUE(spinFor([&] { return fileSheet.fileChosen(); }));
    fileSheet.save();
    ASSERT_TRUE(spinFor([&] { return !fileSheet.working(); }));
    ASSERT_TRUE(fileSheet.failure());
    // The note appeared after the first layout, so the sheet is laid out again before positions
    // are compared.
    layOut(fileSheet, 440);
    ASSERT_TRUE(shownIn(fileSheet, fileSheet.fileFailure()));
    // The value sheet's field sets the reference edge. Both frames are measured within their own
    // sheet, so the numbers can be compared across the two.
    const int edge = frameIn(valueSheet, *valueSheet.valueField()).left();
    EXPECT_EQ(frameIn(fileSheet, *fileSheet.fileButton()).left(), edge);
    EXPECT_EQ(frameIn(fileSheet, *fileSheet.fileFailure()).left(), edge);
    EXPECT_TRUE(wholeAcrossIn(fileSheet, *fileSheet.fileButton()));
}

TEST_F(CredentialValueSheetTest, SavingAgainWritesTheKeyringAndAsksASignInWithoutAnAccount)
{
    // The item starts with the value "old" in base64, so finding "fresh" later can come only from
    // the save.
    const QJsonObject item { { u"item"_s, kSheetItem }, { u"entry"_s, u"local-key"_s }, { u"kind"_s, u"token"_s },
        { u"label"_s, u"Local key"_s }, { u"updatedAt"_s, qint64(1700000000000) }, { u"readable"_s, false },
        { u"base64"_s, QString::fromLatin1(QByteArray("old").toBase64()) } };
    FakeAgentd daemon(QJsonObject { { u"mode"_s, u"stateful"_s },
        { u"state"_s, QJsonObject { { u"credentials"_s, QJsonArray { item } } } } });
    ASSERT_TRUE(daemon.start());
    library.putCredential(QJsonObject { { u"id"_s, u"local-key"_s }, { u"name"_s, u"Local key"_s }, { u"kind"_s, u"token"_s },
                              { u"provider"_s, u"github"_s },
                              { u"local"_s, QJsonObject { { u"keychain"_s, QJsonObject { { u"item"_s, kSheetItem } } } } } },
        2);

    CredentialValueSheet::Props made = props(keyringCredential());
    // The client talks to the fake daemon's socket, and its peer rule is built from the fake's own
    // program so that this daemon is accepted.
    made.keychain = std::make_shared<AgentdCredentialsClient>(
        daemon.socketPath(), 10, AgentdPeer::Rule::requirement(FakeAgentd::program()));
    SaveAgainSheet sheet(made);
    layOut(sheet, 440);
    EXPECT_EQ(sheet.sheet()->props().title, u"Save again on this computer: Local key"_s);
    EXPECT_EQ(sheet.sheet()->props().primary, u"Save value"_s);
    type(sheet, u"fresh"_s);
    // Clears the earlier traffic, so the refresh checked after the save cannot be one that
    // happened before it.
    fake.clearRequests();
    sheet.save();
    ASSERT_TRUE(spinFor([&] { return dones == 1; }));
    // Stays empty when no entry has the expected id, so a lost item fails the comparison instead
    // of passing unnoticed.
    QByteArray kept;
    for (const QJsonValue &entry : daemon.state().value(u"credentials"_s).toArray())
        if (entry.toObject().value(u"item"_s).toString() == kSheetItem)
            kept = QByteArray::fromBase64(entry.toObject().value(u"base64"_s).toString().toLatin1());
    EXPECT_EQ(kept, QByteArray("fresh"));
    EXPECT_TRUE(refreshed()) << lines(sent());

    // Nobody signed in: the sheet asks for a sign-in and stays open.
    user.reset();
    SaveAgainSheet signedOut(props(keyringCredential()));
    type(signedOut, u"again"_s);
    signedOut.save();
    ASSERT_TRUE(spinFor([&] { return !signedOut.working(); }));
    EXPECT_EQ(signedOut.failure(), u"Sign in to Larkwell to use your agents."_s);
    // Still the one call from the first sheet: the refused save must not report that it is done.
    EXPECT_EQ(dones, 1);
}

TEST_F(CredentialValueSheetTest, RendersBothSheetsWithAFailureLightAndDark)
{
    RenderSheet render(u"credential-value-sheets"_s, 2);
    auto *replace = new ReplaceValueSheet(props(vaultCredential()));
    type(*replace, u"typed"_s);
    render.add(u"replace value"_s, replace);
    // The refusal stays in force from here on. The first sheet is only typed into and never saved,
    // so it is pictured without a failure.
    keys.force(FakeKeysArea::Route::replace, FakeResponse::error(403, u"forbidden"_s));
    auto *failedFile = new ReplaceValueSheet(props(fileCredential()));
    picker->answers = { write(u"auth.json"_s, 20) };
    failedFile->chooseFile();
    ASSERT_TRUE(spinFor([&] { return failedFile->fileChosen(); }));
    failedFile->save();
    // The sheet is added once its save has ended, so the picture shows the refusal and not the
    // working state.
    ASSERT_TRUE(spinFor([&] { return !failedFile->working(); }));
    render.add(u"replace sign-in file, refused"_s, failedFile);
    render.add(u"save again"_s, new SaveAgainSheet(props(keyringCredential())));
    auto *again = new SaveAgainSheet(props(keyringCredential()));
    // Signing out comes after the plain save-again sheet was built and before this save, so only
    // the last sheet shows the request to sign in.
    user.reset();
    type(*again, u"x"_s);
    again->save();
    ASSERT_TRUE(spinFor([&] { return !again->working(); }));
    render.add(u"save again, signed out"_s, again);
    EXPECT_FALSE(render.renderAll().isNull());
}

} // namespace
