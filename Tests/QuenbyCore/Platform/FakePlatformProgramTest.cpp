/*
 * Runs the helper program "fake_platform" as a child process for each test and talks to it over
 * real HTTP and WebSocket connections, largely through the application's own endpoint clients.
 * SetUp takes the program's address from its first line of output, and the sign-in helpers walk
 * the authorization-code flow to get the token that other requests carry. Since a test gets a
 * fresh program, what it changes there does not reach the next test. Derived fixtures alter the
 * arguments or the channels in their constructors, because SetUp reads both before it starts the
 * program. Several tests end the program themselves and then look at what it left behind.
 */
#include "Board/AddTeam.h"
#include "Board/BoardEndpoints.h"
#include "Cloud/CloudFailure.h"
#include "Cloud/CloudHTTPClient.h"
#include "DictationClient.h"
#include "DictationClientError.h"
#include "Files/FilesChangedList.h"
#include "Files/FilesClient.h"
#include "Files/FilesDiff.h"
#include "Files/FilesListing.h"
#include "Files/FilesPreview.h"
#include "Files/FilesVersionList.h"
#include "Files/PlatformGitHubEndpoints.h"
#include "Files/PlatformWorkspaceRepository.h"
#include "Library/CatalogSkillFile.h"
#include "Library/LibraryEndpoints.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Library/SkillCatalogEndpoints.h"
#include "Library/SkillLookup.h"
#include "Placement/MergeEndpoints.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformMove.h"
#include "Placement/PlatformMoveRequest.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/AgentSettingsEndpoints.h"
#include "Platform/PlatformAgentSettings.h"
#include "Platform/CredentialEndpoints.h"
#include "Platform/MoveEndpoints.h"
#include "Platform/ProfileEndpoints.h"

#include "Fakes/Platform/FakeAgentMachine.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakeConversationArea.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Support/ChildSignal.h"
#include "Support/HelperProgram.h"
#include "Support/RunTask.h"
#include "Support/UntilDone.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quenby;
using namespace quenby::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// One PKCE verifier serves every sign-in here: authorizeQuery() sends its hash and signInTokens()
// sends the text itself, so both must use this same value. It has 48 characters, within the 43 to
// 128 that PKCE permits.
const QString kVerifier = u"try-it-verifier-0123456789-0123456789-0123456789"_s;

// Values copied out of a reply, which is destroyed before the caller sees them. The status stays 0
// when no HTTP answer came at all.
struct ProgramAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray contentType;
};

// The program "fake_platform" on a free port, as scripts/try-it starts it.
class FakePlatformProgramTest : public ::testing::Test
{
protected:
    // Also called from within tests to start the program a second time. The previous process must
    // have ended by then, and `origin` is replaced, since a free port may be a different one on
    // each start.
    void SetUp() override
    {
        program.setProgram(helperProgram(u"fake_platform"_s));
        program.setArguments(arguments);
        program.setProcessChannelMode(channels);
        program.start();
        // However slow the machine: the program's first line, or its end, is what is waited
        // for; ctest's limit stands against a hang.
        ASSERT_TRUE(program.waitForStarted(-1));
        // The wait is cut into steps of a second so that the state is looked at again each time: a
        // program that ends without writing a line leaves the loop instead of blocking it.
        QByteArray said;
        while (!said.contains('\n') && program.state() == QProcess::Running) {
            program.waitForReadyRead(1000);
            said += program.readAllStandardOutput();
        }
        // Everything read so far is taken as one URL, so the first line has to be the bare origin.
        // If the program ended without writing anything, the empty text makes an invalid URL and
        // the next assertion stops the test.
        origin = QUrl(QString::fromUtf8(said.trimmed()));
        ASSERT_TRUE(origin.isValid()) << said.toStdString();
        ASSERT_EQ(origin.host(), u"127.0.0.1"_s);
        // QUrl gives -1 for a port that is not in the address, so this also catches an origin
        // printed without one.
        ASSERT_GT(origin.port(), 0);
    }

    // Does nothing when the program has already ended, so a test may end it, or call this itself,
    // and the call GoogleTest makes afterwards is harmless.
    void TearDown() override
    {
        // Asked to end, the program removes the folder of its agents' shells; only one that
        // will not end is killed, which leaves that folder behind.
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(5000)) {
                program.kill();
                program.waitForFinished(5000);
            }
        }
    }

    // The token is captured by value, so the client does not depend on the caller's string.
    // Nothing is checked here: a made-up token gives a client as readily as an issued one, which
    // the test of refusals uses.
    [[nodiscard]] CloudHTTPClient client(const QString &token) const
    {
        return CloudHTTPClient(origin, [token]() -> QCoro::Task<QString> { co_return token; });
    }

    // A client with a token the program's own sign-in issued.
    CloudHTTPClient signedIn()
    {
        // Signs in once per test and keeps the token in m_token for later calls. Helpers that need
        // the bare token for a WebSocket call signedIn() first just to fill that member.
        if (m_token.isEmpty())
            m_token = signIn(u"client"_s);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_FALSE(m_token.isEmpty());
        return client(m_token);
    }

    // A null `form` sends no body and no content type, while an empty one that is not null is
    // still sent as a form. `authorization` is the whole header value, scheme included, so that
    // tests can send malformed ones.
    ProgramAnswer call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &form = {},
        const std::optional<QByteArray> &authorization = std::nullopt)
    {
        // A manager of its own for each call keeps cookies and open connections from passing
        // between requests. It is declared before the reply, which is therefore destroyed first;
        // the manager is the reply's parent and would otherwise delete it as well.
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(origin.toString() + pathAndQuery));
        // The sign-in answers with a redirect whose Location carries the code. If the manager
        // followed it, the status 302 and that header would be lost to the tests.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (authorization)
            request.setRawHeader("Authorization", *authorization);
        if (!form.isNull())
            request.setHeader(
                QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(form.isNull() ? network.sendCustomRequest(request, method)
                                                           : network.sendCustomRequest(request, method, form));
        EXPECT_TRUE(spinFor([&reply] { return reply->isFinished(); }));
        return ProgramAnswer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->rawHeader("Location"), reply->rawHeader("Content-Type") };
    }

    // The query of an authorization request the application would send, with `state`.
    static QString authorizeQuery(
        const QString &state, const QString &redirect = FakeAuthArea::redirectAddress.toString())
    {
        // The S256 challenge is the base64url form of the verifier's SHA-256 without padding, so
        // its 32 bytes become 43 characters. With the usual alphabet or a trailing "=" it would
        // not match what a server computes from the verifier.
        const QString challenge
            = QString::fromLatin1(QCryptographicHash::hash(kVerifier.toUtf8(), QCryptographicHash::Sha256)
                                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QUrlQuery query;
        // Names and values are percent-encoded before they go into the query, because a state may
        // hold characters that delimit one: a&b"c'd goes in as a%26b%22c%27d and stays a single
        // value.
        for (const auto &[name, value] : { std::pair { u"client_id"_s, FakeAuthArea::clientID.toString() },
                 std::pair { u"redirect_uri"_s, redirect }, std::pair { u"response_type"_s, u"code"_s },
                 std::pair { u"code_challenge"_s, challenge }, std::pair { u"code_challenge_method"_s, u"S256"_s },
                 std::pair { u"state"_s, state } })
            query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        return u"/api/auth/oauth2/authorize?"_s + query.toString(QUrl::FullyEncoded);
    }

    // The sign-in page's form as the browser would post it: its hidden fields, in order.
    static QByteArray formOf(const QByteArray &page)
    {
        // Finds a field just when type, name and value stand in this order with double quotes, so
        // a page that writes its hidden inputs differently yields an empty form.
        static const QRegularExpression input(uR"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re"_s);
        QByteArray form;
        auto matches = input.globalMatch(QString::fromUtf8(page));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // "&amp;" has to be undone last. In this order the escaped text "&amp;lt;" ends as
            // "&lt;", as it should; undone first, it would go on to become "<".
            const auto unescaped = [](QString text) {
                return text.replace(u"&quot;"_s, u"\""_s)
                    .replace(u"&lt;"_s, u"<"_s)
                    .replace(u"&gt;"_s, u">"_s)
                    .replace(u"&amp;"_s, u"&"_s);
            };
            if (!form.isEmpty())
                form += '&';
            form += QUrl::toPercentEncoding(unescaped(match.captured(1))) + '='
                + QUrl::toPercentEncoding(unescaped(match.captured(2)));
        }
        // Without a hidden field the result is still a null array, and call() then sends the POST
        // with no body.
        return form;
    }

    // Signs in through the page and trades the code; gives the access token.
    QString signIn(const QString &state) { return signInTokens(state).value(u"access_token"_s).toString(); }

    // The same, giving the whole token answer.
    QJsonObject signInTokens(const QString &state)
    {
        // The page is fetched, its form posted as the button would, the code taken from the
        // redirect and then traded. Each step feeds on the answer before it, so a failure early on
        // shows up as a status other than 200 at the token endpoint.
        const ProgramAnswer page = call("GET", authorizeQuery(state));
        const ProgramAnswer redirect = call("POST", u"/api/auth/oauth2/authorize"_s, formOf(page.body));
        // The code is decoded fully here and encoded again for the form below, so that it is not
        // encoded twice on its way back.
        const QUrlQuery back(QUrl(QString::fromUtf8(redirect.location)).query());
        // The exchange repeats the client and the redirect address of the first request and adds
        // the verifier in clear text, which must hash to the challenge sent there.
        const QByteArray exchange = "grant_type=authorization_code&client_id=" + FakeAuthArea::clientID.toUtf8()
            + "&redirect_uri=" + QUrl::toPercentEncoding(FakeAuthArea::redirectAddress.toString())
            + "&code=" + QUrl::toPercentEncoding(back.queryItemValue(u"code"_s, QUrl::FullyDecoded))
            + "&code_verifier=" + kVerifier.toUtf8();
        const ProgramAnswer tokens = call("POST", u"/api/auth/oauth2/token"_s, exchange);
        // After a failure the object is still returned. A missing access_token then reads as an
        // empty string, which the tests that sign in directly check for.
        EXPECT_EQ(tokens.status, 200) << tokens.body.toStdString();
        return QJsonDocument::fromJson(tokens.body).object();
    }

    // The token endpoint's answer to a renewal with `refresh`.
    ProgramAnswer renew(const QString &refresh)
    {
        // Gives back the whole answer rather than the tokens, since a refusal with status 400 is
        // an outcome the tests look for too.
        return call("POST", u"/api/auth/oauth2/token"_s,
            "grant_type=refresh_token&client_id=" + FakeAuthArea::clientID.toUtf8()
                + "&refresh_token=" + QUrl::toPercentEncoding(refresh));
    }

    // A live dictation session on `socket` for `token`, started and answered "ready"; every
    // text the service sends is appended to `received`.
    bool startsDictation(QWebSocket &socket, const QString &token, QStringList &received)
    {
        // Listens before the socket opens so that no early message is missed. `received` has to
        // come in empty, because the wait below looks for exactly one message.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
            [&received](const QString &text) { received.append(text); });
        if (!opens(socket, u"/v1/dictation/live"_s, token))
            return false;
        socket.sendTextMessage(u"{\"type\":\"start\",\"language\":\"auto\",\"vocabulary\":[]}"_s);
        return spinFor([&received] { return received.size() == 1; });
    }

    // A WebSocket to `path` with `token` (none sends no Authorization header); true once it
    // is open, false once it has closed or failed without opening.
    bool opens(QWebSocket &socket, const QString &path, const std::optional<QString> &token)
    {
        // Works on a copy: the host and port stay those of the program, and just the scheme and
        // path change.
        QUrl address = origin;
        address.setScheme(u"ws"_s);
        address.setPath(path);
        QNetworkRequest request(address);
        if (token)
            request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        bool failed = false;
        // The connections end with this call, before `failed` does.
        const QObject scope;
        QObject::connect(
            &socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &scope, [&failed] { failed = true; });
        QObject::connect(&socket, &QWebSocket::disconnected, &scope, [&failed] { failed = true; });
        // The handlers are in place before this, so a refusal that comes at once is still noticed.
        socket.open(request);
        // A refused upgrade may show as an error or as a disconnect; either one ends the wait. The
        // answer is then read from the state of the socket, not from `failed`.
        EXPECT_TRUE(spinFor([&] { return failed || socket.state() == QAbstractSocket::ConnectedState; }));
        return socket.state() == QAbstractSocket::ConnectedState;
    }

    // A conversation stream at `path`, opened with `token` and greeted from its start: true once
    // its state line and a first event came. Every line it sends is appended to `received`.
    bool greeted(QWebSocket &socket, const QString &path, const QString &token, QList<QJsonObject> &received)
    {
        // Lines may arrive as text or as binary messages, so one function parses both. A message
        // that is no JSON object is still appended, as an empty object, and counts toward the two
        // awaited below.
        const auto take
            = [&received](const QByteArray &message) { received.append(QJsonDocument::fromJson(message).object()); };
        QObject::connect(
            &socket, &QWebSocket::textMessageReceived, &socket, [take](const QString &text) { take(text.toUtf8()); });
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socket, take);
        if (!opens(socket, path, token))
            return false;
        socket.sendTextMessage(u"{\"type\":\"hello\",\"since\":0}"_s);
        // More than two lines may have come by the time this is looked at, so callers read the
        // first two by position and clear the list before they go on. The list must be empty at
        // the call.
        return spinFor([&received] { return received.size() >= 2; });
    }

    // The agent as listed once `done` holds for it, read again every tenth of a second until
    // then (the agents come up on the program's own timers); none once it is no longer listed.
    template<typename Done> std::optional<PlatformAgent> listedOnce(const QString &id, Done done)
    {
        // There is no deadline in this loop: it ends when `done` holds or the agent is gone from
        // the list. A predicate that is always true reads the agent once, and several tests use it
        // as a plain lookup.
        const CloudHTTPClient listing = signedIn();
        for (;;) {
            const QList<PlatformAgent> agents = runTask(AgentEndpoints::platformAgents(listing));
            const auto it = std::find_if(
                agents.cbegin(), agents.cend(), [&id](const PlatformAgent &agent) { return agent.id == id; });
            if (it == agents.cend())
                return std::nullopt;
            if (done(*it))
                return *it;
            // Waits on a timer through spinFor() rather than sleeping, so that the test's open
            // sockets can go on receiving in the meantime.
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(100);
            spinFor([&pause] { return !pause.isActive(); });
        }
    }

    // Once up, a started agent has said its first words and waits between turns.
    std::optional<PlatformAgent> upOnce(const QString &id)
    {
        // Leaving the two early states is enough, so an agent that ended or failed to start is
        // returned as well. Tests that need a certain state check it on the result.
        return listedOnce(id, [](const PlatformAgent &agent) {
            return agent.state != PlatformAgentState::created && agent.state != PlatformAgentState::starting;
        });
    }

    // The folder holds the agent's workspace as its files service lists it: the same names at
    // the top and the same text in its README.
    void expectWorkspaceIn(const QString &folder, const QString &agent)
    {
        // A fatal assertion in here returns from this helper alone; the calling test carries on,
        // marked as failed.
        FilesClient files(signedIn(), agent);
        const FilesListing root = runTask(files.browse(QString(), std::nullopt, std::nullopt));
        QStringList listed;
        for (const FilesEntry &entry : root.entries)
            listed.append(entry.name);
        listed.sort();
        // Hidden entries are included so that a dot file lying in the folder but not listed by the
        // service counts as a difference. Both lists are sorted, since the disk and the service
        // need not agree on an order.
        QStringList onDisk = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        onDisk.sort();
        EXPECT_EQ(onDisk, listed);
        const FilesPreview readme = runTask(files.preview(u"README.md"_s));
        ASSERT_TRUE(readme.content.isMarkdown());
        QFile kept(folder + u"/README.md"_s);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(kept.readAll()), std::get<FilesPreview::Content::Text>(readme.content.value).text);
    }

    // The folder a shell of the agent's terminal stream starts in.
    QString shellFolderOf(const QString &agent)
    {
        // Asks the shell itself for its folder and picks the answer out of the terminal's output.
        // An empty string means that the stream did not open or the answer never came.
        QWebSocket socket;
        QByteArray output;
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socket,
            [&output](const QByteArray &bytes) { output += bytes; });
        (void)signedIn();
        if (!opens(socket, u"/v1/platform/agents/"_s + agent + u"/terminal"_s, m_token))
            return {};
        // The terminal echoes what is typed, so this command appears in the output as well. The
        // expression below wants a slash right after "at:", which the echoed "at:$(pwd" lacks, so
        // just the printed result matches. The -P gives the physical path, with symbolic links
        // resolved.
        socket.sendBinaryMessage("echo \"at:$(pwd -P):\"\n");
        static const QRegularExpression folderLine(u"at:(/[^:\r\n]*):\r?\n"_s);
        EXPECT_TRUE(spinFor([&output] { return folderLine.match(QString::fromUtf8(output)).hasMatch(); }))
            << output.toStdString();
        socket.close();
        return folderLine.match(QString::fromUtf8(output)).captured(1);
    }

    // How the program is started: on a free port, and whatever a fixture adds.
    QStringList arguments { u"0"_s };
    // Its errors go to the test's own unless a fixture reads them.
    QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel;
    QProcess program;
    QUrl origin;
    QString m_token;
};

TEST_F(FakePlatformProgramTest, ListsTheSeededAgentsInTheirStatesAndPlaces)
{
    const AgentEndpoints::AgentList list = runTask(AgentEndpoints::platformAgentList(signedIn()));
    struct Row
    {
        QStringView id;
        PlatformAgentState::Case shown;
        bool local;
        std::optional<QStringView> board;
    };
    // The rows are compared with the answer by position, so the order in which the agents are
    // listed is part of what is expected.
    const Row rows[] {
        { FakePlatformWorld::conversingAgent, PlatformAgentState::running, false, FakePlatformWorld::launchBoard },
        { FakePlatformWorld::waitingAgent, PlatformAgentState::waitingUser, true, FakePlatformWorld::launchBoard },
        { FakePlatformWorld::idleAgent, PlatformAgentState::idle, true, FakePlatformWorld::upkeepBoard },
        { FakePlatformWorld::endedAgent, PlatformAgentState::terminated, false, FakePlatformWorld::upkeepBoard },
        { FakePlatformWorld::looseAgent, PlatformAgentState::idle, false, std::nullopt },
    };
    // Fatal because the loop below indexes `rows` with positions of the list; a longer list would
    // read past the end of the array.
    ASSERT_EQ(list.agents.size(), std::size(rows));
    ASSERT_EQ(list.ids.size(), list.agents.size());
    for (qsizetype i = 0; i < list.agents.size(); ++i) {
        const PlatformAgent &agent = list.agents.at(i);
        const Row &row = rows[i];
        SCOPED_TRACE(row.id.toString().toStdString());
        EXPECT_EQ(agent.id, row.id);
        EXPECT_FALSE(agent.name.isEmpty());
        // Compares the state shown to the person, which can differ from the recorded one: the
        // waiting agent is shown as waitingUser here, while its own state is suspended, as a later
        // test reads.
        EXPECT_EQ(agent.shownState().value(), row.shown);
        EXPECT_EQ(agent.placement.isLocal(), row.local);
        if (row.local) {
            EXPECT_EQ(agent.placement.device(), FakePlatformWorld::deviceID.toString());
        }
        // Compares optionals, so an agent without a board must have none at all; an empty board id
        // would not pass.
        EXPECT_EQ(agent.board, row.board ? std::optional(row.board->toString()) : std::nullopt);
    }
}

TEST_F(FakePlatformProgramTest, ListsTwoBoardsWhoseCardsAndLinesJoinTheirOwnAgents)
{
    const std::optional<QList<PlatformBoard>> boards = runTask(BoardEndpoints::platformBoards(signedIn()));
    ASSERT_TRUE(boards);
    ASSERT_EQ(boards->size(), 2);
    const AgentEndpoints::AgentList list = runTask(AgentEndpoints::platformAgentList(signedIn()));
    for (const PlatformBoard &board : *boards) {
        SCOPED_TRACE(board.id.toStdString());
        // Built from the agents' own records, whereas the cards and edges come with the board. The
        // two endpoints have to tell the same story.
        QSet<QString> onBoard;
        for (const PlatformAgent &agent : list.agents) {
            if (agent.board == board.id)
                onBoard.insert(agent.id);
        }
        // The five seeded agents are spread two and two over the boards, with one on neither.
        EXPECT_EQ(onBoard.size(), 2);
        EXPECT_EQ(board.layout.cards.size(), onBoard.size());
        for (const BoardCard &card : board.layout.cards)
            EXPECT_TRUE(onBoard.contains(card.agent)) << card.agent.toStdString();
        ASSERT_EQ(board.edges.size(), 1);
        EXPECT_TRUE(onBoard.contains(board.edges.first().from));
        EXPECT_TRUE(onBoard.contains(board.edges.first().to));
        EXPECT_FALSE(board.edges.first().may.isEmpty());
    }
}

TEST_F(FakePlatformProgramTest, TheLibraryPagesFindProfilesACredentialASkillAndAConnection)
{
    const QList<PlatformProfileSummary> profiles = runTask(ProfileEndpoints::profiles(signedIn()));
    QStringList profileIDs;
    for (const PlatformProfileSummary &profile : profiles)
        profileIDs.append(profile.id);
    EXPECT_EQ(profileIDs, (QStringList { u"base"_s, u"builder"_s, u"writer"_s }));

    const QList<PlatformCredential> credentials = runTask(CredentialEndpoints::credentials(signedIn()));
    ASSERT_EQ(credentials.size(), 1);
    EXPECT_EQ(credentials.first().provider, u"anthropic"_s);

    const QList<PlatformSkill> skills = runTask(LibraryEndpoints::skills(signedIn()));
    ASSERT_EQ(skills.size(), 1);
    EXPECT_EQ(skills.first().id, u"release-notes"_s);
    const QList<PlatformMcp> mcps = runTask(LibraryEndpoints::mcps(signedIn()));
    ASSERT_EQ(mcps.size(), 1);
    EXPECT_EQ(mcps.first().id, u"tracker"_s);
}

TEST_F(FakePlatformProgramTest, EveryAgentHasSettingsOverItsProfileAndEveryCatalogSkillItsFiles)
{
    QList<PlatformAgent> agents = runTask(AgentEndpoints::platformAgents(signedIn()));
    // One the person makes has them as well.
    agents.append(runTask(
        AgentEndpoints::createAgent(signedIn(), u"writer"_s, u"Made here"_s, std::nullopt, std::nullopt)));
    // Five seeded agents and the one just made.
    ASSERT_GE(agents.size(), 6);
    for (const PlatformAgent &agent : std::as_const(agents)) {
        SCOPED_TRACE(agent.id.toStdString());
        const PlatformAgentSettings settings = runTask(AgentSettingsEndpoints::agentSettings(signedIn(), agent.id));
        // Has to be fatal, as first() and last() may not be called on an empty list.
        ASSERT_FALSE(settings.chain.isEmpty());
        // Nearest first, down to the profile every other one builds on.
        EXPECT_EQ(settings.chain.first().value({ u"id"_s })->string(), agent.profileID);
        EXPECT_EQ(settings.chain.last().value({ u"id"_s })->string(), u"base"_s);
    }

    // The recommended skills and those looked up by repository go into one list, so a skill found
    // both ways is simply checked twice.
    QList<CatalogSkill> skills = runTask(SkillCatalogEndpoints::recommendedSkills(signedIn()));
    ASSERT_EQ(skills.size(), 2);
    for (const QString &repo : { u"acme/docs-kit"_s, u"acme/release-kit"_s })
        skills += runTask(SkillCatalogEndpoints::lookUpSkills(signedIn(), repo, std::nullopt)).skills;
    for (const CatalogSkill &skill : std::as_const(skills)) {
        SCOPED_TRACE(skill.id().toStdString());
        const QList<CatalogSkillFile> files = runTask(SkillCatalogEndpoints::catalogSkillFiles(signedIn(), skill));
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files.first().path, u"SKILL.md"_s);
        // The name in the file's heading must be that of the skill asked for, which tells a proper
        // answer from one file served for every skill. A file without text counts as empty and
        // fails here.
        EXPECT_TRUE(files.first().text.value_or(QString()).contains(u"name: "_s + skill.name));
    }
}

TEST_F(FakePlatformProgramTest, EveryCatalogSkillAddedKeepsItsOwnFilesInTheLibrary)
{
    QList<CatalogSkill> skills;
    for (const QString &repo : { u"acme/docs-kit"_s, u"acme/release-kit"_s })
        skills += runTask(SkillCatalogEndpoints::lookUpSkills(signedIn(), repo, std::nullopt)).skills;
    ASSERT_GE(skills.size(), 4);
    for (const CatalogSkill &skill : std::as_const(skills)) {
        SCOPED_TRACE(skill.id().toStdString());
        // Read before the skill is added, so that the library's copy is compared with what a
        // person saw in the catalog.
        const QList<CatalogSkillFile> shown = runTask(SkillCatalogEndpoints::catalogSkillFiles(signedIn(), skill));
        ASSERT_EQ(shown.size(), 1);
        // The library names the added skill with an id of its own choosing, and the reads below go
        // by that id, not by the catalog's.
        const QString id = runTask(SkillCatalogEndpoints::addCatalogSkill(signedIn(), skill, std::nullopt));
        // The library holds what the catalog showed for that skill, not another skill's text.
        const QMap<QString, QString> kept = runTask(LibraryEndpoints::skillFiles(signedIn(), id));
        EXPECT_EQ(kept.keys(), QStringList { u"SKILL.md"_s });
        EXPECT_EQ(kept.value(u"SKILL.md"_s), shown.first().text.value_or(QString()));
        EXPECT_EQ(runTask(LibraryEndpoints::skill(signedIn(), id)).skill.description, skill.description);
    }
}

// The program, its errors read: whatever it was asked, they hold no warning of Qt's.
class FakePlatformProgramOutputTest : public FakePlatformProgramTest
{
protected:
    // The channels must be set before SetUp starts the process. With the forwarding of the base
    // fixture the errors would go straight to the test's own error output, and errorsAtEnd() would
    // find nothing to read.
    FakePlatformProgramOutputTest() { channels = QProcess::SeparateChannels; }

    // The whole answer to `request` written on a connection of its own, read until the
    // program closes it.
    QByteArray raw(const QByteArray &request)
    {
        // A bare TCP socket gives the bytes exactly as sent; an HTTP or WebSocket client would
        // parse them and hide the status line and headers checked here.
        QTcpSocket socket;
        QByteArray answer;
        bool closed = false;
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&closed] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, quint16(origin.port()));
        EXPECT_TRUE(socket.waitForConnected(-1));
        socket.write(request);
        // Waits for the program to close the connection, not for a complete answer, so a refusal
        // that left the connection open would fail here.
        EXPECT_TRUE(spinFor([&closed] { return closed; })) << answer.toStdString();
        return answer;
    }

    static QByteArray upgrade(const QString &path, const std::optional<QString> &token)
    {
        // A complete opening handshake written by hand, so that a refusal is due to the path or
        // the token and not to a missing header. The empty line added at the end closes the
        // header.
        QByteArray request = "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                                      "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                                      "Sec-WebSocket-Version: 13\r\n";
        if (token)
            request += "Authorization: Bearer " + token->toUtf8() + "\r\n";
        return request + "\r\n";
    }

    // Everything the program wrote on its error channel, once it has ended.
    QString errorsAtEnd()
    {
        // The program is ended before its errors are read, so that warnings written during
        // shutdown are included. Nothing can be asked of it afterwards.
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(-1));
        return QString::fromUtf8(program.readAllStandardError());
    }
};

TEST_F(FakePlatformProgramOutputTest, AnUpgradeItDoesNotServeIsRefusedInPlainHttpAndWarnsOfNothing)
{
    const QString token = signIn(u"upgrades"_s);
    ASSERT_FALSE(token.isEmpty());
    const QString terminal = u"/v1/platform/agents/"_s + FakePlatformWorld::conversingAgent + u"/terminal"_s;
    // The first and third rows share a path and differ in the token: signed in, the unknown path
    // is 404, and without a token it is 401. The token is thus judged first, and a stranger does
    // not learn which paths exist.
    const struct
    {
        const char *name;
        QString path;
        std::optional<QString> token;
        QByteArray status;
        QByteArray body;
    } cases[] = {
        { "a path it does not serve", u"/v1/platform/nowhere"_s, token, "HTTP/1.1 404 Not Found\r\n",
            R"({"error":"not_found"})" },
        { "one with a query", u"/v1/nowhere?since=3"_s, token, "HTTP/1.1 404 Not Found\r\n",
            R"({"error":"not_found"})" },
        { "no token", u"/v1/platform/nowhere"_s, std::nullopt, "HTTP/1.1 401 Unauthorized\r\n",
            R"({"error":"sign_in_required"})" },
        { "a served path without a token", terminal, std::nullopt, "HTTP/1.1 401 Unauthorized\r\n",
            R"({"error":"sign_in_required"})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = raw(upgrade(c.path, c.token));
        EXPECT_TRUE(answer.startsWith(c.status)) << answer.toStdString();
        EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n")) << answer.toStdString();
        // The body must follow the blank line directly and end the answer, so nothing may be
        // written after it, such as a second answer on the same connection.
        EXPECT_TRUE(answer.endsWith(QByteArray(QByteArray("\r\n\r\n") + c.body))) << answer.toStdString();
    }

    // What it serves still upgrades, and plain requests still get their answers.
    QWebSocket shell;
    // Asked of the same process after the refusals, which shows that turning upgrades away did not
    // disturb the handling of later connections.
    EXPECT_TRUE(opens(shell, terminal, token));
    shell.close();
    EXPECT_EQ(call("GET", u"/billing/status"_s).status, 200);
    EXPECT_EQ(call("GET", u"/v1/platform/agents"_s, {}, "Bearer " + token.toUtf8()).status, 200);

    // Has to come last, because it ends the program.
    const QString errors = errorsAtEnd();
    // Beginnings and pieces of messages that Qt itself logs. One of them in the errors means that
    // a socket or an object was mishandled while a request was served, even if the answer looked
    // right.
    for (const QString &warning :
        { u"QIODevice::"_s, u"qt.httpserver"_s, u"WebSocket received"_s, u"QSocketNotifier"_s, u"QObject::"_s })
        EXPECT_FALSE(errors.contains(warning)) << errors.toStdString();
}

TEST_F(FakePlatformProgramTest, TheSignInPageNamesThePersonAndItsButtonLeadsToTheCallback)
{
    const ProgramAnswer page = call("GET", authorizeQuery(u"state-1"_s));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html")) << page.contentType.toStdString();
    EXPECT_TRUE(page.body.contains(FakePlatformWorld::personName.toUtf8()));
    EXPECT_TRUE(page.body.contains(R"(<button type="submit" id="sign-in">Sign in</button>)"));
    EXPECT_TRUE(page.body.contains(R"(<form method="post" action="/api/auth/oauth2/authorize">)"));

    const ProgramAnswer redirect = call("POST", u"/api/auth/oauth2/authorize"_s, formOf(page.body));
    EXPECT_EQ(redirect.status, 302);
    const QUrl callback(QString::fromUtf8(redirect.location));
    // The query is cut off, so this compares the address alone; the code, the state and the issuer
    // are checked one by one below.
    EXPECT_EQ(callback.toString(QUrl::RemoveQuery), FakeAuthArea::redirectAddress.toString());
    const QUrlQuery back(callback.query());
    EXPECT_FALSE(back.queryItemValue(u"code"_s).isEmpty());
    EXPECT_EQ(back.queryItemValue(u"state"_s), u"state-1"_s);
    // The issuer is itself a URL and arrives percent-encoded, hence the full decoding. It is built
    // from the origin of this run, whose port is not known beforehand.
    EXPECT_EQ(back.queryItemValue(u"iss"_s, QUrl::FullyDecoded), origin.toString() + u"/api/auth"_s);

    // The code is a real one: it trades for tokens that answer for the seeded person.
    const QString token = signIn(u"state-2"_s);
    // This token comes from a second sign-in with a code of its own; the code from the redirect
    // above is not traded.
    ASSERT_FALSE(token.isEmpty());
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(origin.toString() + u"/api/auth/oauth2/userinfo"_s));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    ASSERT_TRUE(spinFor([&reply] { return reply->isFinished(); }));
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value(u"name"_s).toString(),
        FakePlatformWorld::personName.toString());
}

TEST_F(FakePlatformProgramTest, TheSignInPageShowsRequestTextOnlyEscapedAndTakesNoOtherRedirect)
{
    for (const QString &state :
        { u"\"><script>alert(1)</script>"_s, u"<img src=x onerror=alert(1)>"_s, u"a&b\"c'd"_s }) {
        SCOPED_TRACE(state.toStdString());
        const ProgramAnswer page = call("GET", authorizeQuery(state));
        ASSERT_EQ(page.status, 200);
        // The whole page is searched, so its fixed markup may not use these tags either.
        EXPECT_FALSE(page.body.contains("<script")) << page.body.toStdString();
        EXPECT_FALSE(page.body.contains("<img")) << page.body.toStdString();
        // Makes sure that the state is on the page in escaped form and was not simply dropped:
        // a&b"c'd has to appear as a&amp;b&quot;c'd, the single quote being left as it is.
        EXPECT_TRUE(page.body.contains(state.toHtmlEscaped().toUtf8()));
        // The state comes back to the callback exactly as it was sent.
        const ProgramAnswer redirect = call("POST", u"/api/auth/oauth2/authorize"_s, formOf(page.body));
        // This is a full round trip: escaped into the page, unescaped and encoded by formOf(), and
        // decoded from the redirect. A mistake in any of these steps changes the text.
        EXPECT_EQ(QUrlQuery(QUrl(QString::fromUtf8(redirect.location)).query())
                      .queryItemValue(u"state"_s, QUrl::FullyDecoded),
            state);
    }

    // Both addresses are refused when the page is asked for and again when the form is posted,
    // since a posted form need not be the one the page contained.
    for (const QString &redirect : { u"https://attacker.example/callback"_s, u"com.ostwyn.quenby:/elsewhere"_s }) {
        SCOPED_TRACE(redirect.toStdString());
        EXPECT_EQ(call("GET", authorizeQuery(u"s"_s, redirect)).status, 400);
        QByteArray form = formOf(call("GET", authorizeQuery(u"s"_s)).body);
        // Starts from a good form and swaps just the redirect. The address must be encoded here
        // exactly as formOf() encodes it; otherwise nothing would be replaced and the post would
        // go through with a 302.
        form.replace(
            QUrl::toPercentEncoding(FakeAuthArea::redirectAddress.toString()), QUrl::toPercentEncoding(redirect));
        const ProgramAnswer posted = call("POST", u"/api/auth/oauth2/authorize"_s, form);
        EXPECT_EQ(posted.status, 400);
        // A refusal must not carry a Location either, or a browser could still be sent to the
        // address.
        EXPECT_TRUE(posted.location.isEmpty());
    }
}

TEST_F(FakePlatformProgramTest, AMessageToTheConversingAgentGetsAnAnswer)
{
    const QString token = signIn(u"chat"_s);
    ASSERT_FALSE(token.isEmpty());
    QWebSocket socket;
    QList<QJsonObject> received;
    // The state line and the one event seeded.
    ASSERT_TRUE(greeted(socket, FakeConversationArea::path(), token, received));
    EXPECT_EQ(received.first().value(u"type"_s).toString(), u"state"_s);

    // Drops the greeting, so that the lines counted from here on are those that follow the prompt.
    received.clear();
    socket.sendTextMessage(u"{\"type\":\"prompt\",\"text\":\"Are the tests green?\"}"_s);
    // Lines that carry no event give an empty object and thus an empty kind, so they are passed
    // over without a special case.
    const auto replied = [&received] {
        for (const QJsonObject &line : received) {
            if (line.value(u"event"_s).toObject().value(u"kind"_s).toString() == u"message"_s)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(spinFor(replied));
    QStringList kinds;
    QString reply;
    for (const QJsonObject &line : received) {
        const QJsonObject event = line.value(u"event"_s).toObject();
        kinds.append(event.value(u"kind"_s).toString());
        if (kinds.last() == u"message"_s)
            reply = event.value(u"text"_s).toString();
    }
    // Just the first three kinds are compared, because further lines may already have arrived when
    // the wait ends.
    EXPECT_EQ(kinds.mid(0, 3), (QStringList { u"user"_s, u"turn"_s, u"message"_s }));
    // The reply is a fixed opening followed by the text that was asked, which proves that it
    // answers this prompt.
    EXPECT_EQ(reply, FakePlatformWorld::replyOpening.toString() + u"Are the tests green?"_s);
    socket.close();
}

TEST_F(FakePlatformProgramTest, TheIdleAgentsOpenConversationsOfTheirOwn)
{
    const QString token = signIn(u"idle-chat"_s);
    ASSERT_FALSE(token.isEmpty());
    // Each pair is an agent and the words its own conversation must open with; a stream that
    // served one shared conversation would fail for at least one of them.
    for (const auto &[agent, opening] : { std::pair { FakePlatformWorld::idleAgent, FakePlatformWorld::idleOpening },
             std::pair { FakePlatformWorld::looseAgent, FakePlatformWorld::looseOpening } }) {
        SCOPED_TRACE(agent.toString().toStdString());
        QWebSocket socket;
        QList<QJsonObject> received;
        // Its state line, then its own last message, none of the conversing agent's.
        ASSERT_TRUE(greeted(socket, FakeConversationArea::path(agent.toString()), token, received));
        EXPECT_EQ(received.at(0).value(u"type"_s).toString(), u"state"_s);
        const QJsonObject event = received.at(1).value(u"event"_s).toObject();
        EXPECT_EQ(event.value(u"kind"_s).toString(), u"message"_s);
        EXPECT_EQ(event.value(u"text"_s).toString(), opening.toString());
        socket.close();
    }
}

TEST_F(FakePlatformProgramTest, TheAsleepAgentWakesToAHoldAsksAndItsAnswerSettlesTheAsk)
{
    const QString agent = FakePlatformWorld::waitingAgent.toString();
    // The predicate accepts any state, so this reads the agent once, before anything in the test
    // can wake it.
    const std::optional<PlatformAgent> asleep = listedOnce(agent, [](const PlatformAgent &) { return true; });
    ASSERT_TRUE(asleep);
    EXPECT_EQ(asleep->state, PlatformAgentState::suspended);
    ASSERT_TRUE(asleep->waiting);
    EXPECT_EQ(asleep->waiting->approvalID, FakePlatformWorld::waitingApproval.toString());
    // Asleep, it still has files to browse, its README naming its task.
    {
        FilesClient files(signedIn(), agent);
        const FilesPreview readme = runTask(files.preview(u"README.md"_s));
        ASSERT_TRUE(std::holds_alternative<FilesPreview::Content::Text>(readme.content.value));
        EXPECT_TRUE(std::get<FilesPreview::Content::Text>(readme.content.value)
                        .text.startsWith(u"# Write the release notes\n"_s));
    }

    QWebSocket socket;
    QList<QJsonObject> received;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
        [&received](const QString &text) { received.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    (void)signedIn();
    // The greeting and the hold go out back to back without waiting between them. The first line
    // read is expected to be a state line that carries the approval already.
    ASSERT_TRUE(opens(socket, FakeConversationArea::path(agent), m_token));
    socket.sendTextMessage(u"{\"type\":\"hello\",\"since\":0}"_s);
    // Taking hold of the conversation in the chat wakes it: it asks what its record said.
    socket.sendTextMessage(u"{\"type\":\"hold\",\"to\":\"chat\"}"_s);
    ASSERT_TRUE(spinFor([&received] { return received.size() >= 2; }));
    EXPECT_EQ(received.at(0).value(u"type"_s).toString(), u"state"_s);
    // The ask in the stream has to bear the id that the agent's record showed while it slept,
    // since an answer refers to it by that id.
    const QJsonObject asked = received.at(0).value(u"state"_s).toObject().value(u"approval"_s).toObject();
    EXPECT_EQ(asked.value(u"id"_s).toString(), FakePlatformWorld::waitingApproval.toString());
    EXPECT_EQ(asked.value(u"title"_s).toString(), FakePlatformWorld::waitingTitle.toString());
    EXPECT_EQ(received.at(1).value(u"event"_s).toObject().value(u"text"_s).toString(),
        FakePlatformWorld::waitingOpening.toString());
    // The same change is then read over HTTP: the list goes from suspended to waitingUser, so the
    // stream and the list have to share one state.
    ASSERT_TRUE(listedOnce(agent, [](const PlatformAgent &listed) {
        return listed.state == PlatformAgentState::waitingUser;
    }));

    // The answer settles it: the ask goes, a turn ends with the reply, and the agent waits for
    // nobody any more.
    received.clear();
    socket.sendTextMessage(u"{\"type\":\"answer\",\"approval\":\"apr-1\",\"option\":\"publish\"}"_s);
    // The state line closes the exchange, so the wait is for it to be last. Waiting for the reply
    // alone could end before the final turn event had come.
    ASSERT_TRUE(spinFor([&received] {
        return !received.isEmpty() && received.last().value(u"type"_s).toString() == u"state"_s;
    }));
    QStringList kinds;
    for (const QJsonObject &line : std::as_const(received))
        kinds.append(line.value(u"event"_s).toObject().value(u"kind"_s).toString());
    // Five lines: the settled ask, a turn around the message, and the state line, which has no
    // event and therefore shows up as an empty kind. Index 2 is the message read below.
    EXPECT_EQ(kinds, (QStringList { u"answered"_s, u"turn"_s, u"message"_s, u"turn"_s, QString() }));
    EXPECT_EQ(received.at(2).value(u"event"_s).toObject().value(u"text"_s).toString(),
        u"Published the notes to the wiki."_s);
    EXPECT_FALSE(received.last().value(u"state"_s).toObject().contains(u"approval"_s));
    // The list may lag behind the stream, so it is read until the agent is idle.
    const std::optional<PlatformAgent> settled = listedOnce(agent, [](const PlatformAgent &listed) {
        return listed.state == PlatformAgentState::idle;
    });
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->waiting);
    socket.close();
}

TEST_F(FakePlatformProgramTest, StreamsWithoutAnIssuedTokenAreRefusedBeforeTheyOpen)
{
    const QString terminal = u"/v1/platform/agents/"_s + FakePlatformWorld::conversingAgent + u"/terminal"_s;
    for (const QString &path : { FakeConversationArea::path(), terminal }) {
        // Both a request without the header and one with a token that was never issued are tried
        // on each path.
        for (const std::optional<QString> &token : { std::optional<QString>(), std::optional(u"made-up"_s) }) {
            SCOPED_TRACE(QString(path + u' ' + token.value_or(u"(none)"_s)).toStdString());
            QWebSocket socket;
            // False means that the socket never reached the connected state; a stream that opened
            // and was then closed from the other side is not what is wanted here.
            EXPECT_FALSE(opens(socket, path, token));
        }
    }
}

TEST_F(FakePlatformProgramTest, RequestsWithoutAnIssuedTokenAreRefusedAsThePlatformRefusesThem)
{
    const QString token = signIn(u"gate"_s);
    ASSERT_FALSE(token.isEmpty());
    struct Case
    {
        const char *what;
        std::optional<QByteArray> authorization;
    };
    // The last two rows use the real token, so they fail for their form alone: the scheme has to
    // be Bearer and it has to be there.
    const Case refused[] {
        { "no header", std::nullopt },
        { "a token it never issued", QByteArray("Bearer made-up") },
        { "no token", QByteArray("Bearer ") },
        { "its token under another scheme", "Basic " + token.toUtf8() },
        { "its token without the scheme", token.toUtf8() },
    };
    // The paths belong to different areas of the service, so the check is shown to stand before
    // them and not inside one.
    for (const QString &path : { u"/v1/platform/agents"_s, u"/v1/platform/github"_s, u"/v1/account/plan"_s }) {
        for (const Case &item : refused) {
            SCOPED_TRACE(QString(path + u": "_s + QString::fromUtf8(item.what)).toStdString());
            const ProgramAnswer answer = call("GET", path, {}, item.authorization);
            EXPECT_EQ(answer.status, 401);
            EXPECT_TRUE(answer.contentType.startsWith("application/json")) << answer.contentType.toStdString();
            EXPECT_EQ(
                QJsonDocument::fromJson(answer.body).object(), (QJsonObject { { u"error"_s, u"sign_in_required"_s } }));
        }
        SCOPED_TRACE(path.toStdString());
        // The same path answers once the token is right, so the refusals above were about the
        // token and not about the path.
        EXPECT_EQ(call("GET", path, {}, "Bearer " + token.toUtf8()).status, 200);
    }
    // The client reads the refusal as the platform's own.
    try {
        (void)runTask(AgentEndpoints::platformAgentList(client(u"made-up"_s)));
        // Reached when no exception was thrown; without this line a request that wrongly succeeded
        // would pass unnoticed.
        ADD_FAILURE() << "the agents were listed without a token";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"sign_in_required"_s);
    }
    // What the application reads before it has a token stays open.
    EXPECT_EQ(call("GET", u"/billing/status"_s).status, 200);
    EXPECT_EQ(call("GET", authorizeQuery(u"open"_s)).status, 200);
}

TEST_F(FakePlatformProgramTest, AnotherUserOfThisComputerIsTurnedAwayEvenFromTheSignIn)
{
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    // Looks in the system's folders alone, because the interpreter is started as another user, who
    // may have no access to one installed in a private folder.
    const QString python = QStandardPaths::findExecutable(u"python3"_s, { u"/usr/bin"_s, u"/bin"_s });
    // Changing to another user takes root's rights, so the test is skipped, not failed, where it
    // cannot be carried out.
    if (::getuid() != 0 || setpriv.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "needs root, setpriv and python3 to be another user";
    // The user "nobody" asks for what needs no token; this user gets it.
    const QString address = origin.toString() + authorizeQuery(u"other"_s);
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The user, the group and the supplementary groups are all changed, so that nothing of this
    // user's identity is left on the connection. The script prints the status of a success, or the
    // status and body of an HTTP error, which urlopen raises as an exception.
    other.start(setpriv,
        { u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, python, u"-c"_s,
            u"import sys, urllib.request, urllib.error\n"
            u"try:\n    print(urllib.request.urlopen(sys.argv[1]).status)\n"
            u"except urllib.error.HTTPError as refused:\n    print(refused.code, refused.read().decode())\n"_s,
            address });
    ASSERT_TRUE(other.waitForFinished(quenby::test::untilDoneMs));
    // The status alone would not do: the body shows that the refusal is forbidden, not the
    // sign_in_required that a missing token gets.
    EXPECT_EQ(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), u"403 {\"error\":\"forbidden\"}"_s);
    // This user asks for the same page and gets it, so what made the difference was who asked.
    EXPECT_EQ(call("GET", authorizeQuery(u"mine"_s)).status, 200);
}

TEST_F(FakePlatformProgramTest, TheSeededAccountHasNotConnectedGitHub)
{
    const PlatformGitHubStatus status = runTask(PlatformGitHubEndpoints::githubStatus(signedIn()));
    EXPECT_EQ(status, PlatformGitHubStatus(false, std::nullopt, std::nullopt));
}

TEST_F(FakePlatformProgramTest, TheConversingAgentHasFilesToBrowseAndChangesToCompare)
{
    FilesClient files(signedIn(), FakePlatformWorld::conversingAgent.toString());
    const FilesListing root = runTask(files.browse(QString(), std::nullopt, std::nullopt));
    QStringList names;
    for (const FilesEntry &entry : root.entries)
        names.append(entry.name);
    EXPECT_TRUE(names.contains(u"README.md"_s)) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.contains(u"src"_s));
    const FilesPreview readme = runTask(files.preview(u"README.md"_s));
    EXPECT_TRUE(readme.content.isMarkdown());
    EXPECT_EQ(runTask(files.versions()).versions.size(), 3);

    // Since the last message: a changed file, a new one, a binary one and a deleted one.
    const FilesChangedList changed = runTask(files.changed(FilesSince {}));
    // Fatal, since the comparisons that follow make sense just for this set of changes.
    ASSERT_EQ(changed.changes.size(), 4);
    const FilesDiff modified = runTask(files.diff(u"src/auth/session.ts"_s, FilesSince {}));
    EXPECT_FALSE(modified.diff.value_or(QString()).isEmpty());
    EXPECT_EQ(modified.added, 3);
    // Compared against the workspace as saved when the person wrote, not a version after it
    // nor an earlier one.
    ASSERT_TRUE(modified.base.has_value());
    EXPECT_EQ(modified.base->id, u"ver-00000002"_s);
    EXPECT_EQ(modified.base->reason, u"waiting"_s);
    // The list of changes and the single comparison are separate requests and must be measured
    // against the same saved version; otherwise a file could be listed as changed and show no
    // difference.
    EXPECT_EQ(runTask(files.changed(FilesSince {})).base, modified.base);
    const FilesDiff binary = runTask(files.diff(u"assets/logo.bin"_s, FilesSince {}));
    EXPECT_TRUE(binary.binary);
}

TEST_F(FakePlatformProgramTest, AStartedAgentComesUpWithAWorkspaceOfItsOwn)
{
    const CloudHTTPClient client = signedIn();
    const PlatformAgent made = runTask(
        AgentEndpoints::createAgent(client, u"builder"_s, u"Try the files"_s, std::nullopt, std::nullopt));
    (void)runTask(AgentEndpoints::startAgent(client, made.id));
    // It comes up a few seconds later, as on the platform, says its first words and waits
    // for the person between turns: it is listed as idle.
    const std::optional<PlatformAgent> up = upOnce(made.id);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->state.raw(), u"idle"_s);

    // Its files are its own, none of the conversing agent's; its README names its task.
    FilesClient files(client, made.id);
    const FilesListing root = runTask(files.browse(QString(), std::nullopt, std::nullopt));
    QStringList names;
    for (const FilesEntry &entry : root.entries)
        names.append(entry.name);
    names.sort();
    // The list is sorted first, so this checks the names and not the order in which the service
    // gives them. Capital letters sort before small ones, which puts README.md in front.
    EXPECT_EQ(names, (QStringList { u"README.md"_s, u"notes"_s }));
    const FilesPreview readme = runTask(files.preview(u"README.md"_s));
    ASSERT_TRUE(readme.content.isMarkdown());
    EXPECT_TRUE(std::get<FilesPreview::Content::Text>(readme.content.value).text.startsWith(u"# Try the files\n"_s));
    const QList<FilesVersion> versions = runTask(files.versions()).versions;
    ASSERT_EQ(versions.size(), 2);
    // What its first turn changed since the person's message, to compare with the version
    // saved as it waited for that message.
    const FilesChangedList changed = runTask(files.changed(FilesSince {}));
    // The README is in the workspace too but is not listed here, so it belongs to the version that
    // the comparison starts from.
    ASSERT_EQ(changed.changes.size(), 1);
    EXPECT_EQ(changed.changes.first().path, u"notes/plan.md"_s);
    const FilesDiff plan = runTask(files.diff(u"notes/plan.md"_s, FilesSince {}));
    EXPECT_EQ(plan.added, 3);
    ASSERT_TRUE(plan.base.has_value());
    EXPECT_EQ(plan.base->reason, u"waiting"_s);
    // The base is compared as a whole with the last of the two listed versions, so this also fixes
    // which end of the list holds it.
    EXPECT_EQ(plan.base, versions.last());
    // Its shell starts in that workspace.
    const QString folder = shellFolderOf(made.id);
    ASSERT_FALSE(folder.isEmpty());
    // The folder's last part is the agent's id, so two agents cannot share one by accident.
    EXPECT_TRUE(folder.endsWith(u'/' + made.id)) << folder.toStdString();
    expectWorkspaceIn(folder, made.id);
}

TEST_F(FakePlatformProgramTest, AStartedAgentsLastMessageIsNeverOlderThanTheAgentAndFollowsThePerson)
{
    const CloudHTTPClient client = signedIn();
    const PlatformAgent made = runTask(
        AgentEndpoints::createAgent(client, u"builder"_s, u"Date the files"_s, std::nullopt, std::nullopt));
    (void)runTask(AgentEndpoints::startAgent(client, made.id));
    ASSERT_TRUE(made.createdAt);
    // The versions are read after the agent has come up, since its first turn is what leaves files
    // to date.
    ASSERT_TRUE(upOnce(made.id));

    // Nothing in its workspace is dated before the agent was made.
    FilesClient files(client, made.id);
    for (const FilesVersion &version : runTask(files.versions()).versions) {
        SCOPED_TRACE(version.id.toStdString());
        ASSERT_TRUE(version.savedAt);
        EXPECT_GE(*version.savedAt, *made.createdAt);
    }
    const FilesChangedList before = runTask(files.changed(FilesSince {}));
    ASSERT_TRUE(before.base && before.base->savedAt);
    EXPECT_GE(*before.base->savedAt, *made.createdAt);

    // The person says something: from then on that is its last message.
    QWebSocket socket;
    QList<QJsonObject> received;
    // Uses m_token directly; signedIn() at the top of the test has filled it.
    ASSERT_TRUE(greeted(socket, FakeConversationArea::path(made.id), m_token, received));
    // Taken before the message is sent, so the version saved on its account cannot be older. Taken
    // afterwards, it could be later than a version saved quickly.
    const QDateTime said = QDateTime::currentDateTimeUtc();
    socket.sendTextMessage(u"{\"type\":\"prompt\",\"text\":\"And the tests?\"}"_s);
    // The message is handled by another process, so the new base appears some time after it was
    // sent. This reads every 50 milliseconds until the base has another id, and it has no deadline
    // of its own.
    const FilesChangedList after = [&] {
        for (;;) {
            FilesChangedList read = runTask(files.changed(FilesSince {}));
            // Compares ids rather than times, because two versions may be saved close together.
            if (read.base && read.base->id != before.base->id)
                return read;
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(50);
            spinFor([&pause] { return !pause.isActive(); });
        }
    }();
    ASSERT_TRUE(after.base->savedAt);
    EXPECT_EQ(after.base->reason, u"waiting"_s);
    EXPECT_GE(*after.base->savedAt, said);
    // What the first turn changed came before the message.
    EXPECT_TRUE(after.changes.isEmpty());
    socket.close();
}

TEST_F(FakePlatformProgramTest, ATeamStartedOnABoardComesUpAsASingleStartDoes)
{
    const CloudHTTPClient client = signedIn();
    // The nodes are told apart by their keys, and "lead" names one of those keys, not a display
    // name. The names appear again below as the headings of the READMEs.
    const JSONValue body = JSONValue::fromJSON(R"({"team":"reviewers","at":{"x":900,"y":80},"lead":"lead",
        "nodes":[{"key":"lead","name":"Lead again","placement":"cloud"},
                 {"key":"notes","name":"Notes again","placement":"cloud"}]})");
    const AddTeam::Started started = runTask(AddTeam::addTeam(client, FakePlatformWorld::launchBoard.toString(), body));
    ASSERT_EQ(started.agents.size(), 2);
    for (const PlatformAgent &member : started.agents) {
        SCOPED_TRACE(member.name.toStdString());
        // The answer comes back while the members are still starting, so the workspace may be read
        // just after the wait that follows.
        EXPECT_EQ(member.state, PlatformAgentState::starting);
        ASSERT_TRUE(upOnce(member.id));
        // With a workspace of its own, as a single start has.
        FilesClient files(client, member.id);
        const FilesPreview readme = runTask(files.preview(u"README.md"_s));
        ASSERT_TRUE(readme.content.isMarkdown());
        // The heading ends with the newline, so the member's name has to match in full and not
        // merely as a beginning.
        EXPECT_TRUE(
            std::get<FilesPreview::Content::Text>(readme.content.value).text.startsWith(u"# "_s + member.name + u'\n'));
    }
}

TEST_F(FakePlatformProgramTest, EveryAgentMovesAndIsListedWhereItWent)
{
    const CloudHTTPClient client = signedIn();
    // One move in each direction: an agent from the cloud to this computer and one from this
    // computer to the cloud.
    const struct
    {
        QStringView agent;
        PlatformPlacement to;
    } moves[] = {
        { FakePlatformWorld::conversingAgent, PlatformPlacement::local(FakePlatformWorld::deviceID.toString()) },
        { FakePlatformWorld::idleAgent, PlatformPlacement::cloud() },
    };
    for (const auto &row : moves) {
        const QString agent = row.agent.toString();
        SCOPED_TRACE(agent.toStdString());
        // The loop that follows ends on any final state, a failed one included, which is why
        // `done` is asserted separately after it.
        PlatformMove move = runTask(MoveEndpoints::requestMove(client, agent, PlatformMoveRequest { row.to }));
        // Each read moves it on a step, as the application follows it.
        while (!move.isEnded())
            move = runTask(MoveEndpoints::move(client, agent, move.id));
        ASSERT_TRUE(move.state == PlatformMove::State::done);
        const std::optional<PlatformAgent> listed = listedOnce(agent, [](const PlatformAgent &) { return true; });
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->placement.isLocal(), row.to.isLocal());
        // For the local move the device must be the one asked for; being local is not enough.
        EXPECT_EQ(listed->placement.device(), row.to.device());
    }
}

// As `larkwell move --no-wait` leaves it: nobody reads the move, and it still ends.
TEST_F(FakePlatformProgramTest, AMoveNobodyReadsGoesOnByItselfAndTheRecordSaysSoMeanwhile)
{
    const CloudHTTPClient client = signedIn();
    const QString agent = FakePlatformWorld::conversingAgent.toString();
    const PlatformPlacement here = PlatformPlacement::local(FakePlatformWorld::deviceID.toString());
    const PlatformMove move = runTask(MoveEndpoints::requestMove(client, agent, PlatformMoveRequest { here }));
    // The move has to be still running here, or the lines below would look at an agent that has
    // already arrived.
    ASSERT_FALSE(move.isEnded());

    // While it runs the agent's record says it is moving, with the move and its step.
    const std::optional<PlatformAgent> moving = listedOnce(agent, [](const PlatformAgent &) { return true; });
    ASSERT_TRUE(moving);
    EXPECT_EQ(moving->state, PlatformAgentState::moving);
    ASSERT_TRUE(moving->move);
    EXPECT_EQ(moving->move->id, move.id);
    EXPECT_TRUE(moving->move->step.has_value());
    // The placement stays the old one until the move has ended, so an agent that is moving is
    // still listed in the cloud.
    EXPECT_TRUE(moving->placement.isCloud());

    // A second move is refused while the first runs.
    try {
        // The second move asks for the place where the agent already is, yet the refusal must name
        // the running move as its cause.
        runTask(MoveEndpoints::requestMove(client, agent, PlatformMoveRequest { PlatformPlacement::cloud() }));
        ADD_FAILURE() << "a second move was taken while the first ran";
    } catch (const CloudFailure &failure) {
        EXPECT_EQ(failure.code(), u"move_in_progress"_s);
    }

    // Then, unread, it ends: the agent is listed here, as it was before the move.
    const std::optional<PlatformAgent> moved
        = listedOnce(agent, [](const PlatformAgent &listed) { return !listed.move.has_value(); });
    // The wait above reads the list of agents and never the move itself. Reading the move would
    // push it along, and a move that stands still when nobody reads it would go unnoticed.
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->placement.isLocal());
    EXPECT_EQ(moved->placement.device(), here.device());
    // The state from before the move comes back; the agent does not stay in `moving`, nor does it
    // start again from `starting`.
    EXPECT_EQ(moved->state, PlatformAgentState::running);
    EXPECT_TRUE(runTask(MoveEndpoints::move(client, agent, move.id)).state == PlatformMove::State::done);
}

TEST_F(FakePlatformProgramTest, AForkIsAnAgentThatComesUpAndMergesBackIntoItsParent)
{
    const CloudHTTPClient client = signedIn();
    const QString parent = FakePlatformWorld::conversingAgent.toString();
    // The parent's own settings wait for its restart; a fork made now starts with them.
    const PlatformAgentSettings settings = runTask(AgentSettingsEndpoints::agentSettings(client, parent));
    // Saves the settings just as they were read, with the revision they were read at. Even without
    // a change the save marks the agent as waiting for a restart, which is all that the test needs
    // from it.
    runTask(AgentSettingsEndpoints::saveAgentSettings(client, parent, settings.overrides, settings.revision));
    const std::optional<PlatformAgent> waiting = listedOnce(parent, [](const PlatformAgent &) { return true; });
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(waiting->restartToApply);
    const PlatformAgent fork = runTask(MergeEndpoints::forkAgent(client, parent, u"Try another way"_s, std::nullopt));
    // The parent carries the mark at this moment, so the flag may not be copied along with the
    // rest of its record.
    EXPECT_FALSE(fork.restartToApply);
    EXPECT_EQ(fork.forkOf, std::optional(parent));
    EXPECT_EQ(fork.name, u"Try another way"_s);
    // Listed as an agent of the account, it comes up as a started agent does.
    const std::optional<PlatformAgent> up = upOnce(fork.id);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->state.raw(), u"idle"_s);
    EXPECT_EQ(up->forkOf, std::optional(parent));
    // The fork was given no profile in the call, so this one comes from its parent.
    EXPECT_EQ(up->profileID, u"builder"_s);
    EXPECT_FALSE(up->restartToApply);
    // It can be moved like any agent, and its work merged back into its parent.
    const PlatformMove move
        = runTask(MoveEndpoints::requestMove(client, fork.id, PlatformMoveRequest { PlatformPlacement::cloud() }));
    EXPECT_FALSE(move.isEnded());
    // The merge is requested without waiting for the fork's move to end, so a move in progress
    // must not stand in its way.
    const PlatformMerge merged = runTask(MergeEndpoints::mergeFork(client, parent, fork.id));
    EXPECT_EQ(merged.fromAgent, std::optional(fork.id));
    EXPECT_EQ(merged.changed, 1);
    // The merge is kept under the parent and can be read again by its id, as a move can.
    EXPECT_EQ(runTask(MergeEndpoints::merge(client, parent, merged.id)).id, merged.id);
}

TEST_F(FakePlatformProgramTest, TheRunningAndTheIdleAgentWorkInRepositories)
{
    const QList<PlatformWorkspaceRepository> running = runTask(PlatformGitHubEndpoints::workspaceRepositories(
        signedIn(), FakePlatformWorld::conversingAgent.toString()));
    // Fixed in number and order, because the entries are then read by position: the first has work
    // not yet committed or sent, the second lags behind.
    ASSERT_EQ(running.size(), 2);
    EXPECT_EQ(running.at(0).github, u"acme/site"_s);
    EXPECT_TRUE(running.at(0).dirty);
    EXPECT_EQ(running.at(0).ahead, 2);
    EXPECT_EQ(running.at(1).behind, 1);
    const QList<PlatformWorkspaceRepository> idle = runTask(
        PlatformGitHubEndpoints::workspaceRepositories(signedIn(), FakePlatformWorld::idleAgent.toString()));
    ASSERT_EQ(idle.size(), 1);
    EXPECT_EQ(idle.first().path, u"."_s);
    // A repository without a GitHub counterpart must leave the field unset; an empty name would
    // not compare equal.
    EXPECT_EQ(idle.first().github, std::nullopt);
}

TEST_F(FakePlatformProgramTest, EveryAgentUpHasAShellInAFolderOfItsOwnThatGoesWithTheProgram)
{
    const QString token = signIn(u"shell"_s);
    ASSERT_FALSE(token.isEmpty());
    QWebSocket socket;
    QByteArray output;
    // Binary messages carry the shell's output and text messages the stream's own notices, so the
    // two are collected apart.
    QStringList frames;
    QObject::connect(
        &socket, &QWebSocket::binaryMessageReceived, &socket, [&output](const QByteArray &bytes) { output += bytes; });
    QObject::connect(
        &socket, &QWebSocket::textMessageReceived, &socket, [&frames](const QString &text) { frames.append(text); });
    ASSERT_TRUE(opens(socket, u"/v1/platform/agents/"_s + FakePlatformWorld::conversingAgent + u"/terminal"_s, token));
    // A bare cd goes to the home folder, so the path printed is that of HOME and not merely where
    // the shell began. The sum is typed as 6*7 and printed as 42, so the 42 cannot come from the
    // echo of the command.
    socket.sendBinaryMessage("cd && echo \"at:$(pwd -P):\" && echo $((6*7))\n");
    static const QRegularExpression folderLine(u"at:(/[^:\r\n]*):\r?\n42\r?\n"_s);
    ASSERT_TRUE(spinFor([&output] { return folderLine.match(QString::fromUtf8(output)).hasMatch(); }))
        << output.toStdString();
    const QString folder = folderLine.match(QString::fromUtf8(output)).captured(1);
    // Its home is a folder of the run, named after the agent, and not the program's own folder.
    EXPECT_TRUE(folder.endsWith(u'/' + FakePlatformWorld::conversingAgent)) << folder.toStdString();
    // The program is started without a working folder of its own and inherits that of the test, so
    // comparing with the current folder here compares with the program's.
    EXPECT_NE(QDir(folder).canonicalPath(), QDir::current().canonicalPath());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // It holds the workspace the Files tab shows, file for file.
    expectWorkspaceIn(folder, FakePlatformWorld::conversingAgent.toString());

    // Its end is the shell's, with its status.
    socket.sendBinaryMessage("exit 3\n");
    // The exit notice is a text message, so waiting for one is waiting for the end of the shell.
    ASSERT_TRUE(spinFor([&frames] { return !frames.isEmpty(); })) << output.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(frames.last().toUtf8()).object(),
        (QJsonObject { { u"type"_s, u"exit"_s }, { u"code"_s, 3 } }));
    socket.close();

    // Every other agent that has come up, asleep or idle, has a shell of its own too, in its
    // own workspace; the ended one's stream is refused with its state, as an ended agent's is.
    QStringList folders { folder };
    for (const QStringView agent :
        { FakePlatformWorld::waitingAgent, FakePlatformWorld::idleAgent, FakePlatformWorld::looseAgent }) {
        SCOPED_TRACE(agent.toString().toStdString());
        const QString own = shellFolderOf(agent.toString());
        EXPECT_TRUE(own.endsWith(u'/' + agent)) << own.toStdString();
        // Each folder is compared with those found before it, starting with the conversing
        // agent's, so no two agents may share one.
        EXPECT_FALSE(folders.contains(own)) << own.toStdString();
        folders.append(own);
        expectWorkspaceIn(own, agent.toString());
    }
    QWebSocket ended;
    QStringList endedFrames;
    QByteArray endedOutput;
    QObject::connect(&ended, &QWebSocket::textMessageReceived, &ended,
        [&endedFrames](const QString &text) { endedFrames.append(text); });
    QObject::connect(&ended, &QWebSocket::binaryMessageReceived, &ended,
        [&endedOutput](const QByteArray &bytes) { endedOutput += bytes; });
    // The upgrade itself succeeds for the ended agent. The refusal comes afterwards as a text
    // message inside the stream, unlike the one for a missing token, which keeps the stream from
    // opening.
    ASSERT_TRUE(opens(ended, u"/v1/platform/agents/"_s + FakePlatformWorld::endedAgent + u"/terminal"_s, token));
    ASSERT_TRUE(spinFor([&endedFrames] { return !endedFrames.isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(endedFrames.first().toUtf8()).object(),
        (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"terminated"_s } }));
    // No shell may have run before the refusal, so not a byte of output is allowed.
    EXPECT_TRUE(endedOutput.isEmpty()) << endedOutput.toStdString();
    ended.close();

    const test::ChildSignal sent = test::ChildSignal::send(program, SIGTERM);
    ASSERT_TRUE(sent) << sent.sentence.toStdString();
    // The folders are looked at after the process has gone, so their removal must be finished
    // before it exits.
    ASSERT_TRUE(program.waitForFinished(quenby::test::untilDoneMs));
    for (const QString &own : folders)
        EXPECT_FALSE(QFileInfo::exists(own)) << own.toStdString();
    // The folder that held the agents' folders must go as well, not just its contents.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder).path())) << folder.toStdString();
}

// The test stands where a person's desktop would: for as long as it lives, it is handed the
// orphans of what it started, so whatever the program leaves behind is its own to find and end.
class AdoptingOrphans
{
public:
    // Linux hands a process whose parent has died to the nearest ancestor marked as a subreaper,
    // and to init if there is none. The earlier setting is read first so that it can be put back.
    AdoptingOrphans()
    {
        (void)::prctl(PR_GET_CHILD_SUBREAPER, &m_was, 0, 0, 0);
        m_adopts = ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
    }
    // The setting belongs to the whole test process, so leaving it on would change how later tests
    // see orphans.
    ~AdoptingOrphans() { (void)::prctl(PR_SET_CHILD_SUBREAPER, m_was, 0, 0, 0); }
    // A copy would restore the setting when it was destroyed, while the first object still counted
    // on it.
    AdoptingOrphans(const AdoptingOrphans &) = delete;
    AdoptingOrphans &operator=(const AdoptingOrphans &) = delete;
    // False when the kernel did not take the setting; a test must check this, since without
    // adoption its search for survivors proves less.
    [[nodiscard]] bool adopts() const { return m_adopts; }

private:
    int m_was = 0;
    bool m_adopts = false;
};

// Whether `pid` is a sleep that has not ended; one handed to this test is ended and reaped here,
// so a failing run leaves nothing behind either.
bool sleeperLives(qint64 pid)
{
    QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    // No such file means that there is no process with this number any more.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or a parenthesis, so the
    // split begins after the last ")". From "4711 (sleep) S 4700 1" it gives "S", "4700" and so
    // on: the state first, then the parent's id.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).trimmed().split(' ');
    // Process numbers are used again, so a different program under the same number does not count
    // as the sleeper.
    if (!line.contains("(sleep)") || fields.size() < 2)
        return false;
    // Just a child of this process can be reaped with waitpid(), so the parent's id decides
    // whether that is tried.
    const bool ours = fields.at(1).toLongLong() == qint64(::getpid());
    // A zombie has ended and merely waits to be reaped, so it counts as gone.
    if (fields.at(0) == "Z") {
        if (ours)
            (void)::waitpid(pid_t(pid), nullptr, 0);
        return false;
    }
    if (ours && test::ChildSignal::send(pid, SIGKILL))
        (void)::waitpid(pid_t(pid), nullptr, 0);
    // Says what was found at the time of the look: a sleeper that was ended just above was alive
    // until then, and that is what the caller asks about.
    return true;
}

TEST_F(FakePlatformProgramTest, WhatItsShellsStartEndsWithTheProgramHoweverItDetached)
{
    // Must be in force before the program ends, for that is when its shells' jobs lose their
    // parents. As the first local of the test it is also the last to be destroyed.
    const AdoptingOrphans adopting;
    ASSERT_TRUE(adopting.adopts());
    const QString token = signIn(u"jobs"_s);
    ASSERT_FALSE(token.isEmpty());
    QWebSocket socket;
    QByteArray output;
    QObject::connect(
        &socket, &QWebSocket::binaryMessageReceived, &socket, [&output](const QByteArray &bytes) { output += bytes; });
    ASSERT_TRUE(opens(socket, u"/v1/platform/agents/"_s + FakePlatformWorld::idleAgent + u"/terminal"_s, token));
    // A job sent to the background, as a server typed into the terminal is, and one that left
    // the shell's session altogether.
    socket.sendBinaryMessage("sleep 301 >/dev/null 2>&1 & echo \"job:$!:\"\n");
    // setsid gives the job a session of its own, out of reach of signals sent to the shell's
    // session or terminal. The shell prints its own number and then becomes the sleep through
    // exec, which keeps the number, so the number printed is that of the sleeper. The output is
    // redirected after the echo, which therefore still reaches the terminal.
    socket.sendBinaryMessage("setsid sh -c 'echo \"away:$$:\"; exec sleep 302 >/dev/null 2>&1' &\n");
    // Digits are required after the labels, so the echoed commands, which have "$!" and "$$"
    // there, do not match. The middle part spans lines, and the background job has to be announced
    // first.
    static const QRegularExpression started(u"job:(\\d+):[\\s\\S]*away:(\\d+):"_s);
    ASSERT_TRUE(spinFor([&output] { return started.match(QString::fromUtf8(output)).hasMatch(); }))
        << output.toStdString();
    const QRegularExpressionMatch match = started.match(QString::fromUtf8(output));
    const QList<qint64> sleepers { match.captured(1).toLongLong(), match.captured(2).toLongLong() };
    // Both run once the shell has started them (the second may still be becoming a sleep).
    ASSERT_TRUE(spinFor([&sleepers] {
        // Both must be sleeping at the same look. The name in the stat file changes from sh to
        // sleep at the exec, so it also shows when the second one is ready.
        return std::all_of(sleepers.cbegin(), sleepers.cend(), [](qint64 pid) {
            QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains("(sleep)");
        });
    })) << output.toStdString();

    // The shell's end ends its stream, with its status, though the job sent to the background
    // still holds the terminal open; the jobs go on, as on the agent's machine.
    QStringList frames;
    // Connected before the shell is told to exit, so the notice of its end cannot be missed.
    QObject::connect(
        &socket, &QWebSocket::textMessageReceived, &socket, [&frames](const QString &text) { frames.append(text); });
    socket.sendBinaryMessage("exit 4\n");
    ASSERT_TRUE(spinFor([&frames] { return !frames.isEmpty(); })) << output.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(frames.first().toUtf8()).object(),
        (QJsonObject { { u"type"_s, u"exit"_s }, { u"code"_s, 4 } }));
    socket.close();
    for (const qint64 pid : sleepers) {
        QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
        // "S" is the kernel's mark for a process that waits, as a sleep does; a zombie would show
        // "Z" here and fail.
        EXPECT_TRUE(stat.open(QIODevice::ReadOnly) && stat.readAll().contains("(sleep) S")) << pid;
    }

    const test::ChildSignal sent = test::ChildSignal::send(program, SIGTERM);
    ASSERT_TRUE(sent) << sent.sentence.toStdString();
    ASSERT_TRUE(program.waitForFinished(quenby::test::untilDoneMs));
    // Ending the leftover jobs must not turn the program's own end into a failure.
    EXPECT_EQ(program.exitCode(), 0);
    // EXPECT and not ASSERT, so that both sleepers are looked at: the call also ends and reaps one
    // that was handed to this test.
    for (const qint64 pid : sleepers)
        EXPECT_FALSE(sleeperLives(pid)) << "the sleeper " << pid << " (of " << sleepers.first() << " and " << sleepers.last() << ") outlived the program";
}

// What a port stream of the agent brings back for one request: the bytes, up to the stream's
// end or to `until` (a server may keep the connection), or the refusal.
QString portAnswer(
    const QUrl &origin, const QString &token, const QString &agent, int port, const QByteArray &until = {})
{
    QUrl address = origin;
    address.setScheme(u"ws"_s);
    // The port is part of the path, so one stream reaches one port of one agent.
    address.setPath(u"/v1/platform/agents/"_s + agent + u"/ports/"_s + QString::number(port) + u"/stream"_s);
    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QWebSocket socket;
    QByteArray bytes;
    QString refusal;
    bool ended = false;
    // The request waits for the connection to be open. HTTP/1.0 is asked for because a server then
    // normally closes after its answer, and that end is what the wait below can go by.
    QObject::connect(
        &socket, &QWebSocket::connected, &socket, [&socket] { socket.sendBinaryMessage("GET / HTTP/1.0\r\n\r\n"); });
    QObject::connect(
        &socket, &QWebSocket::binaryMessageReceived, &socket, [&bytes](const QByteArray &got) { bytes += got; });
    QObject::connect(
        &socket, &QWebSocket::textMessageReceived, &socket, [&refusal](const QString &text) { refusal = text; });
    QObject::connect(&socket, &QWebSocket::disconnected, &socket, [&ended] { ended = true; });
    socket.open(request);
    // An empty `until` has to be excluded by hand, since every byte array contains the empty one
    // and the wait would end before any answer came.
    spinFor([&] { return ended || !refusal.isEmpty() || (!until.isEmpty() && bytes.contains(until)); });
    socket.close();
    // A refusal wins over any bytes received, so the caller gets either the notice or the answer,
    // never a mix.
    return refusal.isEmpty() ? QString::fromUtf8(bytes) : refusal;
}

TEST_F(FakePlatformProgramTest, EachAgentsShellServesItsOwnPortsWhichItsStreamsReachAndItsListShows)
{
    QString why;
    // Without network namespaces the agents would share this computer's ports, and the same port
    // on two agents could not be tested, so the test is skipped with the reason given.
    if (!FakeAgentMachine::ownNetwork(&why))
        GTEST_SKIP() << "no network of an agent's own here: " << why.toStdString();
    const QString token = signIn(u"ports"_s);
    ASSERT_FALSE(token.isEmpty());
    const QString conversing = FakePlatformWorld::conversingAgent.toString();
    const QString idle = FakePlatformWorld::idleAgent.toString();

    // The seeded server holds port 3000 of the conversing agent's machine alone: its shell
    // finds the port taken, and the idle agent's shell serves the same port on its own.
    QWebSocket taken;
    QByteArray takenOutput;
    QObject::connect(&taken, &QWebSocket::binaryMessageReceived, &taken,
        [&takenOutput](const QByteArray &bytes) { takenOutput += bytes; });
    ASSERT_TRUE(opens(taken, u"/v1/platform/agents/"_s + conversing + u"/terminal"_s, token));
    taken.sendBinaryMessage("python3 -m http.server 3000 --bind 127.0.0.1; echo \"ended:\"\n");
    ASSERT_TRUE(spinFor([&takenOutput] {
        // The echoed command holds "ended:" followed by a quote, so the line end is what marks the
        // real output. "Serving HTTP" is the way out if the port was wrongly free; the check below
        // then fails at once, with no server to wait for.
        return takenOutput.contains("ended:\r\n") || takenOutput.contains("Serving HTTP");
    })) << takenOutput.toStdString();
    EXPECT_TRUE(takenOutput.contains("Address already in use")) << takenOutput.toStdString();
    taken.close();

    QWebSocket serving;
    QByteArray output;
    bool ended = false;
    QObject::connect(&serving, &QWebSocket::binaryMessageReceived, &serving,
        [&output](const QByteArray &bytes) { output += bytes; });
    // Any text message ends the wait further down. Because the server replaces the shell through
    // exec, its failure ends the shell's stream as well and is noticed here.
    QObject::connect(&serving, &QWebSocket::textMessageReceived, &serving, [&ended](const QString &) { ended = true; });
    ASSERT_TRUE(opens(serving, u"/v1/platform/agents/"_s + idle + u"/terminal"_s, token));
    serving.sendBinaryMessage("exec python3 -m http.server 3000 --bind 127.0.0.1\n");
    const CloudHTTPClient listing = client(token);
    // Reduces the list to pairs of a port and the name of its process; an unknown process gives an
    // empty name and so cannot match the expected one.
    const auto listed = [&listing](const QString &agent) {
        QList<std::pair<int, QString>> found;
        for (const PlatformPort &port : runTask(AgentEndpoints::platformPorts(listing, agent)).ports)
            found.append({ port.port, port.process.value_or(QString()) });
        return found;
    };
    // The server takes a moment to listen, so the list is asked for repeatedly until it shows
    // something or the stream has ended.
    ASSERT_TRUE(spinFor([&] { return ended || !listed(idle).isEmpty(); })) << output.toStdString();
    EXPECT_EQ(listed(idle), (QList<std::pair<int, QString>> { { 3000, u"python3"_s } })) << output.toStdString();
    // The other agent still lists its own server under the same number, so the two lists come from
    // separate networks and not from one table of this computer.
    EXPECT_EQ(listed(conversing), (QList<std::pair<int, QString>> { { 3000, u"node"_s } }));

    // The Python server lists the folder it was started in, and that is the agent's workspace, so
    // the README's name shows that the stream reached this very server.
    EXPECT_TRUE(portAnswer(origin, token, idle, 3000).contains(u"README.md"_s));
    // Waits for the end of the page instead of the end of the stream, since this server may keep
    // its connection open.
    EXPECT_TRUE(portAnswer(origin, token, conversing, 3000, "</html>").contains(u"Sign-in flow"_s));
    // A port nothing listens on is refused as the platform refuses it.
    EXPECT_EQ(QJsonDocument::fromJson(portAnswer(origin, token, idle, 3001).toUtf8()).object(),
        (QJsonObject { { u"type"_s, u"refused"_s }, { u"reason"_s, u"port_closed"_s } }));
    serving.close();
}

TEST_F(FakePlatformProgramTest, TerminationEndsTheProgramCleanly)
{
    // The first round ends the program that the fixture started. The second starts another,
    // because a process can be ended just once, and uses the signal that Ctrl+C sends.
    for (const int how : { 0, 1 }) {
        SCOPED_TRACE(how);
        if (how == 1) {
            SetUp();
            // An assertion that fails inside SetUp() leaves that function alone, so the test has
            // to stop itself before it signals a program that is not there.
            if (HasFatalFailure())
                return;
        }
        const test::ChildSignal sent = test::ChildSignal::send(program, how == 0 ? SIGTERM : SIGINT);
        ASSERT_TRUE(sent) << sent.sentence.toStdString();
        ASSERT_TRUE(program.waitForFinished(quenby::test::untilDoneMs));
        // A program killed by the signal would be reported as a crash, so this shows that the
        // signal was caught and the program left by itself.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }
}

} // namespace

namespace {

// The stand-in's dictation service answers a signed-in person's health check and a live
// session. Its tokens are ones the application's own dictation client takes.
TEST_F(FakePlatformProgramTest, ServesDictationToASignedInPerson)
{
    const QString token = signIn(u"dictation"_s);
    ASSERT_FALSE(token.isEmpty());
    try {
        DictationClient client;
        // The client reports a refusal by throwing, so returning from here is the success, and the
        // handler below turns the exception into a readable failure.
        runTask(client.check(origin.toString(), token, true));
    } catch (const DictationClientError &refused) {
        FAIL() << "the dictation client refused the check: " << refused.userText().toStdString();
    }

    const ProgramAnswer health = call("GET", u"/v1/dictation/health"_s, {}, "Bearer " + token.toUtf8());
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(health.body).object(),
        (QJsonObject { { u"status"_s, u"ready"_s }, { u"service"_s, u"dictation"_s }, { u"version"_s, 2 } }));

    QWebSocket socket;
    QStringList received;
    ASSERT_TRUE(startsDictation(socket, token, received));
    // A second of silence: the later test of the script treats 16000 bytes as half a second of 16
    // kHz audio, which makes two bytes a sample.
    socket.sendBinaryMessage(QByteArray(32000, '\0'));
    socket.sendTextMessage(u"{\"type\":\"finish\"}"_s);
    // Three messages in total: the "ready" from the start, one final and the "finished" that
    // answers the request to finish.
    ASSERT_TRUE(spinFor([&received] { return received.size() == 3; }));
    // Compared as text and not as JSON, so the order of the keys counts too. Without a script the
    // service makes up the words itself, hence "word 1".
    const QStringList expected { u"{\"type\":\"ready\"}"_s,
        u"{\"sequence\":1,\"text\":\"word 1\",\"type\":\"final\"}"_s, u"{\"type\":\"finished\"}"_s };
    EXPECT_EQ(received, expected);
}

} // namespace

namespace {

// The program with a script of finals for every live session, logging what it hears and says.
class FakePlatformKeptTokensTest : public FakePlatformProgramTest
{
protected:
    // The members with initialisers are ready before the body of the constructor runs, so `kept`
    // already holds its path when it is added to the arguments.
    FakePlatformKeptTokensTest() { arguments << u"--keep-tokens"_s << kept; }

    // The program ended and started again, as a second run of try-it does.
    void again()
    {
        // Ends the running program first, because SetUp() reuses the same QProcess object. The
        // file of tokens stays where it is, which is the point of the second run.
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
    }

    // Declared before `kept`, whose initialiser asks it for a path; members are initialised in the
    // order of their declaration. The folder lasts as long as the fixture and so outlives each run
    // of the program.
    QTemporaryDir folder;
    QString kept = folder.filePath(u"tokens.json"_s);
};

TEST_F(FakePlatformKeptTokensTest, ASignInOutlivesTheProgramAndItsFileHoldsNoToken)
{
    const QJsonObject tokens = signInTokens(u"kept"_s);
    const QString access = tokens.value(u"access_token"_s).toString();
    const QString refresh = tokens.value(u"refresh_token"_s).toString();
    ASSERT_FALSE(access.isEmpty());
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // Neither token may be found in the file as it was issued, although a later run still has to
    // recognise both.
    EXPECT_FALSE(stored.contains(access.toUtf8()));
    EXPECT_FALSE(stored.contains(refresh.toUtf8()));
    // The user flags say what the current user may do, so they are masked out, and what remains is
    // the file's mode proper. Equality then means that the owner may read and write and that the
    // group and others may do nothing.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.close();

    ASSERT_NO_FATAL_FAILURE(again());
    // The old token is good at a program started after it was issued, at whatever address that
    // program now has; call() builds on the `origin` that SetUp() has just replaced.
    EXPECT_EQ(call("GET", u"/v1/platform/agents"_s, {}, "Bearer " + access.toUtf8()).status, 200);
    // Keeping tokens must not mean that any token passes after a restart.
    EXPECT_EQ(call("GET", u"/v1/platform/agents"_s, {}, QByteArray("Bearer made-up")).status, 401);
    const ProgramAnswer renewed = renew(refresh);
    ASSERT_EQ(renewed.status, 200) << renewed.body.toStdString();
    const QJsonObject next = QJsonDocument::fromJson(renewed.body).object();
    // A new run's tokens are none of the earlier run's.
    EXPECT_NE(next.value(u"access_token"_s).toString(), access);
    // A refresh token can be used once: the renewal above has spent it, and a second try is
    // refused.
    EXPECT_EQ(renew(refresh).status, 400);

    // A spent refresh token stays spent across runs; the one it was traded for renews.
    ASSERT_NO_FATAL_FAILURE(again());
    EXPECT_EQ(renew(refresh).status, 400);
    // The access token of the renewal was issued by the second run, so what a restarted program
    // issues is kept as well, not just the tokens of the first.
    EXPECT_EQ(call("GET", u"/v1/platform/agents"_s, {},
                  "Bearer " + next.value(u"access_token"_s).toString().toUtf8())
                  .status,
        200);
    // Comes last, because it spends this token in turn.
    EXPECT_EQ(renew(next.value(u"refresh_token"_s).toString()).status, 200);
}

TEST_F(FakePlatformKeptTokensTest, AFileThatDoesNotReadIsStartedAfresh)
{
    // The program has to be down before the file is replaced, as a running one could write its own
    // tokens over it.
    TearDown();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not json");
    file.close();
    ASSERT_NO_FATAL_FAILURE(SetUp());
    // Starting is not enough: a whole sign-in has to work on top of the unreadable file.
    EXPECT_FALSE(signIn(u"afresh"_s).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text written above is gone and the file holds a JSON object again, so the new sign-in
    // was stored in place of what could not be read.
    EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).isObject());
}

class FakePlatformScriptedDictationTest : public FakePlatformProgramTest
{
protected:
    FakePlatformScriptedDictationTest()
    {
        // Each phrase follows its own flag, and the order of the flags is the order in which the
        // finals are expected. The log must be switched on too, as dictationLog() has nothing else
        // to read.
        arguments << u"--log-requests"_s << u"--dictation-final"_s << u"Meet me"_s << u"--dictation-final"_s
                  << u"at noon."_s;
    }

    // The program's log lines that start with "DICTATION", read until `count` came in.
    QStringList dictationLog(qsizetype count)
    {
        // Just complete lines are taken, so half a line stays in the process's buffer until the
        // rest has come. Lines of other requests are dropped.
        spinFor([&] {
            while (program.canReadLine()) {
                const QString line = QString::fromUtf8(program.readLine()).trimmed();
                if (line.startsWith(u"DICTATION "_s))
                    m_spoken.append(line);
            }
            return m_spoken.size() >= count;
        });
        // The list grows over the whole test, so `count` means lines since the start and not new
        // ones; callers pick out the latest with mid() or last(). If the lines never come, a
        // shorter list is returned and the comparison fails.
        return m_spoken;
    }

    QStringList m_spoken;
};

TEST_F(FakePlatformScriptedDictationTest, ConfirmsTheScriptOnceHalfASecondOfAudioCameAndLogsTheSession)
{
    const QString token = signIn(u"scripted"_s);
    QWebSocket socket;
    QStringList received;
    ASSERT_TRUE(startsDictation(socket, token, received));
    // The service logs both what it hears and what it sends, so opening the session alone leaves
    // two lines.
    ASSERT_EQ(dictationLog(2), (QStringList { u"DICTATION START audio=0 frames=0"_s, u"DICTATION SENT ready"_s }));

    // A little under half a second of 16 kHz audio confirms nothing yet; the rest of it does.
    socket.sendBinaryMessage(QByteArray(15998, '\0'));
    // The ping serves as a marker. Messages on one socket arrive in order, so once it is logged
    // the audio before it has been taken in, and the check for no new final is not merely too
    // early.
    socket.sendTextMessage(u"{\"type\":\"ping\"}"_s);
    // The line carries running totals: 15998 bytes in one binary message. The ping is a text
    // message and is not counted as a frame.
    ASSERT_EQ(dictationLog(3).last(), u"DICTATION PING audio=15998 frames=1"_s);
    EXPECT_EQ(received.size(), 1);
    // Two more bytes bring the total to 16000, which is half a second at 16000 samples a second
    // and two bytes a sample. Silence is enough, so the amount of audio decides and not its
    // content.
    socket.sendBinaryMessage(QByteArray(2, '\0'));
    // Both phrases of the script come at once when the mark is reached, which makes three messages
    // together with "ready".
    ASSERT_TRUE(spinFor([&received] { return received.size() == 3; }));
    // Entries 3 and 4 of the log, after the start, the "ready" and the ping.
    ASSERT_EQ(dictationLog(5).mid(3), (QStringList { u"DICTATION SENT final"_s, u"DICTATION SENT final"_s }));
    socket.sendTextMessage(u"{\"type\":\"finish\"}"_s);
    // Finishing adds just the closing message; the finals already sent are not repeated.
    ASSERT_TRUE(spinFor([&received] { return received.size() == 4; }));
    const QStringList expected { u"{\"type\":\"ready\"}"_s,
        u"{\"sequence\":1,\"text\":\"Meet me\",\"type\":\"final\"}"_s,
        u"{\"sequence\":2,\"text\":\"at noon.\",\"type\":\"final\"}"_s, u"{\"type\":\"finished\"}"_s };
    EXPECT_EQ(received, expected);
    // The totals at the end are 15998 + 2 = 16000 bytes in two frames, logged before the closing
    // message is sent.
    EXPECT_EQ(dictationLog(7).mid(5),
        (QStringList { u"DICTATION FINISH audio=16000 frames=2"_s, u"DICTATION SENT finished"_s }));
}

} // namespace
