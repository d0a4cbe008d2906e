/*
 * Builds 300 random event logs and plays each into two models: one takes every event once, in
 * order, the other sits behind a link that drops, repeats and rolls back. Both must end with the
 * same last number and the same items. LogMaker draws the log first and then supplies the choices
 * of FlakyService, so one seed fixes the whole run and a failing seed can be repeated with the
 * same standard library.
 */
#include "Conversation/ConversationModel.h"

#include "Support/TestClock.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

using Event = ConversationEvent;

// Ids come from small pools, so tools and approvals recur and updates hit both known and unknown
// ones.
class LogMaker
{
public:
    explicit LogMaker(std::uint32_t seed)
        : m_random(seed)
    { }

    // Gives 0 to bound - 1. The bound must be at least 1, since the distribution needs a range
    // that is not reversed.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    bool chance(int percent) { return below(100) < percent; }

    QList<ConversationEvent> log(int count)
    {
        QList<ConversationEvent> events;
        qint64 n = 0;
        for (int i = 0; i < count; ++i) {
            // Numbers always rise but may skip: after 7 comes 8, 9 or 10. The model must therefore
            // compare numbers and not count on the next one being last + 1.
            n += chance(25) ? 1 + below(3) : 1;
            events.append(ConversationEvent { n, payload(n) });
        }
        return events;
    }

private:
    // Left out about half the time, so updates change different sets of fields.
    std::optional<QString> maybe(const QString &text)
    {
        return chance(50) ? std::optional<QString>(text) : std::nullopt;
    }
    QString toolId() { return u"t"_s + QString::number(below(5)); }
    QString approvalId() { return u"a"_s + QString::number(below(3)); }

    // Titles stay outside the team tools: a team summary is worked out from the title as it
    // stands, so replaying updates over a later title is not meant to repeat it exactly.
    Event::Payload payload(qint64 n)
    {
        const QString text = u"text "_s + QString::number(n);
        // Every turn carries its own time, so nothing depends on when the test runs.
        const QDateTime at = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(n);
        // Tool calls take three of the sixteen values, so neighbouring calls that form groups turn
        // up often.
        switch (below(16)) {
        case 0:
            return Event::User { text };
        case 1:
            return Event::Delivered { DeliveredTurn::of(text, DeliveredSender {}, std::nullopt) };
        case 2:
            return Event::Message { text };
        case 3:
            return Event::Thought { text };
        case 4:
        case 5:
        case 6:
            return Event::Tool { toolId(), u"shell"_s, u"Run "_s + text, u"running"_s, text, maybe(text) };
        case 7:
            // Braces evaluate their elements from left to right, which keeps the order of the
            // random draws fixed for a seed.
            return Event::ToolUpdate { toolId(), maybe(u"done "_s + text), maybe(u"Edit "_s + text), maybe(text),
                maybe(u"detail "_s + text) };
        case 8: {
            QList<ConversationPlanEntry> entries;
            // Starts at 0, 1 or 2 and counts down to 0, so a plan has one to three entries.
            for (int i = below(3); i >= 0; --i)
                entries.append({ text + QString::number(i), chance(50) ? u"pending"_s : u"completed"_s });
            return Event::Plan { entries };
        }
        case 9: {
            ConversationApproval approval;
            approval.id = approvalId();
            return Event::Approval { approval };
        }
        case 10:
            return Event::Answered { approvalId(), u"option "_s + text };
        case 11:
            return Event::Turn { chance(50), std::nullopt, at };
        case 12:
            // Clears are kept rare, or most logs would end with few items left to compare. Both
            // arms are spelled out as Payload because the two structs have no common type.
            return chance(30) ? Event::Payload { Event::Cleared { chance(50) } }
                              : Event::Payload { Event::Held { u"x"_s } };
        case 13:
            return Event::Notice { chance(50) ? u"continued_in_terminal"_s : u"info"_s, text };
        case 14:
            return Event::NotSignedIn { maybe(u"rt"_s), text };
        default:
            return Event::Unknown { u"kind"_s + QString::number(n) };
        }
    }

    std::mt19937 m_random;
};

// Sets the reported number too; without it the model would not treat a lower number as a rollback.
ConversationLine replayStateLine(qint64 last)
{
    ConversationState state;
    state.last = last;
    state.reportedLast = last;
    return ConversationLine { state };
}

ConversationLine messageDelta(const QString &text)
{
    return ConversationLine { ConversationLine::Delta { u"message"_s, text } };
}

// Plays the service's side: events are published one by one, a connection replays what the
// client has not seen, and the service may drop the link, repeat old events or report a
// lower "last" and send everything after it again.
class FlakyService
{
public:
    // Takes its own log but only refers to the generator and the model, so both must outlive it.
    FlakyService(QList<ConversationEvent> log, LogMaker &random, ConversationModel &model)
        : m_log(std::move(log))
        , m_random(random)
        , m_model(model)
    { }

    void run()
    {
        // Goes on until the whole log is published and the model has reached its newest number,
        // however often the link drops.
        while (m_published < m_log.size() || m_model.last < newestPublished())
            connection();
    }

private:
    // 0 before the first event, which matches where a new model starts.
    qint64 newestPublished() const { return m_published == 0 ? 0 : m_log.at(m_published - 1).n; }

    void send(const ConversationEvent &event)
    {
        // Stray pieces may change the streamed text but must leave no mark on the items.
        if (m_random.chance(30))
            m_model.apply(messageDelta(u"piece"_s));
        m_model.apply(ConversationLine { event }, m_clock);
    }

    // Everything published above `after`, sometimes led by a few events the client holds.
    void replay(qint64 after)
    {
        for (qsizetype i = 0; i < m_published; ++i) {
            const ConversationEvent &event = m_log.at(i);
            // `after` is a copy and stays put while sending raises the model's last. Older events
            // slip in about one time in ten, and the model has to ignore them.
            if (event.n > after || m_random.chance(10))
                send(event);
        }
    }

    void connection()
    {
        m_model.linkOpened();
        // The model cannot be ahead of what was published, so this first state does not roll it
        // back.
        m_model.apply(replayStateLine(newestPublished()));
        // A fresh link takes no pieces before the service has moved past what it reported.
        m_model.apply(messageDelta(u"stale piece"_s));
        EXPECT_FALSE(m_model.streaming);
        replay(m_model.last);

        while (true) {
            const int action = m_random.below(10);
            // While events remain, 0 to 4 publish one, 5 and 6 roll back, 7 sends a piece, and 8
            // and 9 drop the link. Once the log is used up, 0 to 4 roll back as well.
            if (action < 5 && m_published < m_log.size()) {
                ++m_published;
                send(m_log.at(m_published - 1));
            } else if (action < 7 && m_model.last > 0) {
                // Lies between 0 and last - 1, so it is strictly lower and forces a rollback. It
                // may fall in a gap between event numbers, and last must still become exactly this
                // number.
                const qint64 back = m_random.below(static_cast<int>(m_model.last));
                m_model.apply(replayStateLine(back));
                EXPECT_EQ(m_model.last, back);
                replay(back);
            } else if (action < 8) {
                m_model.apply(messageDelta(u"piece"_s));
            } else {
                m_model.connectionEnded();
                EXPECT_FALSE(m_model.streaming);
                return;
            }
        }
    }

    QList<ConversationEvent> m_log;
    LogMaker &m_random;
    ConversationModel &m_model;
    test::TestClock m_clock;
    // How many events from the front of the log are out; replays do not reach beyond them.
    qsizetype m_published = 0;
};

} // namespace

TEST(ConversationReplayTest, DisconnectsReplaysAndRollbacksFoldToTheSameItems)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        LogMaker random(seed);
        // 40 to 79 events. The same generator then carries on into the service's choices.
        const QList<ConversationEvent> log = random.log(40 + random.below(40));

        ConversationModel once;
        test::TestClock clock;
        for (const ConversationEvent &event : log)
            once.apply(ConversationLine { event }, clock);

        ConversationModel flaky;
        FlakyService(log, random, flaky).run();

        // Stops at the first seed that fails, and the trace above names it.
        ASSERT_EQ(flaky.last, once.last);
        ASSERT_EQ(flaky.items, once.items);
    }
}
