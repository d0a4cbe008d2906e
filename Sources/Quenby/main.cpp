#include "AppMode.h"

#include <QCoreApplication>

#include <cstdio>

using namespace quenby;

namespace {

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

constexpr const char *usage =
    "Larkwell: a desktop home for AI coding agents.\n"
    "\n"
    "Usage:\n"
    "  larkwell                      start the desktop application\n"
    "  larkwell --help               show this text\n"
    "  larkwell --cloud-capability   print the cloud capability and exit\n"
    "  larkwell --larkwell-commands-v2\n"
    "                                print the command-line capability and exit\n";

} // namespace

int main(int argc, char **argv)
{
    const AppMode mode = AppMode::decide(argumentsOf(argc, argv));
    switch (mode.kind) {
    case AppModeKind::CloudCapability:
        std::fputs("cloud-1\n", stdout);
        return 0;
    case AppModeKind::CommandsCapability:
        std::fputs("larkwell-2\n", stdout);
        return 0;
    case AppModeKind::Help:
        std::fputs(usage, stdout);
        return 0;
    case AppModeKind::Application:
        break;
    }
    QCoreApplication app(argc, argv);
    std::fputs("The desktop application is not available in this build yet.\n", stderr);
    return 1;
}
