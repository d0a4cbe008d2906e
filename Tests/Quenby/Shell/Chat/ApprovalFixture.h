#pragma once

#include "Conversation/ConversationApproval.h"
#include "Conversation/ConversationOutgoing.h"
#include "Shell/Chat/ConversationStyle.h"
#include "Shell/Models/ConversationSource.h"
#include "Shell/Models/ConversationStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace quenby::test {

using namespace Qt::Literals::StringLiterals;

// A seeded conversation store for one sample agent, never connected, recording what the
// approval views send through it.
struct ApprovalFixture : ::testing::Test
{
    static inline const QString agent = u"agt-0123456789ab"_s;

    std::shared_ptr<ConversationStore> store;
    QList<ConversationOutgoing> sent;

    ~ApprovalFixture() override { ConversationStore::disconnectAll(); }

    static ConversationSource source()
    {
        ConversationSource made;
        made.key = u"agent:"_s + agent;
        made.probeID = agent;
        made.running = [] { return false; };
        made.title = [] { return std::optional<QString>(u"Juniper"_s); };
        made.agentState = [] { return std::optional<PlatformAgentState>(); };
        made.opens = { { u"agent"_s, agent } };
        return made;
    }

    // The usual three answers.
    static QList<ConversationApprovalOption> usualOptions()
    {
        return { { u"once"_s, u"Allow once"_s, u"allow_once"_s }, { u"always"_s, u"Always allow"_s, u"allow_always"_s },
            { u"no"_s, u"Decline"_s, u"reject_once"_s } };
    }

    static ConversationApproval approval(QString id = u"ap-1"_s, std::optional<QString> detail = u"make check"_s,
        QList<ConversationApprovalOption> options = usualOptions())
    {
        return { std::move(id), u"Run make check in the project folder"_s, std::move(detail), std::move(options) };
    }

    // A state line: a turn running and, when given, the approval the agent waits for.
    static QByteArray stateLine(const std::optional<ConversationApproval> &waiting)
    {
        QByteArray state = R"({"turn":"running")";
        if (waiting)
            state += R"(,"approval":)" + waiting->jsonText();
        return R"({"type":"state","state":)" + state + "}}";
    }

    // A seeded store whose sends are recorded (`hooked`), or that fails them as having no link.
    void seed(const QList<QByteArray> &lines, bool hooked = true)
    {
        store = ConversationStore::seeded(source(), lines);
        if (hooked)
            store->setSentHook([this](const ConversationOutgoing &message) { sent.append(message); });
    }

    void waitFor(const ConversationApproval &waiting, bool hooked = true) { seed({ stateLine(waiting) }, hooked); }
};

} // namespace quenby::test
