#pragma once

#include "Platform/PlatformAgent.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace quenby {

class BoardsModel;
class PlatformModel;

// The agent page header's operations that go to the platform, each one task per use that
// answers the sentence the page shows (none on success). They hold the model weakly: a model
// gone meanwhile answers none and nothing more happens.
namespace AgentPageCommands {

// Starts the agent (the start button); the failure goes into the page's `failure`.
[[nodiscard]] QCoro::Task<std::optional<QString>> start(QPointer<PlatformModel> model, QString id);

// Restarts the agent without asking (the menu item when no question is due, the question's
// confirm button otherwise; AgentRestart::confirm says which). A restart now or after the
// turn answers none: the model keeps that outcome for the settings notices. A failed one
// answers its sentence, for the page's `failure`.
[[nodiscard]] QCoro::Task<std::optional<QString>> restartNow(QPointer<PlatformModel> model, QString id);

// Turns the ready copy at the other place on or off (kept on `device`); the answer replaces
// the page's `presyncFailure`, so a success clears an earlier failure.
[[nodiscard]] QCoro::Task<std::optional<QString>> setPresync(
    QPointer<PlatformModel> model, PlatformAgent agent, bool on, std::optional<QString> device);

// Puts the agent on the board through the window's boards model. A failure's sentence goes
// into the page's `failure`; a success leaves `failure` as it was.
[[nodiscard]] QCoro::Task<std::optional<QString>> setBoard(QPointer<BoardsModel> boards, QString agent, QString board);

} // namespace AgentPageCommands
} // namespace quenby
