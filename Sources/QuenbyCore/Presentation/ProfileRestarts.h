#pragma once

#include "Presentation/AgentRestartOutcome.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quenby {

struct PlatformDocument;
class RestartAsks;
struct PlatformAgent;

// For the profile being edited: which agents use it, directly or through the profiles theirs
// extends; which of them follow a saved change and may be restarted; and what came of each
// restart asked from the profiles page. The profiles model empties it whenever the profile is
// edited and after each save.
//
// The static functions take the agents and profile documents the platform model holds and
// give their lists in the order of `agents`.
struct ProfileRestarts
{
    struct Result
    {
        QString id;
        // The agent's name when its answer was recorded.
        QString name;
        AgentRestartOutcome outcome;

        friend bool operator==(const Result &, const Result &) = default;
    };

    // In the order the agents were first recorded; one per agent.
    QList<Result> results;

    // Replaces the agent's earlier answer in place (with its name as it is now), or adds one.
    void record(const PlatformAgent &agent, const AgentRestartOutcome &outcome);
    // The agents still to restart: those without an answer yet and those whose ask failed.
    [[nodiscard]] QList<PlatformAgent> remaining(const QList<PlatformAgent> &agents) const;
    // At least one agent restarts now or after its turn.
    [[nodiscard]] bool anyRestarting() const;
    // One line per answer: "Name: restarts now", "Name: restarts after its turn" or
    // "Name: " and the failure's text.
    [[nodiscard]] QStringList lines() const;

    // The agents the page offers to restart after a save of `profile`: its followers that may
    // be restarted, have not restarted from here yet, and have no restart under way from
    // elsewhere.
    [[nodiscard]] QList<PlatformAgent> restartable(const QString &profile, const QList<PlatformAgent> &agents,
        const QList<PlatformDocument> &documents, const RestartAsks &asks) const;

    // The agent's profile id and the ids of the profiles that one extends. A profile missing
    // from `documents` still counts as the agent's own; a document without a text "id"
    // counts as the empty id.
    [[nodiscard]] static QSet<QString> chain(const PlatformAgent &agent, const QList<PlatformDocument> &documents);
    // The agents that have not ended and have `profile` in their chain.
    [[nodiscard]] static QList<PlatformAgent> users(
        const QString &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &documents);
    // How many agents use `profile` (`using` is a keyword here).
    [[nodiscard]] static qsizetype usingCount(
        const QString &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &documents);
    // The users that would pick up changed settings at a restart.
    [[nodiscard]] static QList<PlatformAgent> followers(
        const QString &profile, const QList<PlatformAgent> &agents, const QList<PlatformDocument> &documents);
    // The agents whose settings notice allows a restart.
    [[nodiscard]] static QList<PlatformAgent> offered(const QList<PlatformAgent> &agents);

    friend bool operator==(const ProfileRestarts &, const ProfileRestarts &) = default;
};

} // namespace quenby
