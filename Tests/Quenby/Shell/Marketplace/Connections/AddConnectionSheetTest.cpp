/*
 * Drives the sheet for adding a connection as a person would, by typing and clicking, against the
 * fixture's fake platform. What is typed goes into the sheet's draft, and the draft decides the
 * first problem shown, the button titles and whether Add works. Saving sends a PUT for each
 * secret's key and one for the connection, then reports the id through the done callback. Saves
 * are asynchronous, so the tests spin until a request waits or an answer arrives. Holds and
 * refusals have to be set on the fake before the save starts, and recorded requests cleared before
 * it when a test inspects them.
 */
#include "Shell/Marketplace/Connections/AddConnectionSheet.h"

#include "Cloud/CloudFailure.h"
#include "Library/LibraryWords.h"
#include "Library/McpDraft.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitSegmented.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RenderSheet.h"
#include "Support/RunTask.h"
#include "Support/WidgetProbe.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Adds to the platform fixture a sheet factory, typing helpers, filters over the recorded requests
// and a list of the sheet's answers.
class AddConnectionSheetTest : public PlatformAreaFixture
{
protected:
    AddConnectionSheetTest() { shown(); }

    AddConnectionSheet::Props props()
    {
        // The callback captures the fixture, not the sheet, so an answer that arrives after the
        // sheet is destroyed still has a live list to land in.
        return { .platform = model.get(), .done = [this](std::optional<QString> id) { dones.append(id); } };
    }

    std::unique_ptr<AddConnectionSheet> make()
    {
        auto sheet = std::make_unique<AddConnectionSheet>(props());
        layOut(*sheet, AddConnectionSheet::sheetWidth + 60);
        return sheet;
    }

    // Types into a field the way a person does: the old text selected and typed over.
    static void type(KitField *field, const QString &text)
    {
        // A failed assertion returns from this helper alone; the calling test carries on and fails
        // at its next check.
        ASSERT_TRUE(field);
        field->editor()->selectAll();
        // keyClicks with an empty string sends no key at all and would leave the selected old text
        // in place, so clearing needs a real Backspace.
        if (text.isEmpty())
            QTest::keyClick(field->editor(), Qt::Key_Backspace);
        else
            QTest::keyClicks(field->editor(), text);
    }

    static void choose(KitSegmented *control, qsizetype index)
    {
        ASSERT_TRUE(control);
        // Clicks the segment's button rather than setting an index, so the sheet reacts through
        // the same signals as for a person.
        control->button(index)->click();
    }

    static void typeIn(AddConnectionSheet &sheet, const QString &key, const QString &text)
    {
        type(sheet.field(key), text);
    }

    // The last input row's name and value, typed; `plain` switches it to Plain first.
    static void fillLastInput(AddConnectionSheet &sheet, const QString &name, const QString &value, bool plain = false)
    {
        // Input rows are named from 1, so the number of rows is also the last row's number. Click
        // the add button before calling this: with no rows it would look for a row 0.
        const qsizetype row = sheet.draft().inputs.size();
        type(sheet.field(u"input-name:"_s + QString::number(row)), name);
        if (plain) {
            const QList<KitSegmented *> switches = sheet.findChildren<KitSegmented *>();
            // The kind, the transport, then one per input row.
            choose(switches.at(1 + row), 1);
        }
        // The value field's key is made from the kind and the row's name, so it can be looked up
        // only once the name is typed: "header:" becomes "header:Authorization", and for a package
        // "env:" becomes "env:API_KEY".
        type(sheet.inputField(AddConnectionSheet::inputKey(sheet.draft().kind, name)), value);
    }

    // Keeps the PUTs in the order they were recorded and drops other methods, such as the reads
    // that refresh the library.
    [[nodiscard]] QList<RecordedRequest> puts(const QString &prefix) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &request : requestsTo(prefix)) {
            if (request.method == "PUT")
                out.append(request);
        }
        return out;
    }

    // Returns the "run" object of the one save for this id. With no save, or more than one, it
    // returns an empty object, so the caller's comparisons fail instead of reading the wrong
    // request.
    [[nodiscard]] QJsonObject savedRun(const QString &id) const
    {
        const QList<RecordedRequest> saved = puts(u"/v1/platform/mcps/"_s + id);
        if (saved.size() != 1)
            return {};
        return bodyOf(saved.first()).value(u"mcp"_s).toObject().value(u"run"_s).toObject();
    }

    // Every answer in order: no value for a cancel, the new id for a finished save. A cancelled
    // save can add both.
    QList<std::optional<QString>> dones;
    // Kept in the fixture because the request must stay pending after the function that started
    // the save has returned, while the sheet is painted.
    std::shared_ptr<FakePlatform::Hold> m_hold;
};

TEST_F(AddConnectionSheetTest, ANewSheetShowsTheRemoteFieldsAndADisabledAdd)
{
    const auto sheet = make();
    EXPECT_EQ(sheet->objectName(), u"add-connection-sheet"_s);
    EXPECT_EQ(sheet->draft(), McpDraft(QString(), McpDraft::Kind::remote));
    EXPECT_TRUE(shownIn(*sheet, sheet->field(u"url"_s)));
    EXPECT_FALSE(shownIn(*sheet, sheet->field(u"package"_s)));
    EXPECT_FALSE(shownIn(*sheet, sheet->field(u"hosts"_s)));
    // An untouched form is incomplete, so Add is disabled, but no problem is shown until something
    // has been typed.
    EXPECT_FALSE(shownIn(*sheet, sheet->problemLabel()));
    EXPECT_FALSE(shownIn(*sheet, sheet->failureBanner()));
    EXPECT_FALSE(shownIn(*sheet, sheet->toolsBox()));
    EXPECT_EQ(sheet->footNote(), u"Adds to your library."_s);
    EXPECT_EQ(sheet->addButton()->props().title, u"Add"_s);
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    EXPECT_EQ(sheet->warningBanner()->props().text, LibraryWords::serviceWarning());
    // The hint names the id the title would be saved under, and without a title there is none.
    EXPECT_EQ(sheet->field(u"title"_s)->props().hint, std::nullopt);
    EXPECT_TRUE(sheet->field(u"title"_s)->props().autofocus);
    EXPECT_EQ(sheet->toolsLabel(), u"Limit its tools \u00b7 All tools"_s);
}

TEST_F(AddConnectionSheetTest, TheNameGivesTheHintTheButtonAndTheFirstProblem)
{
    const auto sheet = make();
    typeIn(*sheet, u"title"_s, u"Postgres"_s);
    EXPECT_EQ(sheet->field(u"title"_s)->props().hint, u"Saved as postgres."_s);
    EXPECT_EQ(sheet->addButton()->props().title, u"Add Postgres"_s);
    EXPECT_TRUE(shownIn(*sheet, sheet->problemLabel()));
    // The name is valid now, so the problem moves on to the address, which is still empty.
    EXPECT_EQ(sheet->problemLabel()->text(), u"The address must start with https://."_s);
    EXPECT_FALSE(sheet->addButton()->isEnabled());

    // A name of blanks is typed text: the line shows, with the name's own problem.
    typeIn(*sheet, u"title"_s, u"   "_s);
    // The address is still missing as well; the name's problem wins because it comes first in the
    // order of checks.
    EXPECT_EQ(sheet->problemLabel()->text(), u"Give it a name."_s);
    EXPECT_TRUE(shownIn(*sheet, sheet->problemLabel()));

    typeIn(*sheet, u"title"_s, u"My Postgres"_s);
    typeIn(*sheet, u"url"_s, u"https://db.example.com/mcp"_s);
    EXPECT_FALSE(shownIn(*sheet, sheet->problemLabel()));
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    EXPECT_EQ(sheet->field(u"title"_s)->props().hint, u"Saved as my-postgres."_s);
}

TEST_F(AddConnectionSheetTest, KindsKeepWhatWasTypedAndTheSectionFollowsTheKind)
{
    const auto sheet = make();
    typeIn(*sheet, u"url"_s, u"https://a.example/mcp"_s);
    sheet->findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
    EXPECT_EQ(sheet->draft().inputs.size(), 1);
    // A new row starts as a secret, so a value isn't saved in the open unless someone switches the
    // row to Plain.
    EXPECT_TRUE(sheet->draft().inputs.first().secret);
    // The row has no name yet, so its key is the bare "header:" prefix.
    EXPECT_EQ(sheet->inputField(u"header:"_s)->props().placeholder, u"Paste it here"_s);
    EXPECT_TRUE(sheet->inputField(u"header:"_s)->props().secure);
    EXPECT_EQ(sheet->field(u"input-name:1"_s)->props().placeholder, u"Like Authorization"_s);
    EXPECT_EQ(sheet->footNote(),
        u"Adds to your library and saves its secrets as credentials. You won\u2019t see them again."_s);

    // The segments follow the order remote, npm, PyPI: index 0, 1 and 2.
    choose(sheet->findChild<KitSegmented *>(u"kind"_s), 1);
    EXPECT_EQ(sheet->draft().kind, McpDraft::Kind::npm);
    EXPECT_FALSE(shownIn(*sheet, sheet->field(u"url"_s)));
    EXPECT_TRUE(shownIn(*sheet, sheet->field(u"package"_s)));
    EXPECT_TRUE(shownIn(*sheet, sheet->field(u"hosts"_s)));
    EXPECT_EQ(sheet->field(u"hosts"_s)->props().hint, LibraryWords::hostsHint());
    EXPECT_EQ(sheet->field(u"package"_s)->props().placeholder, u"@modelcontextprotocol/server-postgres"_s);
    EXPECT_EQ(sheet->warningBanner()->props().text, LibraryWords::codeWarning());
    EXPECT_EQ(sheet->findChild<KitButton *>(u"add-connection-add-input"_s)->props().title, u"Add variable"_s);
    EXPECT_EQ(sheet->field(u"input-name:1"_s)->props().placeholder, u"Like API_KEY"_s);
    // The row made as a header is still there after the switch, now under the "env:" prefix. A
    // field found by its old key must be looked up again after the kind changes.
    EXPECT_TRUE(sheet->inputField(u"env:"_s));
    typeIn(*sheet, u"package"_s, u"mcp-server-git"_s);

    choose(sheet->findChild<KitSegmented *>(u"kind"_s), 2);
    EXPECT_EQ(sheet->field(u"package"_s)->props().placeholder, u"mcp-server-git"_s);
    // npm and PyPI share one package value in the draft. The placeholder happens to read the same
    // here, so the editor's own text is checked separately.
    EXPECT_EQ(sheet->field(u"package"_s)->editor()->text(), u"mcp-server-git"_s);
    choose(sheet->findChild<KitSegmented *>(u"kind"_s), 0);
    EXPECT_EQ(sheet->field(u"url"_s)->editor()->text(), u"https://a.example/mcp"_s);
    // Back on the remote kind the package is hidden but not cleared, so going through the kinds
    // loses nothing in either direction.
    EXPECT_EQ(sheet->draft().package, u"mcp-server-git"_s);
    EXPECT_EQ(sheet->findChild<KitButton *>(u"add-connection-add-input"_s)->props().title, u"Add header"_s);

    // The tool limits read "Filtered" as soon as either list holds anything, blanks included.
    sheet->findChild<QAbstractButton *>(u"add-connection-tools"_s)->click();
    EXPECT_TRUE(sheet->showsTools());
    EXPECT_TRUE(shownIn(*sheet, sheet->toolsBox()));
    typeIn(*sheet, u"exclude"_s, u" "_s);
    EXPECT_EQ(sheet->toolsLabel(), u"Limit its tools \u00b7 Filtered"_s);
    typeIn(*sheet, u"exclude"_s, QString());
    EXPECT_EQ(sheet->toolsLabel(), u"Limit its tools \u00b7 All tools"_s);

    // Removing the row takes it from the draft and the form.
    const QList<QAbstractButton *> removes = sheet->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : removes) {
        // The remove button is found by its tool tip. There is one row at this point, so one
        // button matches.
        if (button->toolTip() == u"Remove this input"_s)
            button->click();
    }
    EXPECT_TRUE(sheet->draft().inputs.isEmpty());
    // The draft is already empty before this; the row's widgets are checked after the events have
    // run.
    QApplication::processEvents();
    EXPECT_FALSE(sheet->inputField(u"header:"_s));
    // With the last secret row gone, the note about saving credentials goes too.
    EXPECT_EQ(sheet->footNote(), u"Adds to your library."_s);
}

TEST_F(AddConnectionSheetTest, ProblemsKeepAddDisabledWithTheFirstOneShown)
{
    struct Case
    {
        const char *what;
        std::function<void(AddConnectionSheet &)> fill;
        QString problem;
    };
    // A complete, valid remote form. Cases that start from it add a single fault, so the problem
    // they expect can't come from another field.
    const auto remote = [](AddConnectionSheet &sheet) {
        typeIn(sheet, u"title"_s, u"Notes"_s);
        typeIn(sheet, u"url"_s, u"https://notes.example/mcp"_s);
    };
    // The same for a package: title, kind, package, version and command, which together leave no
    // problem standing.
    const auto npm = [](AddConnectionSheet &sheet) {
        typeIn(sheet, u"title"_s, u"Postgres"_s);
        choose(sheet.findChild<KitSegmented *>(u"kind"_s), 1);
        typeIn(sheet, u"package"_s, u"@acme/pg"_s);
        typeIn(sheet, u"version"_s, u"1.2.3"_s);
        typeIn(sheet, u"bin"_s, u"pg"_s);
    };
    const QList<Case> cases {
        { "an address without https",
            [](AddConnectionSheet &sheet) {
                typeIn(sheet, u"title"_s, u"Notes"_s);
                typeIn(sheet, u"url"_s, u"http://notes.example/mcp"_s);
            },
            u"The address must start with https://."_s },
        { "an npm package that is no npm name",
            [npm](AddConnectionSheet &sheet) {
                npm(sheet);
                // Typed over the valid package name, so the name check is what fails, with
                // everything else still in order.
                typeIn(sheet, u"package"_s, u"Not A Package"_s);
            },
            u"An npm package name, like @scope/name."_s },
        { "no command",
            [npm](AddConnectionSheet &sheet) {
                npm(sheet);
                typeIn(sheet, u"bin"_s, QString());
            },
            u"The command the package installs, like mcp-server-postgres."_s },
        { "a secret row without its value",
            [remote](AddConnectionSheet &sheet) {
                remote(sheet);
                sheet.findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
                // The row is named but left without a value. The problem starts with the row's
                // name, so a person can tell which row is meant.
                type(sheet.field(u"input-name:1"_s), u"Authorization"_s);
            },
            u"Authorization: give it a value."_s },
        { "a plain value that looks like a secret",
            [remote](AddConnectionSheet &sheet) {
                remote(sheet);
                sheet.findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
                // The value is long and carries a Bearer prefix, and the row is switched to Plain,
                // where it would be saved readable. That combination is refused.
                fillLastInput(sheet, u"Authorization"_s, u"Bearer abcdefghijklmnopqrstuvwxyz0123456789"_s, true);
            },
            u"Authorization: "_s + McpDraft::secretHint() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a sheet of its own, so nothing typed for one can carry over to the next.
        const auto sheet = make();
        c.fill(*sheet);
        EXPECT_FALSE(sheet->addButton()->isEnabled());
        EXPECT_TRUE(shownIn(*sheet, sheet->problemLabel()));
        EXPECT_EQ(sheet->problemLabel()->text(), c.problem);
        // Return does nothing while a problem stands.
        sheet->save();
        // save() is called directly, past the disabled button, so the sheet has to check for
        // problems itself.
        EXPECT_FALSE(sheet->working());
    }

    // Switching the secret-looking plain row to Secret clears its problem.
    const auto sheet = make();
    remote(*sheet);
    sheet->findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
    fillLastInput(*sheet, u"Authorization"_s, u"Bearer abcdefghijklmnopqrstuvwxyz0123456789"_s, true);
    ASSERT_FALSE(sheet->addButton()->isEnabled());
    const QList<KitSegmented *> switches = sheet->findChildren<KitSegmented *>();
    // Switch 2 is the first input row's, after kind and transport. Index 0 turns it back to
    // Secret.
    choose(switches.at(2), 0);
    EXPECT_TRUE(sheet->draft().inputs.first().secret);
    // The switch changes how the value is kept, not the value, so nothing has to be pasted again.
    EXPECT_EQ(sheet->draft().inputs.first().value, u"Bearer abcdefghijklmnopqrstuvwxyz0123456789"_s);
    EXPECT_TRUE(sheet->inputField(u"header:Authorization"_s)->props().secure);
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    EXPECT_FALSE(shownIn(*sheet, sheet->problemLabel()));
}

TEST_F(AddConnectionSheetTest, ARemoteServerIsSavedByItsAddressWithItsPlainHeader)
{
    const auto sheet = make();
    // The blanks around the title are deliberate: the saved title must be "Notes" and the id
    // "notes".
    typeIn(*sheet, u"title"_s, u" Notes "_s);
    typeIn(*sheet, u"url"_s, u"https://notes.example/mcp"_s);
    choose(sheet->findChild<KitSegmented *>(u"transport"_s), 1);
    sheet->findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
    fillLastInput(*sheet, u"X-Team"_s, u"blue"_s, true);
    ASSERT_TRUE(sheet->addButton()->isEnabled());
    // Drops what was recorded before the save, so the checks below see its requests alone.
    fake.clearRequests();

    sheet->addButton()->click();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    EXPECT_EQ(dones, QList<std::optional<QString>> { u"notes"_s });
    // A plain value needs no vault key. It travels inside the connection's own body, which is
    // checked for "blue" below.
    EXPECT_TRUE(puts(u"/v1/cloud/keys/"_s).isEmpty());
    const QList<RecordedRequest> saved = puts(u"/v1/platform/mcps/notes"_s);
    ASSERT_EQ(saved.size(), 1);
    const QJsonObject body = bodyOf(saved.first());
    // isNull() is false for a key that is absent, so this passes only when the body carries an
    // explicit null version.
    EXPECT_TRUE(body.value(u"version"_s).isNull());
    const QJsonObject mcp = body.value(u"mcp"_s).toObject();
    EXPECT_EQ(mcp.value(u"title"_s).toString(), u"Notes"_s);
    EXPECT_EQ(mcp.value(u"run"_s).toObject().value(u"url"_s).toString(), u"https://notes.example/mcp"_s);
    // Segment 1 of the transport switch, chosen above, is saved as "sse".
    EXPECT_EQ(mcp.value(u"run"_s).toObject().value(u"transport"_s).toString(), u"sse"_s);
    EXPECT_TRUE(QString::fromUtf8(saved.first().body).contains(u"blue"_s));
    EXPECT_TRUE(refreshed());
    EXPECT_FALSE(sheet->working());
    EXPECT_FALSE(sheet->failure());
}

TEST_F(AddConnectionSheetTest, AnNpmSecretLeavesTheFormBeforeTheRequestsAndReachesOnlyTheVault)
{
    const QString secret = u"pg-secret-value-0042"_s;
    const auto sheet = make();
    typeIn(*sheet, u"title"_s, u"Postgres"_s);
    choose(sheet->findChild<KitSegmented *>(u"kind"_s), 1);
    typeIn(*sheet, u"package"_s, u"@acme/pg"_s);
    typeIn(*sheet, u"version"_s, u"1.2.3"_s);
    typeIn(*sheet, u"bin"_s, u"pg"_s);
    typeIn(*sheet, u"args"_s, u"--readonly --port 5"_s);
    typeIn(*sheet, u"hosts"_s, u"db.example.com"_s);
    sheet->findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
    fillLastInput(*sheet, u"API_KEY"_s, secret);
    // Makes sure the secret was in the draft to begin with; otherwise finding it empty during the
    // save would prove nothing.
    ASSERT_EQ(sheet->draft().inputs.first().value, secret);
    ASSERT_TRUE(sheet->addButton()->isEnabled());
    fake.clearRequests();

    // Set before the click so that the first request can't slip past. The key's name joins MCP,
    // the id and the variable: postgres and API_KEY give MCP_POSTGRES_API_KEY.
    const auto hold = fake.hold("PUT", u"/v1/cloud/keys/MCP_POSTGRES_API_KEY"_s);
    sheet->addButton()->click();
    // waiting() turns to 1 once the request has reached the fake, which freezes the save at its
    // first step for the checks that follow.
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    // Held in flight: the secret is in no field and no draft, and Add waits.
    EXPECT_TRUE(sheet->draft().inputs.first().value.isEmpty());
    EXPECT_TRUE(sheet->inputField(u"env:API_KEY"_s)->editor()->text().isEmpty());
    EXPECT_TRUE(sheet->working());
    EXPECT_EQ(sheet->addButton()->props().title, u"Saving\u2026"_s);
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    // Only Add waits: the fields and Cancel stay usable.
    EXPECT_TRUE(sheet->field(u"title"_s)->editor()->isEnabled());
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    hold->release();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    EXPECT_EQ(dones, QList<std::optional<QString>> { u"postgres"_s });

    EXPECT_EQ(keys.key(u"MCP_POSTGRES_API_KEY"_s)->value, secret.toUtf8());
    for (const RecordedRequest &request : fake.requests()) {
        const bool vault = request.path == u"/v1/cloud/keys/MCP_POSTGRES_API_KEY"_s;
        // Comparing the two flags checks both directions: the vault request must contain the
        // secret, and no other request may.
        EXPECT_EQ(request.body.contains(secret.toUtf8()), vault) << request.path.toStdString();
    }
    // The library knows the secret by a credential id, the lower-case postgres-api-key. The saved
    // connection refers to that id, not to the value.
    ASSERT_TRUE(library.credential(u"postgres-api-key"_s));
    const QJsonObject run = savedRun(u"postgres"_s);
    EXPECT_EQ(run.value(u"kind"_s).toString(), u"npm"_s);
    EXPECT_EQ(run.value(u"package"_s).toString(), u"@acme/pg"_s);
    EXPECT_EQ(run.value(u"version"_s).toString(), u"1.2.3"_s);
    const QJsonObject mcp = bodyOf(puts(u"/v1/platform/mcps/postgres"_s).first()).value(u"mcp"_s).toObject();
    // The hosts are saved as "allow" beside "run" and not inside it, which is why this reads the
    // whole mcp object.
    EXPECT_EQ(mcp.value(u"allow"_s).toArray(), QJsonArray { u"db.example.com"_s });
    EXPECT_TRUE(QString::fromUtf8(puts(u"/v1/platform/mcps/postgres"_s).first().body).contains(u"postgres-api-key"_s));
}

TEST_F(AddConnectionSheetTest, APyPIPackageIsSavedAsOne)
{
    const auto sheet = make();
    typeIn(*sheet, u"title"_s, u"Git"_s);
    // Index 2 is PyPI. The fields are the same as for npm, so the saved kind is what tells the two
    // apart.
    choose(sheet->findChild<KitSegmented *>(u"kind"_s), 2);
    typeIn(*sheet, u"package"_s, u"mcp-server-git"_s);
    typeIn(*sheet, u"version"_s, u"0.6.2"_s);
    typeIn(*sheet, u"bin"_s, u"mcp-server-git"_s);
    // When the form is unexpectedly incomplete, the message prints the sheet's own problem, which
    // says what is missing.
    ASSERT_TRUE(sheet->addButton()->isEnabled()) << sheet->problemLabel()->text().toStdString();
    fake.clearRequests();
    sheet->save();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    EXPECT_EQ(dones, QList<std::optional<QString>> { u"git"_s });
    const QJsonObject run = savedRun(u"git"_s);
    EXPECT_EQ(run.value(u"kind"_s).toString(), u"pypi"_s);
    EXPECT_EQ(run.value(u"package"_s).toString(), u"mcp-server-git"_s);
    EXPECT_EQ(run.value(u"version"_s).toString(), u"0.6.2"_s);
}

TEST_F(AddConnectionSheetTest, AFailedSaveShowsItsSentenceAndKeepsTheFormWithoutTheSecrets)
{
    // Refuses the connection's own save and not the key's, so the secret has already reached the
    // vault when the failure comes back.
    skills.refuse(FakeSkillsArea::Route::saveMcp, 409, u"mcp_exists"_s);
    const auto sheet = make();
    typeIn(*sheet, u"title"_s, u"Notes"_s);
    typeIn(*sheet, u"url"_s, u"https://notes.example/mcp"_s);
    sheet->findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
    fillLastInput(*sheet, u"Authorization"_s, u"Bearer one"_s);
    sheet->findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
    fillLastInput(*sheet, u"X-Team"_s, u"blue"_s, true);
    ASSERT_TRUE(sheet->addButton()->isEnabled()) << sheet->problemLabel()->text().toStdString();

    sheet->save();
    // A failed save gives no answer through the callback, so the test waits for working() to end
    // instead of for an entry in dones.
    ASSERT_TRUE(spinFor([&] { return !sheet->working(); }));
    // The sentence is built from the error code in the same way as for a person, so a change of
    // its wording doesn't break this test.
    const QString sentence = CloudFailure(u"mcp_exists"_s, std::nullopt).userText();
    EXPECT_EQ(sheet->failure(), sentence);
    EXPECT_TRUE(shownIn(*sheet, sheet->failureBanner()));
    EXPECT_EQ(sheet->failureBanner()->props().text, sentence);
    EXPECT_EQ(sheet->failureBanner()->props().tone, KitTone::bad);
    EXPECT_TRUE(dones.isEmpty());
    // The form stays, but the secret must be pasted again before Add works.
    EXPECT_EQ(sheet->draft().title, u"Notes"_s);
    EXPECT_EQ(sheet->field(u"url"_s)->editor()->text(), u"https://notes.example/mcp"_s);
    // The secret row lost its value when the save began and doesn't get it back; the plain row
    // keeps "blue".
    EXPECT_TRUE(sheet->draft().inputs.at(0).value.isEmpty());
    EXPECT_EQ(sheet->draft().inputs.at(1).value, u"blue"_s);
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    EXPECT_EQ(sheet->problemLabel()->text(), u"Authorization: give it a value."_s);
    EXPECT_EQ(sheet->addButton()->props().title, u"Add Notes"_s);

    // Typing does not clear the failure; the next answer does.
    type(sheet->inputField(u"header:Authorization"_s), u"Bearer two"_s);
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    // Add works again, yet the old failure is still shown beside it; it describes the last
    // attempt, not the present draft.
    EXPECT_EQ(sheet->failure(), sentence);
    // The first save kept the secret's vault key, so the next one goes without the row.
    for (QAbstractButton *button : sheet->findChildren<QAbstractButton *>()) {
        if (button->toolTip() == u"Remove this input"_s) {
            button->click();
            // Stops after the first match, which is the Authorization row. Going on would remove
            // X-Team as well, and the click has changed the rows this list was taken from.
            break;
        }
    }
    // No forced answer any more, so the fake saves normally from here on.
    skills.force(FakeSkillsArea::Route::saveMcp, std::nullopt);
    ASSERT_TRUE(sheet->addButton()->isEnabled()) << sheet->problemLabel()->text().toStdString();
    sheet->save();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty(); }));
    // The failure is cleared by the successful answer, and its banner is hidden with it.
    EXPECT_FALSE(sheet->failure());
    EXPECT_FALSE(shownIn(*sheet, sheet->failureBanner()));
}

TEST_F(AddConnectionSheetTest, CancelDuringTheSaveLetsItFinishAndTheIdIsStillReported)
{
    // Not const, since the test destroys the sheet halfway through.
    auto sheet = make();
    typeIn(*sheet, u"title"_s, u"Notes"_s);
    typeIn(*sheet, u"url"_s, u"https://notes.example/mcp"_s);
    // Holding the connection's request keeps the save in flight for as long as the test needs to
    // cancel and destroy the sheet.
    const auto hold = fake.hold("PUT", u"/v1/platform/mcps/notes"_s);
    sheet->save();
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    sheet->cancelButton()->click();
    // Cancel answers at once with no value and doesn't wait for the request.
    EXPECT_EQ(dones, QList<std::optional<QString>> { std::nullopt });
    // The caller closes the sheet on cancel; the save goes on without it.
    sheet.reset();
    hold->release();
    // The second answer comes from the save itself, after its sheet is gone. A caller must
    // therefore expect an id even after a cancel, and the save must hold on to everything it needs
    // without the sheet.
    ASSERT_TRUE(spinFor([&] { return dones.size() == 2; }));
    EXPECT_EQ(dones.last(), u"notes"_s);
    EXPECT_TRUE(skills.mcp(u"notes"_s));
}

TEST_F(AddConnectionSheetTest, EveryShowingStartsEmptyAndItsAnswerClosesTheLayer)
{
    QWidget host;
    host.resize(1000, 800);
    QList<std::optional<QString>> answers;
    const auto answer = [&](std::optional<QString> id) { answers.append(id); };
    host.show();
    host.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the host doesn't become
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    // A QPointer turns null when its object is deleted, which lets the test see the layer really
    // go away and not just hide.
    QPointer<AgentsSheetHost> first = AddConnectionSheet::present(host, *model, answer);
    ASSERT_TRUE(first);
    auto *sheet = qobject_cast<AddConnectionSheet *>(first->sheet());
    ASSERT_TRUE(sheet);
    typeIn(*sheet, u"title"_s, u"Notes"_s);
    // Escape closes it, as the kit's sheet heads do.
    sheet->field(u"title"_s)->editor()->setFocus();
    QTest::keyClick(sheet->field(u"title"_s)->editor(), Qt::Key_Escape);
    EXPECT_EQ(answers, QList<std::optional<QString>> { std::nullopt });
    EXPECT_FALSE(first->isVisible());
    // The layer is hidden at once but deleted later. Deferred deletes wait for the event loop,
    // which this test doesn't return to, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    QPointer<AgentsSheetHost> second = AddConnectionSheet::present(host, *model, answer);
    ASSERT_TRUE(second);
    auto *again = qobject_cast<AddConnectionSheet *>(second->sheet());
    ASSERT_TRUE(again);
    // "Notes" was typed into the first sheet and then dropped; the second must start from an empty
    // remote draft.
    EXPECT_EQ(again->draft(), McpDraft(QString(), McpDraft::Kind::remote));
    EXPECT_TRUE(again->field(u"title"_s)->editor()->text().isEmpty());

    // Return adds once the draft is whole, as the kit's sheets do; the layer goes with the id.
    typeIn(*again, u"title"_s, u"Notes"_s);
    typeIn(*again, u"url"_s, u"https://notes.example/mcp"_s);
    again->field(u"url"_s)->editor()->setFocus();
    // Pressed in the address field, not on the button, so Return has to work from inside the form.
    QTest::keyClick(again->field(u"url"_s)->editor(), Qt::Key_Return);
    ASSERT_TRUE(spinFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers.last(), u"notes"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

TEST_F(AddConnectionSheetTest, RendersEachStateLightAndDark)
{
    struct State
    {
        QString name;
        // Brings a fresh sheet into the state to be painted. It runs once per window size, so
        // whatever it sets on the fake must suit a second run.
        std::function<void(AddConnectionSheet &)> fill;
    };
    const auto byUrl = [](AddConnectionSheet &sheet) {
        typeIn(sheet, u"title"_s, u"Linear"_s);
        typeIn(sheet, u"url"_s, u"https://mcp.linear.app/mcp"_s);
    };
    const auto byPackage = [](AddConnectionSheet &sheet) {
        typeIn(sheet, u"title"_s, u"Postgres"_s);
        choose(sheet.findChild<KitSegmented *>(u"kind"_s), 1);
        typeIn(sheet, u"package"_s, u"@modelcontextprotocol/server-postgres"_s);
        typeIn(sheet, u"version"_s, u"0.6.2"_s);
        typeIn(sheet, u"bin"_s, u"mcp-server-postgres"_s);
        typeIn(sheet, u"args"_s, u"--readonly"_s);
        typeIn(sheet, u"hosts"_s, u"db.example.com"_s);
        // Rows are added and filled one at a time, because fillLastInput works on whichever row is
        // last.
        sheet.findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
        fillLastInput(sheet, u"DATABASE_URL"_s, u"postgres://u:p@db.example.com/x"_s);
        sheet.findChild<QAbstractButton *>(u"add-connection-add-input"_s)->click();
        fillLastInput(sheet, u"PGSCHEMA"_s, u"public"_s, true);
        sheet.setShowsTools(true);
        typeIn(sheet, u"include"_s, u"query, list_tables"_s);
    };
    const QList<State> states {
        { u"empty"_s, [](AddConnectionSheet &) {} },
        { u"by-url"_s, byUrl },
        { u"by-package"_s, byPackage },
        { u"tools"_s,
            [byPackage](AddConnectionSheet &sheet) {
                byPackage(sheet);
                // The scroll bar's maximum is known only after the newly filled form has been laid
                // out; read earlier, it could stop short of the tools.
                QApplication::processEvents();
                QScrollBar *bar = sheet.findChild<QScrollArea *>(u"add-connection-form"_s)->verticalScrollBar();
                bar->setValue(bar->maximum());
            } },
        { u"problem"_s,
            [](AddConnectionSheet &sheet) {
                typeIn(sheet, u"title"_s, u"Postgres"_s);
                typeIn(sheet, u"url"_s, u"http://db.example.com"_s);
            } },
        { u"saving"_s,
            [this, byUrl](AddConnectionSheet &sheet) {
                byUrl(sheet);
                m_hold = fake.hold("PUT", u"/v1/platform/mcps/linear"_s);
                sheet.save();
                // Waits until the request is held, so the picture shows the saving state and not a
                // moment before it.
                ASSERT_TRUE(spinFor([&] { return m_hold->waiting() == 1; }));
            } },
        { u"failed"_s,
            [this, byPackage](AddConnectionSheet &sheet) {
                skills.refuse(FakeSkillsArea::Route::saveMcp, 409, u"mcp_exists"_s);
                byPackage(sheet);
                sheet.save();
                ASSERT_TRUE(spinFor([&] { return !sheet.working(); }));
                // Lifts the refusal again, since the fake is shared by all states and window sizes
                // in this test.
                skills.force(FakeSkillsArea::Route::saveMcp, std::nullopt);
            } },
    };
    WorkspaceFont::registerUnbundled();
    // The sheet keeps its own size; narrow and wide are the windows it is shown over.
    for (const State &state : states) {
        SCOPED_TRACE(state.name.toStdString());
        // Seven states over two windows in two appearances give 28 pictures, named like
        // add-connection-saving-780-dark.
        for (const QSize window : { QSize(1180, 860), QSize(780, 780) }) {
            QWidget host;
            host.setFixedSize(window);
            layOut(host, window.width());
            // Shown through present(), as a caller would, so the picture includes the layer over
            // the host. The answers don't matter here, so the callback is empty.
            AgentsSheetHost *layer = AddConnectionSheet::present(host, *model, {});
            ASSERT_TRUE(layer);
            auto *sheet = qobject_cast<AddConnectionSheet *>(layer->sheet());
            ASSERT_TRUE(sheet);
            state.fill(*sheet);
            // Lets the layout settle after filling, before the first picture is taken.
            QApplication::processEvents();
            for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
                // Both pins last for one pass of the loop, so the same filled sheet is painted in
                // light and then in dark.
                const ScopedAppearance pinned(appearance);
                const KitMotion::Pin still(false);
                host.update();
                const QImage image = RenderSheet::grab(host, 1);
                EXPECT_FALSE(image.isNull());
                // The whole scrolling form, its lower part too.
                if (state.name == u"tools"_s) {
                    // Grabs the widget inside the scroll area instead of its viewport, so parts
                    // scrolled out of view are in the picture too.
                    QWidget *form = sheet->findChild<QScrollArea *>(u"add-connection-form"_s)->widget();
                    RenderSheet::save(RenderSheet::grab(*form, 1),
                        u"add-connection-form-%1-%2"_s.arg(window.width())
                            .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
                }
                RenderSheet::save(image,
                    u"add-connection-%1-%2-%3"_s.arg(state.name)
                        .arg(window.width())
                        .arg(appearance == Appearance::light ? u"light"_s : u"dark"_s));
            }
        }
    }
    // Empty unless the saving state has run. Releasing lets the held save finish before the
    // fixture goes away.
    if (m_hold)
        m_hold->release();
}

} // namespace
