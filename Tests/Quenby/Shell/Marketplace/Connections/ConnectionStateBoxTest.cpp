/*
 * Puts one connection state box into a window over a fake platform and checks what it draws and
 * does as the model behind it changes. The fixture keeps the window and the current box: box()
 * replaces the box, set() rewrites the model data its state is worked out from, and visible()
 * finds what it shows by identifier. The sign-in tests script the platform's answers first, press
 * Connect or Reconnect, and then call stepUntil(), which takes turns between running the event
 * loop and moving virtual time on by one poll interval. The two rendering tests at the end draw
 * the box to images.
 */
#include "Shell/Marketplace/Connections/ConnectionStateBox.h"

#include "Cloud/CloudFailure.h"
#include "Library/McpSignIn.h"
#include "Platform/PlatformCredential.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDialog.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/Connections/ConnectionStateLine.h"
#include "Shell/Marketplace/Connections/TokenSignIn.h"
#include "Support/JSONValue.h"

#include "Quenby/Shell/PlatformAreaFixture.h"
#include "Support/RenderSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace quenby;
using namespace quenby::test;

namespace {

using BoxCase = Marketplace::ConnectionState::Case;

// Signs in through the browser. Its credential id, mcp-linear, decides between two states:
// needsSignIn with that credential in the model reads as expired, without it as notConnected.
constexpr const char *kBoxLinear = R"({"schema":1,"id":"linear","title":"Linear",
    "source":{"kind":"own"},"run":{"kind":"remote","url":"https://mcp.linear.app/mcp",
    "transport":"streamable-http","auth":{"kind":"oauth","credential":"mcp-linear"}},
    "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";
// Has no auth block, but its Authorization header refers to the credential notion-key, so the box
// asks for a key until the model holds that credential and its key.
constexpr const char *kBoxNotion = R"({"schema":1,"id":"notion","title":"Notion",
    "source":{"kind":"own"},"run":{"kind":"remote","url":"https://mcp.notion.com/mcp",
    "transport":"streamable-http"},"inputs":{"env":{},"headers":{"Authorization":{"credential":"notion-key"}}},
    "allow":[],"tools":{}})";
// Needs neither sign-in nor inputs. Its registry name, io.docs/mcp, is what the set of optional
// keys is matched against.
constexpr const char *kBoxDocs = R"({"schema":1,"id":"docs","title":"Docs",
    "source":{"registry":"official","name":"io.docs/mcp","version":"1.2.0"},"run":{"kind":"remote",
    "url":"https://mcp.docs.dev/mcp","transport":"streamable-http"},"inputs":{"env":{},"headers":{}},
    "allow":[],"tools":{}})";
// Runs from a package and has no registry source, so an optional key has no name to be looked up
// by.
constexpr const char *kBoxLocal = R"({"schema":1,"id":"files","title":"Files",
    "source":{"kind":"own"},"run":{"kind":"npm","package":"@acme/files-mcp","version":"1.0.0","bin":"files-mcp"},
    "inputs":{"env":{},"headers":{}},"allow":[],"tools":{}})";

// The text must hold a JSON object. An object that PlatformMcp can't read throws with the whole
// text as its message, so the test stops there and shows which constant was refused.
PlatformMcp boxConnection(const char *json)
{
    const std::optional<PlatformMcp> read = PlatformMcp::fromJSON(*JSONValue::fromJSON(QByteArray(json)).object());
    if (!read)
        throw std::invalid_argument(json);
    return *read;
}

// Without a key the credential merely exists, which is enough to turn a missing sign-in into an
// expired one. With a key it names an entry that set() can put into the key list.
PlatformCredential boxCredential(const QString &id, std::optional<QString> key = std::nullopt)
{
    return PlatformCredential(id, id, std::nullopt, PlatformCredential::Kind::token, u"mcp"_s, std::move(key));
}

// A window holding one state box, the model over the fake platform, and the sign-in's waits
// stepped in virtual time.
class ConnectionStateBoxTest : public PlatformAreaFixture
{
public:
    ConnectionStateBoxTest()
    {
        skills.putMcp(jsonObject(kBoxLinear), 4);
        shown();
        window.resize(640, 520);
        // A layout made with the window as its parent becomes window.layout(), which box() adds
        // to.
        new QVBoxLayout(&window);
    }

    // Replaces the box of an earlier call, so a reference from that call must not be used
    // afterwards. Loops over a table rely on this to get a new box for each row.
    ConnectionStateBox &box(const char *json = kBoxLinear, std::function<void()> keyAction = {})
    {
        // Deleting null does nothing on the first call. Later it also takes the old box's children
        // out of the window, so visible() and line() can't find widgets of the box before.
        delete made;
        made = new ConnectionStateBox(
            { .server = boxConnection(json), .platform = model.get(), .keyAction = std::move(keyAction) });
        // Adding the box to the layout makes the window its parent, and thereby its owner.
        window.layout()->addWidget(made);
        made->show();
        window.show();
        return *made;
    }

    // The widget of that identifier that the box shows now.
    template<typename T = QWidget> T *visible(const QString &identifier) const
    {
        // Goes through every match because a hidden widget may carry the same identifier.
        // isVisibleTo() asks whether the widget would show if the window did, so one inside a
        // hidden parent doesn't count either.
        for (T *child : window.findChildren<T *>(identifier)) {
            if (child->isVisibleTo(&window))
                return child;
        }
        return nullptr;
    }

    // Null when the box draws no state line, as with the Connect button alone or the token form.
    [[nodiscard]] ConnectionStateLine *line() const
    {
        for (ConnectionStateLine *child : window.findChildren<ConnectionStateLine *>()) {
            if (child->isVisibleTo(&window))
                return child;
        }
        return nullptr;
    }

    [[nodiscard]] TokenSignIn *entry() const { return visible<TokenSignIn>(u"token-entry"_s); }

    void click(const QString &identifier)
    {
        // The assertion leaves click() but not the test that called it, so a missing button is
        // reported and the test goes on.
        auto *button = visible<QAbstractButton>(identifier);
        ASSERT_NE(button, nullptr) << identifier.toStdString();
        button->click();
    }

    // Lets the sign-in run, moving virtual time on whenever it waits, until `done` holds.
    bool stepUntil(const std::function<bool()> &done, int steps = 200)
    {
        for (int step = 0; step < steps; ++step) {
            // Waits until the goal is reached or the sign-in has begun to sleep. If neither
            // happens before spinFor() gives up, more virtual time wouldn't help, so the whole
            // wait fails.
            if (!spinFor([&] { return done() || sleeps.sleeping() > 0; }))
                return false;
            if (done())
                return true;
            // Time moves after a sleeper is known to be there. Moved earlier, the step would be
            // spent before the wait it was meant to end had started. One step is one poll
            // interval, so `steps` also limits how many polls can pass.
            sleeps.advance(McpSignIn::pollEvery);
        }
        return done();
    }

    // Replaces all four parts at once. Whatever a caller leaves out becomes empty, so set({})
    // clears everything that an earlier call had put in. The set of refused sign-ins and the
    // optional keys are not touched.
    void set(QMap<QString, McpSignInState> states, QMap<QString, QUrl> signing = {},
        QList<PlatformCredential> credentials = {}, QList<CloudKey> keyList = {})
    {
        const PlatformModel::Context context(*model);
        context.setSignInStates(std::move(states));
        context.setSigningIn(std::move(signing));
        context.setCredentials(std::move(credentials));
        context.setKeys(std::move(keyList));
    }

    // Declared in this class, so it is destroyed before the members of the base class. The box
    // inside it is therefore gone before the model it points to.
    QWidget window;
    // Owned by the window. A test that deletes the box itself has to set this to null, or the next
    // box() would delete it twice.
    ConnectionStateBox *made = nullptr;
};

} // namespace

// Runs one table through the same checks: state, sentence, and which of four controls shows in the
// frame or below it. The state without a frame has its own test after this one.
TEST_F(ConnectionStateBoxTest, EachStateDrawsItsLineFrameAndAction)
{
    const QUrl page(u"https://auth.example.test/authorize?server=linear"_s);
    struct Case
    {
        const char *label;
        const char *json;
        std::function<void(ConnectionStateBoxTest &)> arrange;
        // Whether the box is given something to call for pasting a key. The rows for a saved key
        // and for no sign-in have it too and still show no button, so the action alone doesn't
        // bring the button up.
        bool keyAction;
        BoxCase state;
        // An empty identifier in either of the next two fields means that no control is expected
        // in that place.
        QString sentence;
        // Identifiers shown inside the frame, then under it.
        QString inFrame;
        QString under;
    };
    const Case cases[] = {
        { "needs a key, with a key action", kBoxNotion, [](ConnectionStateBoxTest &) {}, true, BoxCase::needsKey,
            u"Needs a key"_s, {}, u"connection-paste-key"_s },
        { "needs a key, without", kBoxNotion, [](ConnectionStateBoxTest &) {}, false, BoxCase::needsKey,
            u"Needs a key"_s, {}, {} },
        { "signed in", kBoxLinear,
            [](ConnectionStateBoxTest &test) {
                test.set({ { u"linear"_s, McpSignInState::signedIn(u"ana"_s) } });
            },
            false, BoxCase::signedIn, u"Signed in as ana"_s, u"connection-switch"_s, {} },
        { "key saved", kBoxNotion,
            [](ConnectionStateBoxTest &test) {
                // The credential names NOTION_KEY, and the key list holds a key of that same name.
                test.set({}, {}, { boxCredential(u"notion-key"_s, u"NOTION_KEY"_s) },
                    { CloudKey { u"NOTION_KEY"_s, std::nullopt, 1, std::nullopt, std::nullopt } });
            },
            true, BoxCase::keySaved, u"Key saved"_s, {}, {} },
        { "no sign-in", kBoxLocal, [](ConnectionStateBoxTest &) {}, true, BoxCase::noSignIn, u"No sign-in needed"_s, {},
            {} },
        { "expired", kBoxLinear,
            [](ConnectionStateBoxTest &test) {
                test.set({ { u"linear"_s, McpSignInState::needsSignIn() } }, {}, { boxCredential(u"mcp-linear"_s) });
            },
            false, BoxCase::expired, u"Sign-in ended"_s, {}, u"connection-reconnect"_s },
        { "waiting", kBoxLinear,
            [page](ConnectionStateBoxTest &test) {
                // An open sign-in page is enough for the waiting state, even with no sign-in state
                // stored for the server.
                test.set({}, { { u"linear"_s, page } });
            },
            false, BoxCase::waiting, u"Waiting for Linear\u2026 finish in your browser"_s, u"connection-cancel"_s, {} },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        set({});
        // The model was emptied just before and is filled before the box is made, so no row
        // inherits the state of the previous one.
        item.arrange(*this);
        int pasted = 0;
        ConnectionStateBox &shownBox
            = box(item.json, item.keyAction ? std::function<void()>([&pasted] { ++pasted; }) : nullptr);
        EXPECT_EQ(shownBox.objectName(), u"connection-state-box"_s);
        EXPECT_EQ(shownBox.state().value, item.state);
        ASSERT_NE(line(), nullptr);
        EXPECT_EQ(line()->sentence(), item.sentence);
        EXPECT_FALSE(line()->props().oneLine);
        QWidget *frame = visible(u"connection-state-frame"_s);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isAncestorOf(line()));
        EXPECT_EQ(visible(u"connection-connect"_s), nullptr);
        EXPECT_FALSE(shownBox.banner()->isVisibleTo(&window));
        for (const QString &identifier :
            { u"connection-paste-key"_s, u"connection-switch"_s, u"connection-reconnect"_s, u"connection-cancel"_s }) {
            SCOPED_TRACE(identifier.toStdString());
            QWidget *control = visible(identifier);
            // For the signed-in row, connection-switch is wanted and the other three must be
            // absent. For the expired row it is connection-reconnect, which must then lie outside
            // the frame.
            const bool wanted = identifier == item.inFrame || identifier == item.under;
            ASSERT_EQ(control != nullptr, wanted);
            if (control) {
                EXPECT_EQ(frame->isAncestorOf(control), identifier == item.inFrame);
            }
        }
        EXPECT_EQ(entry(), nullptr);
        // One row names this button, and there a single press must reach the key action exactly
        // once.
        if (item.under == u"connection-paste-key"_s) {
            click(item.under);
            EXPECT_EQ(pasted, 1);
        }
    }
}

TEST_F(ConnectionStateBoxTest, NotConnectedIsTheConnectButtonAndItsSentenceAlone)
{
    ConnectionStateBox &shownBox = box();
    EXPECT_EQ(shownBox.state().value, BoxCase::notConnected);
    // This state has no line and no frame, unlike those in the table above.
    EXPECT_EQ(line(), nullptr);
    EXPECT_EQ(visible(u"connection-state-frame"_s), nullptr);
    auto *connect = visible<QAbstractButton>(u"connection-connect"_s);
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->text(), u"Connect Linear"_s);
    bool told = false;
    // The sentence is looked up by its text, and a label with the right words counts only if it
    // shows.
    for (const KitWrapText *text : shownBox.findChildren<KitWrapText *>()) {
        told = told
            || (text->isVisibleTo(&window)
                && text->text() == u"Opens Linear in your browser. Larkwell keeps the sign-in; agents never see it."_s);
    }
    EXPECT_TRUE(told);
    // The button takes the whole width.
    window.layout()->activate();
    // The activate() call above applies the layout at once, so sizes can be read without another
    // turn of the event loop.
    EXPECT_EQ(connect->width(), shownBox.width());
    EXPECT_EQ(connect->height(), 40);
}

TEST_F(ConnectionStateBoxTest, ConnectWaitsInTheBrowserThenSignsIn)
{
    // The first poll answers pending and the second signed in, which is why exactly two questions
    // are counted at the end.
    oauth.scriptStatus(
        u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s), FakeMcpOAuthArea::state(u"signed_in"_s, u"ana"_s) });
    ConnectionStateBox &shownBox = box();
    // Gives the banner something to show, so that the check after the click proves it was cleared.
    shownBox.forceFailure(u"An earlier failure."_s);
    click(u"connection-connect"_s);
    // Starting clears the banner at once.
    EXPECT_FALSE(shownBox.banner()->isVisibleTo(&window));
    // Holds a stop token while a sign-in runs and is empty otherwise.
    ASSERT_TRUE(shownBox.asking());

    ASSERT_TRUE(stepUntil([&] { return shownBox.state().value == BoxCase::waiting; }));
    ASSERT_NE(line(), nullptr);
    EXPECT_NE(line()->spinner(), nullptr);
    EXPECT_NE(visible(u"connection-cancel"_s), nullptr);
    ASSERT_EQ(opener->opened().size(), 1);

    ASSERT_TRUE(stepUntil([&] { return shownBox.state().value == BoxCase::signedIn; }));
    EXPECT_EQ(line()->sentence(), u"Signed in as ana"_s);
    EXPECT_NE(visible(u"connection-switch"_s), nullptr);
    // The sign-in state changes before the open page is taken out of the model, so this has to be
    // waited for.
    ASSERT_TRUE(spinFor([&] { return model->signingIn().isEmpty(); }));
    EXPECT_EQ(shownBox.failure(), std::nullopt);
    EXPECT_FALSE(shownBox.banner()->isVisibleTo(&window));
    EXPECT_EQ(oauth.asked().size(), 2);
}

TEST_F(ConnectionStateBoxTest, CancelStopsTheSignInAndLeavesTheBannerEmpty)
{
    // The last scripted answer repeats, so a single pending keeps the sign-in waiting for as long
    // as it is polled.
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });
    ConnectionStateBox &shownBox = box();
    click(u"connection-connect"_s);
    ASSERT_TRUE(stepUntil([&] { return shownBox.state().value == BoxCase::waiting; }));
    // A copy of the token, since the box drops its own on Cancel and the copy can still tell
    // whether a stop was asked for.
    const std::stop_token asking = *shownBox.asking();
    // Waits for the first question, so that the count of one further down is a fixed starting
    // point.
    ASSERT_TRUE(stepUntil([&] { return oauth.asked().size() == 1; }));

    click(u"connection-cancel"_s);
    EXPECT_TRUE(asking.stop_requested());
    EXPECT_FALSE(shownBox.asking());
    // Checked without running the event loop: the click itself has to clear the page and set the
    // state.
    EXPECT_TRUE(model->signingIn().isEmpty());
    // The state is now needsSignIn, but no credential is stored, so the box shows notConnected and
    // not expired.
    EXPECT_EQ(model->signInStates().value(u"linear"_s), McpSignInState::needsSignIn());
    EXPECT_EQ(shownBox.state().value, BoxCase::notConnected);

    // Nothing asks again, and the stopped sign-in answers nothing.
    for (int step = 0; step < 5; ++step) {
        // The condition can't come true, so this simply runs the event loop for 20 ms, and its
        // result doesn't matter.
        spinFor([] { return false; }, 20ms);
        // Five intervals pass in all. A sign-in still running would have asked again and raised
        // the count above one.
        sleeps.advance(McpSignIn::pollEvery);
    }
    EXPECT_EQ(oauth.asked().size(), 1);
    EXPECT_EQ(shownBox.failure(), std::nullopt);
    EXPECT_FALSE(shownBox.banner()->isVisibleTo(&window));
}

TEST_F(ConnectionStateBoxTest, ASignInThatTakesTooLongSaysSoAboveTheStateAfter)
{
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });
    ConnectionStateBox &shownBox = box();
    click(u"connection-connect"_s);
    // Giving up takes 150 polls at one step each, so the limit is raised to 400 to leave ample
    // room.
    ASSERT_TRUE(stepUntil([&] { return shownBox.failure().has_value(); }, 400));

    EXPECT_EQ(shownBox.failure(), u"Didn\u2019t sign in: it took too long. Try again."_s);
    ASSERT_TRUE(shownBox.banner()->isVisibleTo(&window));
    EXPECT_EQ(shownBox.banner()->props().text, *shownBox.failure());
    EXPECT_EQ(shownBox.banner()->props().tone, KitTone::bad);
    EXPECT_EQ(oauth.asked().size(), 150);
    // The failure belongs to the banner and not to the state, so the Connect button is back for
    // another try.
    EXPECT_EQ(shownBox.state().value, BoxCase::notConnected);
    EXPECT_NE(visible(u"connection-connect"_s), nullptr);
}

TEST_F(ConnectionStateBoxTest, ARefusedBrowserSignInTurnsTheBoxIntoTheTokenForm)
{
    oauth.refuseSignIn(u"linear"_s);
    ConnectionStateBox &shownBox = box();
    click(u"connection-connect"_s);
    // No virtual time is needed here, because the refusal comes before any polling starts.
    ASSERT_TRUE(spinFor([&] { return entry() != nullptr; }));
    EXPECT_EQ(entry(), shownBox.tokenEntry());
    // Here the token is required. The same form is also used for an optional key, which this flag
    // tells apart.
    EXPECT_FALSE(entry()->props().optionalKey);
    EXPECT_EQ(visible(u"connection-connect"_s), nullptr);
    EXPECT_EQ(line(), nullptr);
    EXPECT_EQ(shownBox.failure(), std::nullopt);

    // Whatever the state says, and with a banner standing above it.
    set({ { u"linear"_s, McpSignInState::signedIn() } });
    EXPECT_EQ(entry(), shownBox.tokenEntry());
    shownBox.forceFailure(u"Sign in to Larkwell first."_s);
    window.layout()->activate();
    ASSERT_TRUE(shownBox.banner()->isVisibleTo(&window));
    EXPECT_LT(shownBox.banner()->geometry().top(), entry()->geometry().top());

    // A saved token ends the refusal: the state shows again.
    PlatformModel::Context(*model).setSignInUnsupported({});
    // Emptying the set of refused sign-ins brings the state back at once, without a turn of the
    // event loop. The model still says signed in from above, so a line shows and not the Connect
    // button.
    EXPECT_EQ(entry(), nullptr);
    EXPECT_NE(line(), nullptr);
}

// The offer needs three things together: a registry source, its name in the optional set, and no
// Authorization header yet. Each of the last three rows takes away one of them.
TEST_F(ConnectionStateBoxTest, TheOptionalKeyIsOfferedOnlyWhereItCanBeAdded)
{
    struct Case
    {
        const char *label;
        const char *json;
        bool optionalName;
        bool header;
        bool offered;
    };
    const Case cases[] = {
        { "registry, optional, no header", kBoxDocs, true, false, true },
        { "with an Authorization header", kBoxDocs, true, true, false },
        { "not known to be optional", kBoxDocs, false, false, false },
        { "without a registry source", kBoxLocal, true, false, false },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.label);
        model->setKeyOptional(item.optionalName ? QSet<QString> { u"io.docs/mcp"_s } : QSet<QString> {});
        PlatformMcp server = boxConnection(item.json);
        if (item.header)
            server.headers.insert(u"Authorization"_s, PlatformMcp::Input::literal(u"Bearer public"_s));
        // The header goes into the model's copy alone, while the box is made from the plain text.
        // The first two rows thus differ just in the model, which shows that the box judges by the
        // connection stored there.
        PlatformModel::Context(*model).setMcps({ server });
        ConnectionStateBox &shownBox = box(item.json);
        EXPECT_EQ(shownBox.state().value, BoxCase::noSignIn);
        EXPECT_NE(visible(u"connection-state-frame"_s), nullptr);
        EXPECT_EQ(shownBox.offersOptionalKey(), item.offered);
        ASSERT_EQ(entry() != nullptr, item.offered);
        if (entry()) {
            EXPECT_TRUE(entry()->props().optionalKey);
            EXPECT_EQ(entry()->openButton()->props().title, u"Add a key (optional)"_s);
        }
    }
}

TEST_F(ConnectionStateBoxTest, SigningOutAsksFirstAndCancelChangesNothing)
{
    // Puts the credential on the platform, so that the deletion at the end of this test finds
    // something to delete.
    library.putCredential(jsonObject(R"({"id":"mcp-linear","kind":"token","provider":"mcp"})"));
    set({ { u"linear"_s, McpSignInState::signedIn(u"ana"_s) } });
    ConnectionStateBox &shownBox = box();
    // Forgets the requests made so far, so that the first one recorded later is the one sent by
    // signing out.
    fake.clearRequests();

    QMenu *menu = shownBox.openSwitchMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Reconnect"_s);
    EXPECT_EQ(menu->actions().at(1)->text(), u"Sign out"_s);
    menu->actions().at(1)->trigger();
    // Triggering an action from code doesn't close its menu as a mouse click would.
    menu->close();

    KitDialog *dialog = window.findChild<KitDialog *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisibleTo(&window));
    EXPECT_EQ(dialog, shownBox.signOutDialog());
    EXPECT_EQ(dialog->props().title, u"Sign out of Linear in Larkwell?"_s);
    EXPECT_EQ(dialog->props().message,
        u"Agents lose access until you sign in again. Access you gave on Linear\u2019s side stays until you remove it there."_s);
    ASSERT_EQ(dialog->props().actions.size(), 2);
    EXPECT_EQ(dialog->props().actions.at(0).title, u"Cancel"_s);
    EXPECT_EQ(dialog->props().actions.at(1).title, u"Sign out"_s);

    // Buttons have the same order as the dialog's actions: 0 is Cancel, 1 is Sign out.
    dialog->button(0)->click();
    EXPECT_FALSE(shownBox.confirmingSignOut());
    // Gives a request sent by mistake time to arrive before the list is checked for being empty.
    spinFor([] { return false; }, 20ms);
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(shownBox.state().value, BoxCase::signedIn);

    // Confirmed, it runs to its end even when the box has gone.
    shownBox.openSwitchMenu()->actions().at(1)->trigger();
    KitDialog *again = shownBox.signOutDialog();
    ASSERT_NE(again, nullptr);
    again->button(1)->click();
    EXPECT_FALSE(shownBox.confirmingSignOut());
    // The box goes while the deletion is still under way. shownBox and the dialog pointers dangle
    // from here on, so the remaining checks look at the platform and the model.
    delete made;
    made = nullptr;
    ASSERT_TRUE(spinFor([this] { return refreshed(); }));
    EXPECT_EQ(fake.requests().first().method, "DELETE");
    EXPECT_EQ(fake.requests().first().path, u"/v1/platform/credentials/mcp-linear"_s);
    EXPECT_EQ(model->signInStates().value(u"linear"_s), McpSignInState::needsSignIn());
}

TEST_F(ConnectionStateBoxTest, ASignOutThatFailsShowsWhyAndKeepsTheState)
{
    set({ { u"linear"_s, McpSignInState::signedIn(u"ana"_s) } });
    ConnectionStateBox &shownBox = box();
    shownBox.forceConfirmingSignOut(true);
    // No credential was put on the platform this time, so confirming leads to a not_found answer.
    shownBox.signOutDialog()->button(1)->click();
    ASSERT_TRUE(spinFor([&] { return shownBox.failure().has_value(); }));
    // Nothing was there to delete.
    EXPECT_EQ(shownBox.failure(), CloudFailure(u"not_found"_s, std::nullopt).userText());
    EXPECT_TRUE(shownBox.banner()->isVisibleTo(&window));
    EXPECT_EQ(shownBox.banner()->props().text, *shownBox.failure());
}

TEST_F(ConnectionStateBoxTest, StartingAgainStopsTheRunningSignInFirst)
{
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });
    set({ { u"linear"_s, McpSignInState::needsSignIn() } }, {}, { boxCredential(u"mcp-linear"_s) });
    ConnectionStateBox &shownBox = box();
    ASSERT_EQ(shownBox.state().value, BoxCase::expired);

    // The first sign-in is still on its way to the platform when Reconnect is pressed again.
    click(u"connection-reconnect"_s);
    // Copied before the second press, which replaces the box's token with that of the new sign-in.
    const std::stop_token first = *shownBox.asking();
    shownBox.forceFailure(u"A failure on screen."_s);
    click(u"connection-reconnect"_s);
    EXPECT_TRUE(first.stop_requested());
    ASSERT_TRUE(shownBox.asking());
    // The second sign-in has a stop of its own, so stopping the first must not reach it.
    EXPECT_FALSE(shownBox.asking()->stop_requested());
    EXPECT_FALSE(shownBox.banner()->isVisibleTo(&window));

    ASSERT_TRUE(stepUntil([&] { return shownBox.state().value == BoxCase::waiting && oauth.asked().size() >= 2; }));
    // Only the second one opened the browser and goes on asking.
    EXPECT_EQ(opener->opened().size(), 1);
    const qsizetype asked = oauth.asked().size();
    // One sign-in asks once per interval: from 2 questions the count goes 3, 4, 5 and is then
    // exactly 3 higher. Two running side by side could overshoot.
    ASSERT_TRUE(stepUntil([&] { return oauth.asked().size() >= asked + 3; }));
    EXPECT_EQ(oauth.asked().size(), asked + 3);
}

TEST_F(ConnectionStateBoxTest, LeavingThePageStopsTheSignIn)
{
    oauth.scriptStatus(u"linear"_s, { FakeMcpOAuthArea::state(u"pending"_s) });
    ConnectionStateBox &shownBox = box();
    click(u"connection-connect"_s);
    ASSERT_TRUE(stepUntil([&] { return shownBox.state().value == BoxCase::waiting; }));
    const std::stop_token asking = *shownBox.asking();

    // Hiding the box stands for leaving the page and has to stop the sign-in just as Cancel does.
    shownBox.hide();
    EXPECT_TRUE(asking.stop_requested());
    // Unlike Cancel, this doesn't clear the page at once. The stopped sign-in does so as it ends,
    // for which three steps must do.
    ASSERT_TRUE(stepUntil([&] { return model->signingIn().isEmpty(); }, 3));
    // The state read last stays: only the Cancel button also turns a wait into needs sign-in.
    EXPECT_EQ(model->signInStates().value(u"linear"_s), McpSignInState::pending());
    // Being stopped is not a failure, so nothing is put into the banner.
    EXPECT_EQ(shownBox.failure(), std::nullopt);
}

TEST_F(ConnectionStateBoxTest, RendersEveryState)
{
    const QUrl page(u"https://auth.example.test/authorize?server=linear"_s);
    model->setKeyOptional({ u"io.docs/mcp"_s });
    // The optional key is judged by the model's copy of the connection, so the docs server has to
    // be stored there for its form to be drawn.
    PlatformModel::Context(*model).setMcps({ boxConnection(kBoxLinear), boxConnection(kBoxDocs) });
    for (const int width : { 300, 480 }) {
        RenderSheet sheet(u"connection-state-box-%1"_s.arg(width), 2);
        // Each box reads the model as it stands when it is made and keeps what it drew.
        const auto add = [&](const QString &caption, const char *json, std::function<void()> arrange,
                             std::optional<QString> failure = std::nullopt, bool keyAction = false) {
            arrange();
            // Made directly and not with box(), which would delete the previous one, while a sheet
            // needs all of them side by side.
            auto *shownBox = new ConnectionStateBox({ .server = boxConnection(json),
                .platform = model.get(),
                .keyAction = keyAction ? std::function<void()>([] {}) : std::function<void()>() });
            shownBox->forceFailure(std::move(failure));
            shownBox->setFixedWidth(width);
            sheet.add(caption, shownBox);
            // Later changes of the model must not redraw this one.
            QObject::disconnect(model.get(), nullptr, shownBox, nullptr);
        };
        add(
            u"needs a key"_s, kBoxNotion, [this] { set({}); }, std::nullopt, true);
        add(u"signed in"_s, kBoxLinear, [this] {
            set({ { u"linear"_s, McpSignInState::signedIn(u"ana@example.com"_s) } });
        });
        add(u"key saved"_s, kBoxNotion, [this] {
            set({}, {}, { boxCredential(u"notion-key"_s, u"NOTION_KEY"_s) },
                { CloudKey { u"NOTION_KEY"_s, std::nullopt, 1, std::nullopt, std::nullopt } });
        });
        add(u"no sign-in, optional key"_s, kBoxDocs, [this] { set({}); });
        add(u"expired"_s, kBoxLinear, [this] {
            set({ { u"linear"_s, McpSignInState::needsSignIn() } }, {}, { boxCredential(u"mcp-linear"_s) });
        });
        add(u"waiting"_s, kBoxLinear, [this, page] { set({}, { { u"linear"_s, page } }); });
        add(
            u"not connected, after a failure"_s, kBoxLinear, [this] { set({}); },
            u"Didn\u2019t sign in: it took too long. Try again."_s);
        add(u"token form"_s, kBoxLinear, [this] {
            set({});
            PlatformModel::Context(*model).setSignInUnsupported({ u"linear"_s });
        });
        // set() leaves the refused sign-ins alone. Without this line, the boxes for the same
        // server at the second width would all turn into the token form.
        PlatformModel::Context(*model).setSignInUnsupported({});
        const QImage light = sheet.renderChecked();
        // The failure's sentence shows, and no two states draw one box.
        EXPECT_TRUE(showsText(sheet.page(), u"Didn\u2019t sign in: it took too long. Try again."_s));
        // Compares pairs that share one server and thus its name, so a difference has to come from
        // the state.
        sheet.expectCellsDiffer(light, u"signed in"_s, u"expired"_s);
        sheet.expectCellsDiffer(light, u"signed in"_s, u"waiting"_s);
        sheet.expectCellsDiffer(light, u"needs a key"_s, u"key saved"_s);
    }
}

TEST_F(ConnectionStateBoxTest, RendersTheSignOutQuestion)
{
    set({ { u"linear"_s, McpSignInState::signedIn(u"ana"_s) } });
    ConnectionStateBox &shownBox = box();
    shownBox.forceConfirmingSignOut(true);
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        // Holds the appearance for one pass of the loop and is released at its end, before the
        // next is set.
        const ScopedAppearance pinned(appearance);
        window.layout()->activate();
        RenderSheet::save(RenderSheet::grab(window, 2),
            appearance == Appearance::light ? u"connection-sign-out-light@2x"_s : u"connection-sign-out-dark@2x"_s);
    }
    // Switching the appearance twice must not close the question.
    EXPECT_TRUE(shownBox.confirmingSignOut());
}
