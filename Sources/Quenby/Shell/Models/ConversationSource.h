#pragma once

#include "Conversation/ConversationClient.h"
#include "Conversation/ConversationTransport.h"
#include "Platform/PlatformAgentState.h"

#include <QMap>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class AppActivity;
class ApprovalAlertsStore;
class Clock;
class Notifier;

// What ties a conversation store to one agent: the registry key, how to open the agent's
// conversation stream, the agent's platform facts as the store needs them, and the services
// of the application around it. A plain value; every function runs on the main thread.
struct ConversationSource
{
    // What a store needs of the application: the same for every store of one platform model.
    struct Services
    {
        // Null means the system clock.
        std::shared_ptr<Clock> clock;
        // Whether the application is in front; none counts as in the background.
        std::shared_ptr<AppActivity> activity;
        // The desktop's notifications; none shows nothing.
        std::shared_ptr<Notifier> notifier;
        // The application's desktop-file id; without one no approval is ever announced.
        std::optional<QString> appIdentity;
        // The record of announced approvals shared with the platform model's approval watch;
        // none announces nothing.
        std::shared_ptr<ApprovalAlertsStore> alerts;
        // Makes the one timer of the paced draw; empty means a single-shot event-loop timer.
        std::function<std::unique_ptr<ActionTimer>()> timer;
        // The wait between two connection attempts; empty means the client's own pause.
        ConversationClient::Pause pause;
    };

    using Connect = ConversationClient::Connect;

    // "agent:" followed by the agent id.
    QString key;
    // The agent id; views build probe and accessibility identifiers from it ("allow:" + id).
    QString probeID;
    // Opens a new transport to the agent's conversation stream; may fail.
    Connect connect;
    // Whether the agent is in a state where a conversation link makes sense.
    std::function<bool()> running;
    // Asks the platform to start the agent; answers a failure sentence or nothing.
    std::function<QCoro::Task<std::optional<QString>>()> start;
    // The agent's display name.
    std::function<std::optional<QString>()> title;
    // What a click on a notification about this agent needs: {"agent": agent id}.
    QMap<QString, QString> opens;
    // The agent's current platform state; none when it is not listed.
    std::function<std::optional<PlatformAgentState>()> agentState;
    // The person's answer to the approval with this id has been taken by the agent's
    // conversation; empty does nothing.
    std::function<void(const QString &approval)> answered;
    Services services;
};

} // namespace quenby
