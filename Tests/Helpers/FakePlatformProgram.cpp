// fake_platform PORT [--log-requests]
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
// platform only requests with an access token its own sign-in issued.
// The running agents' terminals are real shells of this computer, run as the person who
// started the program, each in a folder of its own inside a temporary folder that the program
// makes as it starts and removes as it ends; a folder it cannot make ends it at once with
// status 4. Its dictation service (Fakes/Platform/FakeDictationArea.h) answers the health
// check as ready and each live session with "ready", one final per second of audio and
// "finished".

#include "Fakes/Platform/FakeConversationArea.h"
#include "Fakes/Platform/FakeDictationArea.h"
#include "Fakes/Platform/FakePlatform.h"
#include "Fakes/Platform/FakePlatformWorld.h"
#include "Fakes/Platform/FakePortStreamArea.h"

#include "Support/SignalWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QHttpServer>
#include <QJsonDocument>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace quenby;
using namespace quenby::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    const bool logRequests = argc == 3 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("--log-requests");
    const uint port = argc == 2 || logRequests ? QString::fromLocal8Bit(argv[1]).toUInt(&ok) : 0;
    if (!ok || port > 65535) {
        std::fprintf(stderr, "usage: fake_platform PORT [--log-requests]\n");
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

    FakePlatform fake { quint16(port) };
    if (fake.port() == 0) {
        std::fprintf(stderr, "fake_platform: cannot listen on 127.0.0.1:%u (is the port taken?)\n", port);
        return 3;
    }
    // Its sign-in asks for no password, so without this anyone on this computer could sign in
    // and reach the shells.
    fake.requireOwner(::getuid());
    FakePlatformWorld::seed(fake);
    if (qEnvironmentVariableIsSet("LARKWELL_STAND_IN_ASKING"))
        FakePlatformWorld::seedAsking(fake);
    // The dictation service: its health check and live sessions answer as a ready service.
    fake.area<FakeDictationArea>();
    if (!FakePlatformWorld::openShells(fake, shellFolders.path())) {
        std::fprintf(stderr, "fake_platform: cannot make a folder for the agents' shells\n");
        return 4;
    }
    // The conversing agent's development server on its port 3000, so its web tab has a page
    // to show: a server of this program that the port streams relay to.
    QHttpServer devServer;
    devServer.route(QStringLiteral("/"), [] {
        return QStringLiteral("<!DOCTYPE html><html><head><title>Sign-in flow preview</title></head>"
                              "<body style=\"font-family:sans-serif;margin:3em\"><h1>Sign-in flow</h1>"
                              "<p>Served from the stand-in agent's port 3000.</p></body></html>");
    });
    if (const quint16 served = devServer.listen(QHostAddress::LocalHost); served != 0)
        fake.area<FakePortStreamArea>().serve(FakePlatformWorld::conversingAgent.toString(), 3000, served);
    std::printf("%s\n", qPrintable(fake.origin().toString()));
    std::fflush(stdout);
    // The fake records on its own threads; the log follows the record from the main thread.
    QTimer follow;
    qsizetype logged = 0;
    qsizetype spoken = 0;
    if (logRequests) {
        QObject::connect(&follow, &QTimer::timeout, &app, [&fake, &logged, &spoken] {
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
            std::fflush(stdout);
        });
        follow.start(20);
    }
    return QCoreApplication::exec();
}
