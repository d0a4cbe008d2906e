/*
 * Drives the TokenSignIn form through its own buttons and editor against the platform model and
 * fake key store the fixture supplies. A form starts closed. Its open button reveals the field,
 * and Save sends the text off and then either closes the form or leaves it open with a failure
 * banner. A save only finishes while the event loop runs, so tests click, check the immediate
 * state, spin until saving() is false and then read the outcome from the form, the stored keys and
 * the count of requests. The last test skips that path and forces each state directly, for
 * pictures.
 */
#include "Shell/Marketplace/Connections/TokenSignIn.h"

#include "Cloud/CloudFailure.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitWrapText.h"
#include "Support/JSONValue.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/LogCapture.h"
#include "Support/RenderSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

constexpr const char *kTokenLinear = R"({"schema":1,"id":"linear","title":"Linear",
    "source":{"kind":"own"},"run":{"kind":"remote","url":"https://mcp.linear.app/mcp",
    "transport":"streamable-http"},"inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";

// Both the parsed object and the PlatformMcp made from it are dereferenced unchecked, so `json`
// must be a JSON object that PlatformMcp::fromJSON accepts.
PlatformMcp tokenConnection(const char *json = kTokenLinear)
{
    return *PlatformMcp::fromJSON(*JSONValue::fromJSON(QByteArray(json)).object());
}

class TokenSignInTest : public PlatformAreaFixture
{
protected:
    TokenSignInTest()
    {
        // The fake holds the same document that tokenConnection() parses by default, so the PUT a
        // save sends for "linear" concerns a server the fake knows.
        skills.putMcp(jsonObject(kTokenLinear), 4);
        shown();
    }

    std::unique_ptr<TokenSignIn> entry(bool optionalKey, PlatformMcp server = tokenConnection())
    {
        // The form is given model.get(), a plain pointer into the fixture, so a form must be gone
        // before the fixture is. Holding it in a test's local unique_ptr ensures that.
        return std::make_unique<TokenSignIn>(
            TokenSignIn::Props { .server = std::move(server), .platform = model.get(), .optionalKey = optionalKey });
    }

    // Sends one key event per character to the inner editor, so Save's enabled state is reached
    // the way typing reaches it. A second call adds to the text already there.
    static void type(TokenSignIn &entry, const QString &text) { QTest::keyClicks(entry.field()->editor(), text); }

    void waitForTheSave(TokenSignIn &entry)
    {
        // ASSERT_TRUE needs a function returning void, and on a timeout it leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(spinFor([&entry] { return !entry.saving(); }));
    }
};

// Asks isHidden() and not isVisible(): the tests never show the form itself, and a child of an
// unshown window is not visible whatever its own state. A null widget counts as not showing, which
// covers parts the form may not have, such as hint().
bool tokenEntryShows(const QWidget *widget)
{
    return widget && !widget->isHidden();
}

} // namespace

TEST_F(TokenSignInTest, EachFormOpensItsOwnWay)
{
    struct Case
    {
        const char *label;
        bool optionalKey;
        QString open;
        QString placeholder;
        QString save;
        bool reason;
    };
    // One row per form. The last value says whether the form explains that sign-in isn't
    // available, which only the token form does.
    const Case cases[] = {
        { "token", false, u"Use a token"_s, u"Paste the token"_s, u"Save token"_s, true },
        { "optional key", true, u"Add a key (optional)"_s, u"Paste the key"_s, u"Save key"_s, false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        const std::unique_ptr<TokenSignIn> form = entry(item.optionalKey);
        EXPECT_EQ(form->objectName(), u"token-entry"_s);
        // The explanation is found by its exact words among all wrapped texts in the form. Once
        // one matches, `explains` stays true.
        bool explains = false;
        for (const KitWrapText *text : form->findChildren<KitWrapText *>())
            explains = explains
                || text->text()
                    == u"Sign-in isn\u2019t available for this server. If it takes a token, add it as a key instead."_s;
        EXPECT_EQ(explains, item.reason);
        EXPECT_FALSE(form->typing());
        EXPECT_EQ(form->openButton()->props().title, item.open);
        EXPECT_EQ(form->openButton()->props().glyph, KitGlyph::credentials);
        EXPECT_FALSE(tokenEntryShows(form->field()));
        // For this server the hint does not exist at all, which is stricter than being hidden.
        EXPECT_EQ(form->hint(), nullptr);

        form->openButton()->click();
        EXPECT_TRUE(form->typing());
        EXPECT_FALSE(tokenEntryShows(form->openButton()));
        // Fatal, because the lines below dereference field().
        ASSERT_TRUE(tokenEntryShows(form->field()));
        EXPECT_EQ(form->field()->editor()->placeholderText(), item.placeholder);
        EXPECT_TRUE(form->field()->props().secure);
        EXPECT_TRUE(form->field()->props().mono);
        EXPECT_EQ(form->field()->editor()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->saveButton()->props().title, item.save);
        EXPECT_FALSE(form->saveButton()->isEnabled());
        EXPECT_EQ(form->cancelButton()->props().title, u"Cancel"_s);
        EXPECT_FALSE(tokenEntryShows(form->banner()));
    }
}

TEST_F(TokenSignInTest, GitHubsHintShowsBeforeAndAfterOpening)
{
    PlatformMcp github = tokenConnection();
    // Only the id and title change, and the address stays the one in kTokenLinear. The hint
    // therefore depends on who the server says it is, not on where it runs.
    github.id = u"github"_s;
    github.title = u"GitHub"_s;
    const std::unique_ptr<TokenSignIn> form = entry(false, github);
    ASSERT_TRUE(tokenEntryShows(form->hint()));
    EXPECT_EQ(form->hint()->text(), u"A GitHub personal access token works here."_s);
    form->openButton()->click();
    ASSERT_TRUE(tokenEntryShows(form->hint()));
    EXPECT_EQ(form->hint()->text(), u"A GitHub personal access token works here."_s);
}

TEST_F(TokenSignInTest, SaveWaitsForSomethingBesideSpacesAndTabs)
{
    struct Case
    {
        QString token;
        bool saves;
    };
    // Only spaces and tabs are discounted, so this is narrower than trimming all white space: " \t
    // " leaves nothing and is refused, while a lone newline still counts as something and is
    // accepted.
    const Case cases[] = {
        { QString(), false },
        { u"   "_s, false },
        { u" \t "_s, false },
        { u"\n"_s, true },
        { u" tok "_s, true },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.token.toStdString());
        EXPECT_EQ(TokenSignIn::canSave(item.token), item.saves);
    }

    const std::unique_ptr<TokenSignIn> form = entry(false);
    form->openButton()->click();
    // The same rule seen through the live button: blanks leave it disabled, and one "x" after them
    // is enough to enable it.
    type(*form, u"  \t"_s);
    EXPECT_FALSE(form->saveButton()->isEnabled());
    type(*form, u"x"_s);
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

TEST_F(TokenSignInTest, ASavedTokenBecomesTheConnectionsHeaderAndLeavesTheEntry)
{
    const std::unique_ptr<TokenSignIn> form = entry(false);
    form->openButton()->click();
    type(*form, u"tok-123"_s);
    form->saveButton()->click();

    // At once, before any answer.
    EXPECT_TRUE(form->saving());
    EXPECT_EQ(form->saveButton()->props().title, u"Saving\u2026"_s);
    EXPECT_FALSE(form->saveButton()->isEnabled());
    // The button is already disabled here, and click() on a disabled button does nothing, so no
    // second request can start.
    form->saveButton()->click();

    waitForTheSave(*form);
    EXPECT_EQ(form->failure(), std::nullopt);
    EXPECT_FALSE(form->typing());
    EXPECT_FALSE(form->holdsToken());
    EXPECT_TRUE(form->field()->editor()->text().isEmpty());
    EXPECT_TRUE(tokenEntryShows(form->openButton()));
    // The key's name carries the server's id in capitals, and the stored value is the typed text
    // with "Bearer " in front: "tok-123" becomes "Bearer tok-123".
    EXPECT_EQ(keys.key(u"MCP_LINEAR_AUTHORIZATION"_s)->value, "Bearer tok-123");
    // One save, though Save was pressed twice.
    EXPECT_EQ(sentCount(u"PUT /v1/platform/mcps/linear"_s), 1);
    EXPECT_EQ(form->saveButton()->props().title, u"Save token"_s);
}

TEST_F(TokenSignInTest, AFailedSaveKeepsTheTokenAndCancelKeepsTheBanner)
{
    // Must exist before the form does, so that lines logged at any level while typing, saving,
    // failing and cancelling are all caught.
    const LogCapture capture({}, LogCapture::everyLevel);
    // Makes the key store refuse to create the key, so the save fails with 409 and the code
    // key_busy.
    keys.force(FakeKeysArea::Route::create, FakeResponse::error(409, u"key_busy"_s));
    const std::unique_ptr<TokenSignIn> form = entry(false);
    form->openButton()->click();
    type(*form, u"hush-token-9"_s);
    form->saveButton()->click();
    waitForTheSave(*form);

    // Built from the same code as the forced answer, so the test follows the shared wording and
    // doesn't repeat it.
    const QString sentence = CloudFailure(u"key_busy"_s, std::nullopt).userText();
    EXPECT_EQ(form->failure(), sentence);
    ASSERT_TRUE(tokenEntryShows(form->banner()));
    EXPECT_EQ(form->banner()->props().text, sentence);
    EXPECT_EQ(form->banner()->props().tone, KitTone::bad);
    EXPECT_TRUE(form->typing());
    EXPECT_EQ(form->field()->editor()->text(), u"hush-token-9"_s);
    EXPECT_TRUE(form->saveButton()->isEnabled());

    // Cancel closes the form and drops the token, but the reason for the failure stays readable
    // above the closed entry.
    form->cancelButton()->click();
    EXPECT_FALSE(form->typing());
    EXPECT_FALSE(form->holdsToken());
    EXPECT_TRUE(tokenEntryShows(form->banner()));
    // Opened again, the field is empty.
    form->openButton()->click();
    EXPECT_TRUE(form->field()->editor()->text().isEmpty());

    // Looks for the start of the token and not the whole of it, so a log line that shortened the
    // token would fail too.
    for (const QString &line : capture.tagged())
        EXPECT_FALSE(line.contains(u"hush-token"_s)) << line.toStdString();
}

TEST_F(TokenSignInTest, RendersEveryState)
{
    PlatformMcp github = tokenConnection();
    github.id = u"github"_s;
    github.title = u"GitHub"_s;
    const QString failure = CloudFailure(u"key_busy"_s, std::nullopt).userText();
    for (const int width : { 280, 460 }) {
        RenderSheet sheet(u"token-sign-in-%1"_s.arg(width), 2);
        // Takes the server by value because it is moved into the form. `github` is copied for each
        // cell and can be used again.
        const auto add = [&](const QString &caption, bool optionalKey, PlatformMcp server, bool typing,
                             const QString &token, std::optional<QString> failed, bool saving = false) {
            auto *form
                = new TokenSignIn({ .server = std::move(server), .platform = model.get(), .optionalKey = optionalKey });
            // Sets the state directly, so the saving and failed cells need no typing, request or
            // waiting and look the same on every run.
            form->forceState(typing, token, std::move(failed), saving);
            form->setFixedWidth(width);
            sheet.add(caption, form);
        };
        add(u"token, closed"_s, false, tokenConnection(), false, {}, std::nullopt);
        add(u"token, open"_s, false, tokenConnection(), true, {}, std::nullopt);
        add(u"token, typed"_s, false, tokenConnection(), true, u"lin_api_0123456789"_s, std::nullopt);
        add(u"token, saving"_s, false, tokenConnection(), true, u"lin_api_0123456789"_s, std::nullopt, true);
        add(u"token, failed"_s, false, tokenConnection(), true, u"lin_api_0123456789"_s, failure);
        add(u"GitHub, closed"_s, false, github, false, {}, std::nullopt);
        add(u"optional key, closed"_s, true, tokenConnection(), false, {}, std::nullopt);
        add(u"optional key, open"_s, true, github, true, u"ghp_secret"_s, std::nullopt);
        const QImage light = sheet.renderChecked();
        EXPECT_TRUE(showsText(sheet.page(), failure));
        // Cells are looked up by caption, so these strings must match the ones given to add()
        // exactly. The pairs prove that opening and saving each change the picture.
        sheet.expectCellsDiffer(light, u"token, closed"_s, u"token, open"_s);
        sheet.expectCellsDiffer(light, u"token, typed"_s, u"token, saving"_s);
    }
}
