#include "CommandLine/PlatformTerminalCommand.h"

#include "Cloud/CloudHTTPClient.h"
#include "Platform/AgentEndpoints.h"
#include "Platform/PlatformTerminalMessage.h"
#include "Support/Clock.h"
#include "Support/TextRules.h"

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::PlatformTerminalCommand {

namespace {

void writeAllTo(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 1)
            return;
        done += count;
    }
}

} // namespace

Services Services::real()
{
    Services services;
    services.sleep = pauseFor;
    services.clock = Clock::system();
    return services;
}

QCoro::Task<int> run(
    CloudHTTPClient client, AttachRequest request, TerminalIO io, std::stop_token stop, Services services)
{
    Q_UNUSED(stop);
    Q_UNUSED(services);
    const AgentEndpoints::AgentList listing = co_await AgentEndpoints::platformAgentList(client);
    const auto picked = PlatformTerminalMessage::agent(request.agent, listing.agents);
    if (const auto *usage = std::get_if<CloudCLIUsageError>(&picked)) {
        writeAllTo(io.error, (TextRules::replacingControls(usage->message()) + u'\n').toUtf8());
        co_return exitNoSuchAgent;
    }
    // The bridge itself follows.
    co_return exitKeepsDropping;
}

} // namespace quenby::PlatformTerminalCommand
