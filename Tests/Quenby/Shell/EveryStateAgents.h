#pragma once

#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// One agent in every state, for the views that count agents by state: two computers, Studio
// answering and Attic not, and the agents that a group's edge cases are made of (asleep with a
// question open, asking on the computer that stopped answering, idle with a move). Each view's
// test reads the numbers it draws and the names it lists against the lists below, which are
// what a person reads on the agents' own cards.
struct EveryStateAgents
{
    static inline const QString studio = u"dev-00000000c0d1"_s;
    static inline const QString attic = u"dev-00000000c0d2"_s;

    static QList<PlatformDevice> devices()
    {
        return {
            PlatformDevice { .id = studio, .name = u"Studio"_s, .online = true },
            PlatformDevice { .id = attic, .name = u"Attic"_s, .online = false },
        };
    }

    // All of them made from `profile`.
    static QList<PlatformAgent> agents(const QString &profile = u"builder"_s)
    {
        using S = PlatformAgentState;
        int made = 0;
        const auto agent = [&](const QString &name, PlatformAgentState state) {
            ++made;
            PlatformAgent record;
            record.id = u"agt-00000000c%1"_s.arg(made, 3, 10, QChar(u'0'));
            record.name = name;
            record.state = std::move(state);
            record.profileID = profile;
            return record;
        };
        const auto waits = [](PlatformAgent record) {
            record.waiting = PlatformWaiting { u"apr-"_s + record.id, u"Publish the notes?"_s };
            return record;
        };
        const auto on = [](PlatformAgent record, const QString &device) {
            record.placement = PlatformPlacement::local(device);
            return record;
        };
        PlatformAgent moving = agent(u"Idle moving"_s, S::idle);
        moving.move = PlatformAgentMove { .id = u"mov-00000000c001"_s, .to = PlatformPlacement::cloud() };
        return {
            agent(u"Asking"_s, S::waitingUser),
            waits(agent(u"Asleep asking"_s, S::suspended)),
            agent(u"Failed"_s, S::failed),
            agent(u"Running"_s, S::running),
            agent(u"Starting"_s, S::starting),
            on(agent(u"Idle"_s, S::idle), studio),
            agent(u"Waiting on another"_s, S::waitingAgent),
            agent(u"Asleep"_s, S::suspended),
            agent(u"Archived"_s, S::archived),
            moving,
            on(agent(u"Away running"_s, S::running), attic),
            on(agent(u"Away asking"_s, S::waitingUser), attic),
            agent(u"Created"_s, S::created),
            agent(u"Ended"_s, S::terminated),
        };
    }

    static inline const QStringList needsYou { u"Asking"_s, u"Asleep asking"_s, u"Away asking"_s };
    static inline const QStringList running { u"Running"_s, u"Starting"_s, u"Idle"_s, u"Waiting on another"_s };
    static inline const QStringList moving { u"Idle moving"_s };
    static inline const QStringList paused { u"Asleep asking"_s, u"Asleep"_s, u"Archived"_s, u"Away running"_s,
        u"Away asking"_s };
    static constexpr int live = 13;

    static QStringList sorted(QStringList names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace quenby::test
