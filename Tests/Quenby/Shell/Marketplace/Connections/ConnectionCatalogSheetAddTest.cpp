/*
 * Drives ConnectionCatalogSheet's add path against a fake platform: pick a catalog server, type
 * its inputs, press Add or sign in, then check the requests sent, the words in the foot and the
 * ids handed to the done callback. The fixture answers catalog reads from four entries, and open()
 * mounts a sheet with one of them selected. The work is asynchronous, so a test either spins until
 * a condition holds, or holds a request at the fake, looks at the sheet while it waits, and
 * releases it. The fixture's list of done calls is the shared record: an id stands for an add,
 * nullopt for leaving.
 */
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpCatalog.h"
#include "Library/McpSignIn.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Marketplace/Connections/CatalogFieldRow.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Shell/Marketplace/Connections/CatalogSheetFoot.h"
#include "Shell/Marketplace/Connections/CatalogSheetHosts.h"
#include "Shell/Marketplace/Connections/CatalogSignInBox.h"
#include "Shell/Marketplace/Connections/CatalogToolLimits.h"
#include "Shell/Marketplace/Connections/McpToolBoxes.h"
#include "Shell/Marketplace/Connections/McpToolsList.h"

#include "Fakes/Marketplace/HeldCatalogSource.h"
#include "Fakes/Platform/FakeMcpToolsArea.h"
#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/WidgetProbe.h"

#include <QApplication>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

using Way = McpDraft::Kind;

// The description and the repository link are built from the title. The ways matter most, since
// addServer() reads them to choose between a package and a remote.
McpCatalogEntry addEntry(const QString &name, const QString &title, QList<Way> ways)
{
    return McpCatalogEntry(name, title, u"What "_s + title + u" does."_s, u"2.0.1"_s, u"active"_s, std::nullopt,
        std::move(ways), {}, u"https://github.com/acme/"_s + title.toLower());
}

// Fields are required unless the caller says otherwise, so a server built with one has a problem
// until something is typed. NOTES_URL is the one that opts out.
McpCatalogField addField(McpCatalogField::Kind kind, const QString &name, bool secret, bool required = true)
{
    McpCatalogField field;
    field.kind = kind;
    field.name = name;
    field.required = required;
    field.secret = secret;
    return field;
}

// Notes runs from npm with a secret key and a plain address; Board is a remote with no input;
// Wiki a remote over the older transport; Ledger a remote with a required plain header.
const McpCatalogEntry kNotes = addEntry(u"io.github.acme/notes"_s, u"Notes"_s, { Way::npm });
const McpCatalogEntry kBoard = addEntry(u"io.github.acme/board"_s, u"Board"_s, { Way::remote });
const McpCatalogEntry kWiki = addEntry(u"io.github.acme/wiki"_s, u"Wiki"_s, { Way::remote });
const McpCatalogEntry kLedger = addEntry(u"io.github.acme/ledger"_s, u"Ledger"_s, { Way::remote });

// Derives the full server from the entry, so the two can't disagree on name or version. The last
// segment of the name also goes into the package identifier or the remote's address; the tool
// preview tests register their answers under exactly the address built here for Board.
McpCatalogServer addServer(const McpCatalogEntry &entry)
{
    McpCatalogServer server;
    server.name = entry.name;
    server.version = entry.version;
    // Takes what follows the last slash: io.github.acme/wiki gives wiki, which the remote branch
    // compares against to vary the transport and the headers.
    const QString last = entry.name.section(u'/', -1);
    if (entry.ways.contains(Way::npm)) {
        McpCatalogServer::Package package;
        package.kind = Way::npm;
        package.identifier = u"@acme/"_s + last;
        package.version = entry.version;
        package.env = { addField(McpCatalogField::Kind::env, u"API_KEY"_s, true),
            addField(McpCatalogField::Kind::env, u"NOTES_URL"_s, false, false) };
        server.packages.append(package);
    } else {
        McpCatalogServer::Remote remote;
        remote.transport = last == u"wiki" ? u"sse"_s : u"streamable-http"_s;
        remote.url = u"https://mcp."_s + last + u".dev/mcp"_s;
        // The input's key in the sheet is its kind and name, so this header is typed as
        // header:X-Team.
        if (last == u"ledger")
            remote.headers = { addField(McpCatalogField::Kind::header, u"X-Team"_s, false) };
        server.remotes.append(remote);
    }
    return server;
}

class ConnectionCatalogSheetAddTest : public PlatformAreaFixture
{
public:
    ConnectionCatalogSheetAddTest()
    {
        shown();
        // The shelf stays empty, so the four entries come from the page answer alone and open()
        // starts on the tab for all servers.
        held.shelf() = [] { return QList<McpCatalogEntry> {}; };
        // The order is relied on: Board is second, and a later test reads its row at index 1. The
        // total of 4 agrees with the rows given.
        held.page() = [](QString, std::optional<QString>) {
            return CatalogSource::Slice { { kNotes, kBoard, kWiki, kLedger }, std::nullopt, 4 };
        };
        held.server() = [](McpCatalogEntry entry) { return addServer(entry); };
        held.bins() = [](QString, QString) { return QStringList {}; };
        // Lets the window count as shown for Qt, with real layout and visibility, without
        // appearing on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
    }

    // Members die in reverse order, so the window, declared first, goes last. Left to its parent,
    // the sheet would outlive the held source and the list its done callback appends to. A test
    // that deletes the sheet itself must set the pointer to nullptr, or it would be deleted twice
    // here.
    ~ConnectionCatalogSheetAddTest() override { delete sheet; }

    // Overwrites the sheet pointer without deleting what it held, so a test that opens a second
    // sheet deletes the first one before calling this. The readiness check is an EXPECT: a pick
    // that never gets ready is reported, but the test goes on.
    ConnectionCatalogSheet &open(const McpCatalogEntry &entry, std::optional<QString> profile = std::nullopt)
    {
        sheet = new ConnectionCatalogSheet({ .platform = model.get(),
                                               .source = held.source(),
                                               .profileName = std::move(profile),
                                               .done = [this](std::optional<QString> id) { dones.append(id); },
                                               .tab = ConnectionCatalogSheet::Tab::all },
            &window);
        window.resize(1080, 760);
        sheet->resize(1080, 760);
        window.show();
        sheet->show();
        // Qt gives keyboard focus only inside the active window, and the focus checks depend on
        // that.
        QApplication::setActiveWindow(&window);
        // This round lets the list reads answer before select() looks for the entry by name; the
        // one after it lets the chosen server's own read answer.
        settle();
        sheet->select(entry.name);
        settle();
        EXPECT_TRUE(sheet->pickReady()) << entry.name.toStdString();
        return *sheet;
    }

    // Runs many short rounds because handling one event can post another. It does not wait for
    // time to pass, so anything that hangs on a held request or a slower answer needs spinFor()
    // instead.
    static void settle()
    {
        for (int turn = 0; turn < 100; ++turn)
            QCoreApplication::processEvents();
    }

    // Replaces a field's text the way a person does: focus, select all, Backspace, then key by
    // key. The key is the kind and the name, such as env:API_KEY. A failed ASSERT here leaves this
    // helper only; the calling test carries on.
    void type(const QString &key, const QString &text)
    {
        CatalogFieldRow *row = sheet->fieldRow(key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        ASSERT_NE(row->textField(), nullptr);
        row->input()->setFocus();
        row->textField()->editor()->selectAll();
        QTest::keyClick(row->textField()->editor(), Qt::Key_Backspace);
        QTest::keyClicks(row->textField()->editor(), text);
    }

    // Returns the definition in the first PUT for this id, or an empty object when none was sent.
    // Missing values then read as empty strings, so callers check something that must be
    // non-empty.
    [[nodiscard]] QJsonObject savedMcp(const QString &id) const
    {
        for (const RecordedRequest &request : requestsTo(u"/v1/platform/mcps/"_s + id)) {
            if (request.method == "PUT")
                return bodyOf(request).value(u"mcp"_s).toObject();
        }
        return {};
    }

    // Asks the current sheet on each call, so it stays right after a test has replaced the sheet.
    KitButton *addButton() const { return sheet->foot()->addButton(); }

    QWidget window;
    HeldCatalogSource held;
    ConnectionCatalogSheet *sheet = nullptr;
    // One entry for each call of done, in order. Comparing the whole list catches a missing report
    // as well as a repeated one.
    QList<std::optional<QString>> dones;
    FakeMcpToolsArea &tools = fake.area<FakeMcpToolsArea>();
};

// Long and distinctive, so finding its bytes in a request body can only mean that the secret was
// sent there.
const QString kSecret = u"notes-secret-0042"_s;

TEST_F(ConnectionCatalogSheetAddTest, TheFootSaysWhatAddDoes)
{
    open(kNotes, u"Work"_s);
    // Both forms of the sentence start with these words. With no secret typed it ends in a full
    // stop; with one typed it goes on to mention credentials.
    const QString line = u"Adds to Work and your library"_s;
    EXPECT_EQ(sheet->foot()->sentence()->text(), line + u"."_s);
    EXPECT_EQ(addButton()->props().title, u"Add Notes"_s);
    // The secret is required and empty: the first problem stands above the foot.
    EXPECT_FALSE(addButton()->isEnabled());
    ASSERT_TRUE(sheet->footProblem().has_value());
    EXPECT_TRUE(shownIn(*sheet, sheet->foot()->problem()));
    EXPECT_EQ(sheet->foot()->problem()->text(), *sheet->footProblem());

    type(u"env:API_KEY"_s, kSecret);
    EXPECT_EQ(sheet->foot()->sentence()->text(),
        line + u" and saves its secrets as credentials. You won’t see them again."_s);
    EXPECT_FALSE(sheet->footProblem().has_value());
    EXPECT_FALSE(shownIn(*sheet, sheet->foot()->problem()));
    EXPECT_TRUE(addButton()->isEnabled());

    // Typing keeps the detail standing: the same field, still focused.
    QWidget *detail = sheet->detail();
    type(u"env:NOTES_URL"_s, u"https://api.notes.dev/v1"_s);
    // The same pointer means that typing did not rebuild the detail. A rebuild would replace the
    // field under the cursor and lose its focus.
    EXPECT_EQ(sheet->detail(), detail);
    EXPECT_EQ(sheet->focusedField(), u"env:NOTES_URL"_s);
    EXPECT_EQ(sheet->hostsSection()->suggestionTitles(), QStringList { u"Add api.notes.dev, from what you typed"_s });
}

TEST_F(ConnectionCatalogSheetAddTest, AddSavesTheSecretAsACredentialAfterEmptyingTheFieldAndReportsTheIdOnce)
{
    open(kNotes);
    type(u"env:API_KEY"_s, kSecret);
    const QString id = sheet->state().pick->id();
    // The credential's name joins MCP_, the id in capitals and the field's name, so an id of notes
    // would give MCP_NOTES_API_KEY.
    const QString vault = u"MCP_"_s + id.toUpper() + u"_API_KEY"_s;
    ASSERT_TRUE(addButton()->isEnabled());
    // Drops what opening the sheet sent, so the count and the search for the secret below cover
    // the add alone.
    fake.clearRequests();

    // Stops the add at the request that stores the secret, which leaves the sheet in its working
    // state for the checks that follow.
    const auto hold = fake.hold("PUT", u"/v1/cloud/keys/"_s + vault);
    addButton()->click();
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    // The secret left the field and the pick before anything was sent.
    EXPECT_TRUE(sheet->state().pick->values.value(u"env:API_KEY"_s).isEmpty());
    EXPECT_TRUE(sheet->fieldRow(u"env:API_KEY"_s)->textField()->editor()->text().isEmpty());
    EXPECT_TRUE(sheet->state().working);
    EXPECT_EQ(addButton()->props().title, u"Adding…"_s);
    EXPECT_FALSE(addButton()->isEnabled());
    EXPECT_TRUE(sheet->foot()->cancelButton()->isEnabled());
    // A second press while it runs starts nothing.
    sheet->add();
    hold->release();
    // Waits for both, so the test does not depend on whether done is called before or after the
    // working flag drops.
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty() && !sheet->state().working; }));
    settle();
    EXPECT_EQ(dones, QList<std::optional<QString>> { id });

    EXPECT_EQ(keys.key(vault)->value, kSecret.toUtf8());
    // Checks both directions: the request that stores the credential must carry the secret, and no
    // other request may.
    for (const RecordedRequest &request : fake.requests()) {
        const bool toVault = request.path == u"/v1/cloud/keys/"_s + vault;
        EXPECT_EQ(request.body.contains(kSecret.toUtf8()), toVault) << request.path.toStdString();
    }
    EXPECT_EQ(requestsTo(u"/v1/cloud/keys/"_s + vault).size(), 1);
    const QJsonObject saved = savedMcp(id);
    // This also proves that a save was found. Without it, the next check would pass on the empty
    // object savedMcp() returns when there is none.
    EXPECT_EQ(saved.value(u"source"_s).toObject().value(u"name"_s).toString(), kNotes.name);
    EXPECT_FALSE(QJsonDocument(saved).toJson().contains(kSecret.toUtf8()));
    // The library now lists it: the same server can't be added again.
    EXPECT_TRUE(sheet->added().contains(kNotes.name));
    EXPECT_FALSE(addButton()->isEnabled());
}

TEST_F(ConnectionCatalogSheetAddTest, AFailedAddShowsItsSentenceAndTheNextOneClearsIt)
{
    // Refused at the first request, so nothing is left behind to clash with the next try.
    keys.force(FakeKeysArea::Route::create, FakeResponse::error(409, u"key_busy"_s));
    open(kNotes);
    type(u"env:API_KEY"_s, kSecret);
    addButton()->click();
    ASSERT_TRUE(spinFor([&] { return !sheet->state().working; }));
    // Built from the same failure code the fake answers with, so the test follows the shared
    // wording instead of repeating it.
    const QString sentence = CloudFailure(u"key_busy"_s, std::nullopt).userText();
    EXPECT_EQ(sheet->state().failure, sentence);
    EXPECT_TRUE(shownIn(*sheet, sheet->foot()->failure()));
    EXPECT_EQ(sheet->foot()->failure()->props().text, sentence);
    EXPECT_EQ(sheet->foot()->failure()->props().tone, KitTone::bad);
    EXPECT_EQ(addButton()->props().title, u"Add Notes"_s);
    // A failed add reports nothing, so the presenter can't take it for an added server or for
    // leaving.
    EXPECT_TRUE(dones.isEmpty());
    // The required secret must be pasted again.
    EXPECT_TRUE(sheet->fieldRow(u"env:API_KEY"_s)->textField()->editor()->text().isEmpty());
    EXPECT_FALSE(addButton()->isEnabled());

    // Lifts the forced answer, so the second try reaches the fake's normal handling.
    keys.force(FakeKeysArea::Route::create, std::nullopt);
    type(u"env:API_KEY"_s, kSecret);
    // Typing leaves the banner; the next answer replaces it.
    EXPECT_TRUE(shownIn(*sheet, sheet->foot()->failure()));
    addButton()->click();
    ASSERT_TRUE(spinFor([&] { return !dones.isEmpty() && !sheet->state().working; }));
    settle();
    EXPECT_FALSE(sheet->state().failure);
    EXPECT_FALSE(shownIn(*sheet, sheet->foot()->failure()));
    EXPECT_EQ(dones, QList<std::optional<QString>> { sheet->state().pick->id() });
}

TEST_F(ConnectionCatalogSheetAddTest, AddAndSignInNamesAFreeSignInCredentialThenStartsTheSignIn)
{
    // The name the sign-in would take is a credential already.
    open(kBoard);
    const QString id = sheet->state().pick->id();
    // The name is cut to 40 characters. The prefix takes four, so 36 remain for the id and a
    // longer one loses its end. With this name taken, the sheet has to find another that keeps the
    // prefix and still fits the 40.
    const QString plain = QString(u"mcp-"_s + id).left(40);
    PlatformCredential taken;
    taken.id = plain;
    taken.provider = u"mcp"_s;
    ASSERT_TRUE(PlatformModel::Context(*model).setCredentials({ taken }));
    // The sign-in itself fails: the sheet shows nothing of it.
    oauth.refuse(FakeMcpOAuthArea::Route::start, 500, u"server_error"_s);
    fake.clearRequests();

    CatalogSignInBox *box = sheet->signInBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button()->props().title, u"Sign in with Board"_s);
    ASSERT_TRUE(box->button()->isEnabled());
    box->button()->click();
    // Either record will do. The start is refused, so the raw request log is accepted in place of
    // the fake's own list of started sign-ins.
    ASSERT_TRUE(
        spinFor([&] { return !oauth.started().isEmpty() || sent().contains(u"POST /v1/platform/mcp/oauth/start"_s); }));
    settle();
    // The id is reported although the sign-in was refused: the add counts once the server is
    // saved.
    EXPECT_EQ(dones, QList<std::optional<QString>> { id });

    // A missing step on the way from run to auth to credential yields an empty string, which the
    // next check rules out.
    const QString credential
        = savedMcp(id).value(u"run"_s).toObject().value(u"auth"_s).toObject().value(u"credential"_s).toString();
    EXPECT_FALSE(credential.isEmpty());
    EXPECT_NE(credential, plain);
    EXPECT_TRUE(credential.startsWith(u"mcp-"_s));
    EXPECT_LE(credential.size(), 40);
    // Saved first, signed in after.
    const QStringList lines = sent();
    const qsizetype saved = lines.indexOf(u"PUT /v1/platform/mcps/"_s + id);
    const qsizetype started = lines.indexOf(u"POST /v1/platform/mcp/oauth/start"_s);
    // indexOf() gives -1 for a line that is not there, and any start would come after -1. The
    // order check below means something only once the save has been found.
    ASSERT_GE(saved, 0) << lines.join(u'\n').toStdString();
    EXPECT_GT(started, saved);
    EXPECT_FALSE(sheet->state().failure);
}

TEST_F(ConnectionCatalogSheetAddTest, TheSignInButtonWaitsForAnAddableStreamableRemote)
{
    // explained says whether the pick yields a server definition. If it does, the box explains the
    // sign-in for that server; if not, it shows the general sentence from McpCatalog.
    struct Case
    {
        const char *name;
        McpCatalogEntry entry;
        bool working;
        bool enabled;
        bool explained;
    };
    // The order matters. The second case really adds Board, and a server already in the library
    // can't be added again, so the case that expects an enabled button comes first. Ledger comes
    // last because the lines after the loop go on with its sheet.
    const QList<Case> cases {
        { "a streamable remote", kBoard, false, true, true },
        { "while an add runs", kBoard, true, false, true },
        { "another transport", kWiki, false, false, true },
        { "a pick with a problem", kLedger, false, false, false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // open() does not delete the previous sheet. On the first turn the pointer is null and
        // this does nothing.
        delete sheet;
        sheet = nullptr;
        open(item.entry);
        if (item.working) {
            const auto hold = fake.hold("PUT", u"/v1/platform/mcps/"_s + sheet->state().pick->id());
            sheet->add();
            ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
            EXPECT_FALSE(sheet->signInBox()->button()->isEnabled());
            EXPECT_EQ(sheet->canSignIn(), item.enabled);
            // The add must finish before the next turn deletes the sheet and opens another one.
            hold->release();
            ASSERT_TRUE(spinFor([&] { return !sheet->state().working; }));
            continue;
        }
        ASSERT_NE(sheet->signInBox(), nullptr);
        EXPECT_EQ(sheet->signInBox()->button()->isEnabled(), item.enabled);
        const std::optional<PlatformMcp> server = sheet->state().pick->mcp();
        EXPECT_EQ(server.has_value(), item.explained);
        EXPECT_EQ(sheet->signInBox()->explanation()->text(),
            item.explained ? McpSignIn::explain(*server) : McpCatalog::signInSoon.toString());
    }
    // Once the header is typed, Ledger can sign in too.
    type(u"header:X-Team"_s, u"blue"_s);
    EXPECT_TRUE(sheet->signInBox()->button()->isEnabled());
    EXPECT_EQ(sheet->signInBox()->explanation()->text(), McpSignIn::explain(*sheet->state().pick->mcp()));
}

TEST_F(ConnectionCatalogSheetAddTest, EscapeLeavesAndAnAddThatSucceedsAfterwardsStillReportsUnlessClosed)
{
    open(kBoard);
    const QString id = sheet->state().pick->id();
    const auto hold = fake.hold("PUT", u"/v1/platform/mcps/"_s + id);
    sheet->add();
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    // Escape reports nullopt at once but does not stop the save, so the id arrives later as a
    // second entry.
    QTest::keyClick(sheet->resultsArea(), Qt::Key_Escape);
    EXPECT_EQ(dones, QList<std::optional<QString>> { std::nullopt });
    hold->release();
    ASSERT_TRUE(spinFor([&] { return dones.size() == 2; }));
    EXPECT_EQ(dones.last(), id);

    // Closed by its presenter while the save runs: nothing more is heard.
    delete sheet;
    sheet = nullptr;
    dones.clear();
    open(kLedger);
    type(u"header:X-Team"_s, u"blue"_s);
    const QString ledger = sheet->state().pick->id();
    const auto second = fake.hold("PUT", u"/v1/platform/mcps/"_s + ledger);
    sheet->add();
    ASSERT_TRUE(spinFor([&] { return second->waiting() == 1; }));
    // Unlike Escape, close() makes no report of its own, and it also silences the one the running
    // save would have made.
    sheet->close();
    second->release();
    // Waits until the fake has stored the server. Only then does an empty list show that the
    // report was withheld and not merely late.
    ASSERT_TRUE(spinFor([&] { return skills.mcp(ledger).has_value() && !sheet->state().working; }));
    EXPECT_TRUE(dones.isEmpty());
}

TEST_F(ConnectionCatalogSheetAddTest, AToolPreviewLandsOnlyOnItsOwnServer)
{
    // The answer is registered under the remote's address, so it must match what addServer()
    // builds for Board.
    tools.setPreview(u"https://mcp.board.dev/mcp"_s,
        FakeMcpToolsArea::list(1, u"2026-12-01T10:00:00Z"_s, { u"a"_s, u"b"_s, u"c"_s, u"two words"_s }));
    open(kBoard);
    McpToolsList *list = sheet->toolsList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->listButton(), nullptr);
    list->listButton()->click();
    ASSERT_TRUE(spinFor([&] { return sheet->state().previewTools.has_value(); }));
    EXPECT_FALSE(sheet->state().listingPreview);
    EXPECT_EQ(sheet->toolsList()->shownTools(), (QStringList { u"a"_s, u"b"_s, u"c"_s, u"two words"_s }));

    // Known tools are ticked; a name no limit can hold is disabled and stays ticked.
    sheet->setShowsTools(true);
    McpToolBoxes *boxes = sheet->toolLimits()->boxes();
    ASSERT_NE(boxes, nullptr);
    EXPECT_FALSE(boxes->box(u"two words"_s)->isEnabled());
    boxes->box(u"c"_s)->click();
    EXPECT_EQ(sheet->state().pick->exclude, u"c"_s);
    EXPECT_TRUE(sheet->state().pick->include.isEmpty());
    // With c already unticked, this unticks b, then a is unticked and ticked again. Of the names a
    // limit can hold only a is left ticked, and the pick now names it in include, where a single
    // unticked tool was named in exclude.
    boxes->box(u"b"_s)->click();
    boxes->box(u"a"_s)->click();
    boxes->box(u"a"_s)->click();
    EXPECT_EQ(sheet->state().pick->include, u"a"_s);
    EXPECT_TRUE(boxes->box(u"two words"_s)->isChecked());

    // A failed read after a good one clears the list, and the limits fall back to text.
    tools.refuse(FakeMcpToolsArea::Route::preview, 500, u"server_error"_s);
    sheet->listPreview();
    ASSERT_TRUE(spinFor([&] { return !sheet->state().listingPreview && !sheet->state().previewTools; }));
    EXPECT_EQ(sheet->toolLimits()->boxes(), nullptr);
    EXPECT_NE(sheet->toolLimits()->includeField(), nullptr);

    // An answer that comes back after the person moved on is dropped.
    tools.force(FakeMcpToolsArea::Route::preview, std::nullopt);
    const auto hold = fake.hold("POST", u"/v1/platform/catalog/mcp/tools"_s);
    sheet->listPreview();
    ASSERT_TRUE(spinFor([&] { return hold->waiting() == 1; }));
    EXPECT_TRUE(sheet->state().listingPreview);
    // Moves to Wiki while Board's listing is still held. If the late answer were taken, Wiki would
    // show Board's tools.
    sheet->select(kWiki.name);
    settle();
    hold->release();
    ASSERT_TRUE(spinFor([&] { return !sheet->state().listingPreview; }));
    EXPECT_FALSE(sheet->state().previewTools.has_value());
}

TEST_F(ConnectionCatalogSheetAddTest, ASeededModelNeverReadsAPreviewAndEmptyListsTypeTheLimits)
{
    // Switches the model to its seeded form before the sheet opens; the plain call further down
    // switches it back for the second half.
    shown(true);
    open(kBoard);
    fake.clearRequests();
    sheet->listPreview();
    settle();
    EXPECT_TRUE(tools.previews().isEmpty());
    EXPECT_FALSE(sheet->state().listingPreview);

    delete sheet;
    sheet = nullptr;
    shown();
    // The listing succeeds but holds no tools. previewTools is then set, yet there is nothing to
    // tick, so the limits are typed as text.
    tools.setPreview(u"https://mcp.board.dev/mcp"_s, FakeMcpToolsArea::list(1, u"2026-12-01T10:00:00Z"_s, {}));
    open(kBoard);
    sheet->listPreview();
    ASSERT_TRUE(spinFor([&] { return sheet->state().previewTools.has_value(); }));
    sheet->setShowsTools(true);
    EXPECT_EQ(sheet->toolLimits()->boxes(), nullptr);
    ASSERT_NE(sheet->toolLimits()->includeField(), nullptr);
    EXPECT_EQ(sheet->toolLimits()->includeField()->props().placeholder, u"query, list_tables"_s);
    EXPECT_EQ(sheet->toolLimits()->excludeField()->props().placeholder, u"drop_table"_s);
    QTest::keyClicks(sheet->toolLimits()->includeField()->editor(), u" "_s);
    EXPECT_EQ(sheet->state().pick->include, u" "_s);
    // The words go by the raw text: a single space is kept as typed and already counts as a
    // filter.
    EXPECT_EQ(CatalogToolLimits::stateWords(sheet->state().pick->include, sheet->state().pick->exclude), u"Filtered"_s);

    // A listing that carries an error is no list to tick either.
    tools.setPreview(u"https://mcp.board.dev/mcp"_s,
        FakeMcpToolsArea::list(2, u"2026-12-01T10:00:00Z"_s, { u"a"_s }, u"The server did not answer."_s));
    sheet->listPreview();
    // The earlier listing has already set previewTools, so the wait asks for the error to know
    // that the new answer has arrived.
    ASSERT_TRUE(spinFor([&] { return sheet->state().previewTools && sheet->state().previewTools->error; }));
    EXPECT_EQ(sheet->toolLimits()->boxes(), nullptr);
    EXPECT_NE(sheet->toolLimits()->includeField(), nullptr);
}

TEST_F(ConnectionCatalogSheetAddTest, AConnectionAddedElsewhereDisablesAddAtOnce)
{
    open(kBoard);
    ASSERT_TRUE(addButton()->isEnabled());
    // Uses the pick's own definition, so the library entry matches the catalog entry that added()
    // is expected to name.
    PlatformMcp server = *sheet->state().pick->mcp();
    // Writes straight into the model. No settle() follows, so the checks below hold only if the
    // sheet reacts within this call.
    ASSERT_TRUE(PlatformModel::Context(*model).setMcps({ server }));
    EXPECT_TRUE(sheet->added().contains(kBoard.name));
    EXPECT_FALSE(addButton()->isEnabled());
    ASSERT_EQ(sheet->rows().size(), 4);
    EXPECT_EQ(sheet->rows()[1]->props().entry.name, kBoard.name);
    EXPECT_EQ(sheet->rows()[1]->tagText(), u"Added"_s);
}

TEST_F(ConnectionCatalogSheetAddTest, HostsTypedInTheSheetGoToThePick)
{
    open(kNotes);
    CatalogSheetHosts *hosts = sheet->hostsSection();
    ASSERT_NE(hosts, nullptr);
    QWidget *detail = sheet->detail();
    // Spaces and capitals are there on purpose: Return has to commit the trimmed, lower-case form
    // and empty the entry.
    QTest::keyClicks(hosts->entry(), u" DB.Notes.dev "_s);
    QTest::keyClick(hosts->entry(), Qt::Key_Return);
    EXPECT_EQ(sheet->state().pick->hosts, u"db.notes.dev"_s);
    EXPECT_TRUE(sheet->state().newHost.isEmpty());
    // The detail was not rebuilt, which is also why the hosts pointer taken earlier can still be
    // typed into below.
    EXPECT_EQ(sheet->detail(), detail);
    EXPECT_EQ(sheet->hostsSection()->count()->text(), u"1 HOST"_s);
    // A host that is no host name is the pick's problem, shown in the foot.
    QTest::keyClicks(hosts->entry(), u"not a host"_s);
    QTest::keyClick(hosts->entry(), Qt::Key_Return);
    EXPECT_TRUE(sheet->footProblem().has_value());
}

} // namespace
} // namespace quenby::test
