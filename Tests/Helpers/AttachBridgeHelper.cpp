// attach_bridge_helper ORIGIN AGENT [--no-hold] [--force] [--shell] [--session NAME]
//
// The attach command alone on the terminal it was started on, against the platform at ORIGIN
// with the token "tok": what `larkwell attach AGENT` does once it is signed in. A question is
// asked on the terminal and answered by a line ("y" or "yes" is yes). Exits with the
// command's code, or prints the failure and exits 12.

#include "Cloud/CloudHTTPClient.h"
#include "CommandLine/PlatformTerminalCommand.h"
#include "Support/Failure.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <exception>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

bool askOnTheTerminal(const QString &question)
{
    const QByteArray prompt = (question + u" [y/N] "_s).toUtf8();
    [[maybe_unused]] const ssize_t shown = ::write(STDOUT_FILENO, prompt.constData(), size_t(prompt.size()));
    QByteArray line;
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n')
        line.append(byte);
    const QByteArray answer = line.trimmed().toLower();
    return answer == "y" || answer == "yes";
}

QCoro::Task<void> attach(QStringList words, int *code)
{
    const CloudHTTPClient client(QUrl(words.at(1)), []() -> QCoro::Task<QString> { co_return u"tok"_s; });
    AttachRequest request;
    request.agent = words.at(2);
    request.hold = !words.contains(u"--no-hold"_s) && !words.contains(u"--shell"_s);
    request.force = words.contains(u"--force"_s);
    request.shell = words.contains(u"--shell"_s);
    if (const qsizetype at = words.indexOf(u"--session"_s); at >= 0 && at + 1 < words.size())
        request.session = words.at(at + 1);
    TerminalIO io;
    io.ask = askOnTheTerminal;
    try {
        *code = co_await PlatformTerminalCommand::run(client, request, io);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Failed: %s\n", qPrintable(Failure::sentenceOf(error)));
        *code = 12;
    }
    QCoreApplication::exit(*code);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList words = app.arguments();
    if (words.size() < 3) {
        std::fprintf(stderr, "usage: attach_bridge_helper ORIGIN AGENT [options]\n");
        return 2;
    }
    int code = 12;
    QTimer::singleShot(0, &app, [&] { attach(words, &code); });
    app.exec();
    return code;
}
