#include "Board/MultiSend.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(MultiSendTest, ComposerWordsFollowTheNumberOfReceivers)
{
    EXPECT_EQ(MultiSend::button(1), u"Message"_s);
    EXPECT_EQ(MultiSend::button(3), u"Message 3 agents"_s);
    EXPECT_EQ(MultiSend::button(0), u"Message 0 agents"_s);
    EXPECT_EQ(MultiSend::to({ u"Ada"_s }), u"TO ADA"_s);
    EXPECT_EQ(MultiSend::to({ u"Ada"_s, u"Bo"_s, u"Cy"_s }), u"TO 3 AGENTS"_s);
    EXPECT_EQ(MultiSend::to({}), u"TO 0 AGENTS"_s);
    EXPECT_EQ(MultiSend::placeholder(1), u"Say it\u2026"_s);
    EXPECT_EQ(MultiSend::placeholder(2), u"Say it once, to each of them\u2026"_s);
    EXPECT_EQ(MultiSend::send(1), u"Send"_s);
    EXPECT_EQ(MultiSend::send(2), u"Send to both"_s);
    EXPECT_EQ(MultiSend::send(5), u"Send to all 5"_s);
    EXPECT_EQ(MultiSend::send(0), u"Send to all 0"_s);
}

TEST(MultiSendTest, OutcomeSaysWhatHappenedToEachReceiver)
{
    using MultiSend::Skipped;
    struct Case
    {
        QStringList sent;
        QStringList queued;
        QList<std::pair<QString, Skipped>> skipped;
        QString expected;
    };
    const Case cases[] = {
        { {}, {}, {}, u"Nothing to send to."_s },
        { { u"Ada"_s }, {}, {}, u"Sent."_s },
        { { u"Ada"_s, u"Bo"_s }, {}, {}, u"Sent to both."_s },
        { { u"Ada"_s, u"Bo"_s, u"Cy"_s }, {}, {}, u"Sent to all 3."_s },
        { { u"Ada"_s }, {}, { { u"Bo"_s, Skipped::offline } }, u"Sent to 1 of 2. Bo isn't connected."_s },
        { {}, {}, { { u"Bo"_s, Skipped::stopped }, { u"Cy"_s, Skipped::heldByTerminal } },
            u"Not sent. Bo is stopped. Cy is in the terminal."_s },
        { {}, { u"Ada"_s, u"Bo"_s }, { { u"Cy"_s, Skipped::working } },
            u"Queued for Ada, Bo until they finish. Cy is working."_s },
        { { u"Ed"_s }, { u"Ada"_s }, {}, u"Sent. Queued for Ada until it finishes."_s },
        { {}, { u"Ada"_s }, {}, u"Queued for Ada until it finishes."_s },
        { { u"Ed"_s }, { u"Ada"_s }, { { u"Bo"_s, Skipped::working } },
            u"Sent to 1 of 2. Bo is working. Queued for Ada until it finishes."_s },
        { {}, { u"Ada"_s }, { { u"Not sent. Bo"_s, Skipped::stopped } },
            u"Queued for Ada until it finishes. Not sent. Bo is stopped."_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(MultiSend::outcome(c.sent, c.queued, c.skipped), c.expected);
    }
}

} // namespace
