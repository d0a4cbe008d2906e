#pragma once

#include <QObject>

namespace quenby {

// The one render seed that is a channel rather than a starting value: a render or a check asks
// every agent page on show to put its side panel full size (true) or back beside the chat
// (false), as its header's button would. Silent in a normal run. Main thread only.
class AgentsPanelFullAsked final : public QObject
{
    Q_OBJECT

public:
    // The process's channel.
    [[nodiscard]] static AgentsPanelFullAsked &channel();

    void ask(bool full) { Q_EMIT asked(full); }

Q_SIGNALS:
    void asked(bool full);

private:
    AgentsPanelFullAsked() = default;
};

} // namespace quenby
