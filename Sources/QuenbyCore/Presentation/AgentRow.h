#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

// One row of the older cloud sessions list: every text is ready to show. Its tone is the
// colour every agents list gives a state, so the platform agents share it.
struct AgentRow
{
    enum class Tone { working, idle, stopped, attention };
    // The row's button; `none` shows no button.
    enum class Action { open, start, none };

    QUuid id;
    QString name;
    // The agent's name, after the session type's name when the session has one.
    QString kind;
    QString place;
    QString state;
    std::optional<QString> stateDetail;
    Tone tone = Tone::idle;
    QString project;
    std::optional<QString> projectDetail;
    QString time;
    QString cost;
    Action action = Action::none;
    // The session runs an older setup of its agent.
    bool behind = false;

    friend bool operator==(const AgentRow &, const AgentRow &) = default;
};

} // namespace quenby
