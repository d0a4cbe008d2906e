// fake_platform PORT [--log-requests] [--keep-tokens FILE] [--dictation-final TEXT]...
//
// A stand-in for the platform service for a person trying the application without an
// account: listens on 127.0.0.1:PORT (0: a free port), seeded with a small account
// (Fakes/Platform/FakePlatformWorld.h) whose sign-in goes through a page in the browser.
// Prints its origin and a line feed once it listens, and runs until SIGINT or SIGTERM, which
// end it with status 0. A port that is taken ends it at once with status 3. With
// --log-requests it then prints every request it receives, one line each, as
// "<method> <path>", so a test driving the application from outside can check what reached
// the platform and in what order; a message on an agent's conversation stream is printed as
// "<TYPE> <the stream's path>" ("PROMPT /v1/platform/agents/<id>/conversation"); a profile,
// connection, credential or skill saved with PUT, and a catalog skill added, is followed by
// the line "BODY " and the body it came with, on one line (a key's value, sent to the vault,
// is never printed). With LARKWELL_STAND_IN_ASKING set in its environment, the account also has an agent whose live
// conversation waits for an answer (FakePlatformWorld::seedAsking).
//
// It answers only the user who started it (its sign-in asks for no password), and like the
// platform only requests with an access token its own sign-in issued. With --keep-tokens the
// tokens its sign-in issues are kept in FILE (as digests, the owner's alone) and those kept
// there by an earlier run are taken, so the application stays signed in from one run to the
// next; a FILE that does not read is started afresh.
// The terminals of the agents that have come up are real shells of this computer, run as the
// person who started the program, each in a folder of its own inside a temporary folder that
// the program makes as it starts and removes as it ends; a folder it cannot make ends it at
// once with status 4. Whatever those shells start, a job sent to the background or one that
// left their session, ends with the program: it is handed every orphan of its shells and ends
// what is left of them as it ends. Each agent's shells have a network of the agent's own
// (Fakes/Platform/FakeAgentMachine.h), which reaches nothing outside it: its servers take any
// port, whatever this computer holds there (the application's forwarders of a Web tab
// among them), are listed among the agent's ports, and are what its port streams reach; a
// port none of them listens on is refused with "port_closed". Where the system makes no
// such network it says so once on standard error, and the shells share this computer's:
// then only a server that one of them holds is reached. Its dictation service (Fakes/Platform/FakeDictationArea.h)
// answers the health
// check as ready and each live session with "ready", one final per second of audio and
// "finished". Each --dictation-final gives a final of a script every live session follows
// instead: "ready" on start, the finals in their order once half a second of audio came in,
// and "finished" on finish. With --log-requests each live session's messages are printed as
// they come and go: "DICTATION <TYPE> audio=<bytes> frames=<count>" for each the client sent
// ("DICTATION START ...", "DICTATION FINISH ..."), with the audio received by then, and
// "DICTATION SENT <type>" for each the service sent.

#include "Fakes/Platform/FakeAgentMachine.h"
#include "Fakes/Platform/FakeAuthArea.h"
#include "Fakes/Platform/FakeConversationArea.h"
#include "Fakes/Platform/FakeDictationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Fakes/Platform/FakePortStreamArea.h"
#include "Fakes/Platform/FakeShellJobs.h"

#include "Support/SignalWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>

#include <unistd.h>

using namespace quenby;
using namespace quenby::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = argc >= 2;
    const uint port = ok ? QString::fromLocal8Bit(argv[1]).toUInt(&ok) : 0;
    bool logRequests = false;
    QString keptTokens;
    QStringList dictationFinals;
    for (int at = 2; ok && at < argc; ++at) {
        const QString option = QString::fromLocal8Bit(argv[at]);
        if (option == QStringLiteral("--log-requests"))
            logRequests = true;
        else if (option == QStringLiteral("--keep-tokens") && at + 1 < argc)
            keptTokens = QString::fromLocal8Bit(argv[++at]);
        else if (option == QStringLiteral("--dictation-final") && at + 1 < argc)
            dictationFinals.append(QString::fromLocal8Bit(argv[++at]));
        else
            ok = false;
    }
    if (!ok || port > 65535) {
        std::fprintf(
            stderr, "usage: fake_platform PORT [--log-requests] [--keep-tokens FILE] [--dictation-final TEXT]...\n");
        return 2;
    }
    // Watched before the server exists, so a signal sent as soon as the origin is printed
    // still ends the program cleanly.
    SignalWatcher stops({ SIGINT, SIGTERM });
    QObject::connect(&stops, &SignalWatcher::caught, &app, [] { QCoreApplication::quit(); });

    // Made before the fake, so it is removed only after the fake and its shells have gone.
    const QTemporaryDir shellFolders(QDir::tempPath() + QStringLiteral("/larkwell-stand-in-XXXXXX"));
    if (!shellFolders.isValid()) {
        std::fprintf(stderr, "fake_platform: cannot make a folder for the agents' shells\n");
        return 4;
    }

    // What the shells start is this program's to end, however it detached: made a subreaper,
    // it is handed their orphans, and once the fake and its shells have gone (this guard is
    // made before the fake) it ends what is left, before the shells' folder is removed.
    if (!FakeShellJobs::adopt()) {
        std::fprintf(stderr, "fake_platform: cannot keep what the agents' shells start\n");
        return 4;
    }
    const auto endJobs = qScopeGuard([] { (void)FakeShellJobs::endAll(std::chrono::seconds(2)); });

    FakePlatform fake { quint16(port) };
    if (fake.port() == 0) {
        std::fprintf(stderr, "fake_platform: cannot listen on 127.0.0.1:%u (is the port taken?)\n", port);
        return 3;
    }
    // Its sign-in asks for no password, so without this anyone on this computer could sign in
    // and reach the shells.
    fake.requireOwner(::getuid());
    FakePlatformWorld::seed(fake);
    if (!keptTokens.isEmpty() && !fake.area<FakeAuthArea>().keepTokensIn(keptTokens)) {
        std::fprintf(stderr, "fake_platform: the kept tokens in %s do not read; starting afresh\n", qPrintable(keptTokens));
        QFile::remove(keptTokens);
        if (!fake.area<FakeAuthArea>().keepTokensIn(keptTokens))
            return 2;
    }
    if (qEnvironmentVariableIsSet("LARKWELL_STAND_IN_ASKING"))
        FakePlatformWorld::seedAsking(fake);
    // The dictation service: its health check and live sessions answer as a ready service.
    auto &dictation = fake.area<FakeDictationArea>();
    if (!dictationFinals.isEmpty()) {
        FakeDictationArea::Script script = FakeDictationArea::Script::ready();
        // Half a second of 16 kHz 16-bit mono audio: the person has started speaking.
        script.afterAudioBytes = 16000;
        for (qsizetype index = 0; index < dictationFinals.size(); ++index)
            script.afterAudio.append(FakeDictationArea::finalSegment(index + 1, dictationFinals.at(index)));
        script.afterFinish = QStringList { FakeDictationArea::event(QStringLiteral("finished")) };
        dictation.setStanding(script);
    }
    if (!FakePlatformWorld::openShells(fake, shellFolders.path())) {
        std::fprintf(stderr, "fake_platform: cannot make a folder for the agents' shells\n");
        return 4;
    }
    // The conversing agent's development server on its port 3000, so its web tab has a page
    // to show: a server of this program, listening on that port of the agent's machine, where
    // its shell finds the port taken as by the agent's own server. On this computer's network
    // (where the application's forwarder takes port 3000) it listens on a free port of its
    // own, which the agent's port 3000 is relayed to.
    QHttpServer devServer;
    devServer.route(QStringLiteral("/"), [] {
        return QStringLiteral("<!DOCTYPE html><html><head><title>Sign-in flow preview</title></head>"
                              "<body style=\"font-family:sans-serif;margin:3em\"><h1>Sign-in flow</h1>"
                              "<p>Served from the stand-in agent's port 3000.</p></body></html>");
    });
    const QString conversing = FakePlatformWorld::conversingAgent.toString();
    const std::shared_ptr<const FakeAgentMachine> conversingMachine
        = fake.area<FakePortStreamArea>().machine(conversing);
    const int onMachine
        = conversingMachine && conversingMachine->hasOwnNetwork() ? conversingMachine->listenerOn(3000) : -1;
    auto devListener = std::make_unique<QTcpServer>();
    if (onMachine >= 0 && devListener->setSocketDescriptor(onMachine)) {
        devServer.bind(devListener.release());
    } else {
        if (onMachine >= 0)
            ::close(onMachine);
        if (const quint16 served = devServer.listen(QHostAddress::LocalHost); served != 0)
            fake.area<FakePortStreamArea>().serve(conversing, 3000, served);
    }
    std::printf("%s\n", qPrintable(fake.origin().toString()));
    std::fflush(stdout);
    // The fake records on its own threads; the log follows the record from the main thread.
    QTimer follow;
    qsizetype logged = 0;
    qsizetype spoken = 0;
    // Per live session: the client's messages and the service's replies printed so far.
    QList<std::pair<qsizetype, qsizetype>> dictated;
    if (logRequests) {
        QObject::connect(&follow, &QTimer::timeout, &app, [&fake, &dictation, &logged, &spoken, &dictated] {
            const QList<RecordedRequest> requests = fake.requests();
            for (; logged < requests.size(); ++logged) {
                const RecordedRequest &request = requests.at(logged);
                std::printf("%s %s\n", request.method.constData(), qPrintable(request.path));
                const bool document = request.path.startsWith(QStringLiteral("/v1/platform/profiles/"))
                    || request.path.startsWith(QStringLiteral("/v1/platform/mcps/"))
                    || request.path.startsWith(QStringLiteral("/v1/platform/credentials/"));
                // A skill saved, and a catalog skill added, are printed the same way.
                const bool skill
                    = (request.method == "PUT" && request.path.startsWith(QStringLiteral("/v1/platform/skills/")))
                    || (request.method == "POST" && request.path == QStringLiteral("/v1/platform/catalog/skills/add"));
                if ((request.method == "PUT" && document) || skill) {
                    const QByteArray body = QJsonDocument::fromJson(request.body).toJson(QJsonDocument::Compact);
                    std::printf("BODY %s\n", body.constData());
                }
            }
            const auto &messages = fake.area<FakeConversationArea>().receivedFrom();
            for (; spoken < messages.size(); ++spoken) {
                const auto &[agent, message] = messages.at(spoken);
                std::printf("%s %s\n", qPrintable(message.value(QStringLiteral("type")).toString().toUpper()),
                    qPrintable(FakeConversationArea::path(agent)));
            }
            const QList<FakeDictationArea::Session> sessions = dictation.sessions();
            dictated.resize(sessions.size());
            for (qsizetype index = 0; index < sessions.size(); ++index) {
                const FakeDictationArea::Session &session = sessions.at(index);
                auto &[received, sent] = dictated[index];
                const QList<QJsonObject> messages = session.messages();
                for (; received < messages.size(); ++received) {
                    std::printf("DICTATION %s audio=%lld frames=%lld\n",
                        qPrintable(messages.at(received).value(QStringLiteral("type")).toString().toUpper()),
                        static_cast<long long>(session.audioBytes), static_cast<long long>(session.frameSizes.size()));
                }
                for (; sent < session.replies.size(); ++sent) {
                    const QJsonObject reply = QJsonDocument::fromJson(session.replies.at(sent).toUtf8()).object();
                    std::printf("DICTATION SENT %s\n", qPrintable(reply.value(QStringLiteral("type")).toString()));
                }
            }
            std::fflush(stdout);
        });
        follow.start(20);
    }
    return QCoreApplication::exec();
}
