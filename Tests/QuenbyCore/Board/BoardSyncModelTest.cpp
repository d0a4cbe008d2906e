/*
 * Runs a seeded random simulation of two BoardSync instances that share one versioned board, and
 * checks them after each step. ModelWorld owns the clock, the platform and both devices; a step
 * lets one device edit, push, get an answer, start a read or receive one. Each device records its
 * own latest edits apart from its sync, and the checks compare the two. After the random part,
 * settle() runs the exchange without failures, and only then are both devices compared with the
 * platform's layout.
 */
#include "Board/BoardSync.h"

#include "Board/PlatformBoard.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// Two devices edit one board through their own BoardSync against an in-memory platform that
// refuses saves based on an old version. Random interleavings of edits, pushes, answers and
// reads (some delivered late and out of order) must never lose an edit, never put two saves
// of one device out at once, and must settle on one layout holding every device's last edit.

namespace quenby {

namespace {

constexpr int modelSharedCards = 4;

// The owner goes into data1, where edit() and checkNothingLost() read it back: 0 for a shared
// card, otherwise the tag of the device that added it.
QUuid modelCardId(int owner, int n)
{
    return QUuid(uint(owner), 0, ushort(n), 0, 0, 0, 0, 0, 0, 0, 0);
}

struct ModelPlatform
{
    qint64 version = 1;
    BoardLayout layout;

    [[nodiscard]] PlatformBoard board() const
    {
        return PlatformBoard(u"brd-0000000000b2"_s, u"Shared"_s, 0, layout, version);
    }
};

// A read keeps the board as it was when sent, so by delivery it may be older than what the device
// already has. The sending time goes with it to received().
struct ModelRead
{
    PlatformBoard board;
    QDateTime sentAt;
};

struct ModelDevice
{
    int tag = 0;
    // A placeholder so that the array of devices can be default-constructed; ModelWorld's
    // constructor replaces it with the platform's board.
    BoardSync sync { PlatformBoard() };
    // The save waiting for an answer. It must be set exactly while sync reports one in flight,
    // which checkNothingLost() compares.
    std::optional<BoardSync::Push> out;
    std::vector<ModelRead> reads;
    // Only ever goes up, so the id of a removed card is not used again.
    int added = 0;
    // This device's latest edit of each card it touched: the card, or nothing when removed.
    QHash<QUuid, std::optional<BoardCard>> latest;
};

// All choices come from one generator, so a seed replays the same run with the same standard
// library.
class ModelWorld
{
public:
    explicit ModelWorld(unsigned seed)
        : m_random(seed)
    {
        // The shared cards must be in place before the devices are built, so that both start from
        // the same layout and version.
        for (int n = 0; n < modelSharedCards; ++n)
            m_platform.layout.cards.append(modelCard(modelCardId(0, n), n * 20));
        for (int d = 0; d < 2; ++d)
            m_devices[d] = ModelDevice { .tag = d + 1, .sync = BoardSync(m_platform.board()) };
    }

    void step()
    {
        // Advancing first gives each step its own second. Edits use that number as a coordinate,
        // so a lost move shows up as a different frame.
        ++m_seconds;
        ModelDevice &device = m_devices[pick(2)];
        switch (pick(10)) {
        case 0: case 1: case 2: edit(device); break;
        case 3: case 4: push(device); break;
        case 5: case 6: answer(device, true); break;
        case 7: device.reads.push_back({ m_platform.board(), now() }); break;
        default: deliverRead(device); break;
        }
        checkNothingLost();
    }

    // Stops editing and failing; answers, pushes and reads until both devices are clean and
    // hold the platform's layout.
    void settle()
    {
        // The limits on rounds and tries let a sync that never settles end in a failed check
        // instead of a hang.
        for (int round = 0; round < 20; ++round) {
            for (ModelDevice &device : m_devices) {
                while (!device.reads.empty())
                    deliverRead(device);
                // One try may not be enough: a conflict can leave a new push waiting, and that
                // needs an answer of its own.
                for (int tries = 0; tries < 10 && (device.out || device.sync.pending()); ++tries) {
                    ++m_seconds;
                    push(device);
                    answer(device, false);
                }
            }
            // The device served first hasn't seen what the second saved after it, so both get a
            // fresh read.
            for (ModelDevice &device : m_devices) {
                ++m_seconds;
                device.sync.received(m_platform.board(), now());
            }
            if (settled())
                return;
        }
    }

    [[nodiscard]] bool settled() const
    {
        for (const ModelDevice &device : m_devices) {
            if (device.sync.pending() || device.sync.inFlight() || device.sync.layout() != m_platform.layout)
                return false;
        }
        return true;
    }

    void checkSettledLayout() const
    {
        for (const ModelDevice &device : m_devices)
            EXPECT_EQ(device.sync.layout(), m_platform.layout) << "device " << device.tag;
        for (const ModelDevice &device : m_devices) {
            for (auto it = device.latest.cbegin(); it != device.latest.cend(); ++it) {
                // A card edited by both devices has no fixed winner, so only cards with a single
                // editor can be checked against that device's record.
                if (m_editors.value(it.key()).size() == 1)
                    expectHolds(m_platform.layout, it.key(), it.value(), device.tag);
            }
        }
    }

    [[nodiscard]] int saves() const { return m_saves; }

private:
    static BoardCard modelCard(QUuid id, double x)
    {
        return BoardCard { .id = id, .kind = u"agent"_s, .agent = u"agt-shared"_s, .frame = { x, 0, 400, 188 }, .extra = {} };
    }

    [[nodiscard]] QDateTime now() const
    {
        return QDateTime(QDate(2026, 4, 1), QTime(8, 0), Qt::UTC).addSecs(m_seconds);
    }

    // Gives 0 to below - 1. below must be at least 1, so callers check for an empty list first.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }

    void edit(ModelDevice &device)
    {
        BoardLayout next = device.sync.layout();
        QList<int> ownAt;
        QList<int> sharedAt;
        // Cards added by the other device go into neither list. They are left as they are, so an
        // added card has only its owner as editor.
        for (int i = 0; i < next.cards.size(); ++i) {
            const uint owner = next.cards[i].id.data1;
            if (owner == uint(device.tag))
                ownAt.append(i);
            else if (owner == 0)
                sharedAt.append(i);
        }
        // 0 adds a card, 1 and 2 move an own card, 3 removes one, 4 moves a shared card and 5
        // removes one. Without own cards, each kind adds.
        const int kind = pick(6);
        QUuid id;
        // Stays empty for a removal, which is how the removal is recorded in latest.
        std::optional<BoardCard> result;
        if (kind == 0 || ownAt.isEmpty()) {
            id = modelCardId(device.tag, ++device.added);
            result = modelCard(id, m_seconds);
            next.cards.append(*result);
        } else if (kind <= 2) {
            const int at = ownAt[pick(int(ownAt.size()))];
            next.cards[at].frame.x = double(m_seconds);
            id = next.cards[at].id;
            result = next.cards[at];
        } else if (kind == 3) {
            const int at = ownAt[pick(int(ownAt.size()))];
            id = next.cards[at].id;
            next.cards.removeAt(at);
        } else if (!sharedAt.isEmpty()) {
            const int at = sharedAt[pick(int(sharedAt.size()))];
            id = next.cards[at].id;
            if (kind == 4) {
                next.cards[at].frame.y = double(m_seconds);
                result = next.cards[at];
            } else {
                next.cards.removeAt(at);
            }
        } else {
            return;
        }
        device.sync.edit(next);
        device.latest.insert(id, result);
        m_editors[id].insert(device.tag);
        // Must hold even when the edit undoes an unsent one, such as removing a card added a step
        // earlier.
        EXPECT_TRUE(device.sync.pending());
    }

    void push(ModelDevice &device)
    {
        // Asked even while a save is out, because the refusal itself is under test.
        std::optional<BoardSync::Push> push = device.sync.push(now());
        if (device.out) {
            EXPECT_FALSE(push) << "a second save went out while one was unanswered";
            return;
        }
        device.out = std::move(push);
    }

    // The platform takes the save only when it was based on its current version.
    void answer(ModelDevice &device, bool mayFail)
    {
        if (!device.out)
            return;
        // Clears the slot before answering, since a conflict may fill it again below.
        const BoardSync::Push sent = *std::exchange(device.out, std::nullopt);
        const int fate = mayFail ? pick(6) : 0;
        // Worked out before the version goes up, as the branches below still need it. With both at
        // 3, the save is taken and the platform moves to 4; the other device's save based on 3
        // then meets a conflict.
        const bool current = sent.version == m_platform.version;
        if (current && fate != 4) {
            ++m_platform.version;
            m_platform.layout = sent.layout;
            ++m_saves;
        }
        if (fate == 4 || fate == 5) {
            // 4: refused before it was applied; 5: applied, but the answer was lost.
            device.sync.failed();
        } else if (current) {
            device.sync.saved(m_platform.board());
        } else if (device.sync.conflict(m_platform.board(), [](BoardLayout merged) { return merged; })) {
            device.out = device.sync.push(now());
            EXPECT_TRUE(device.out) << "the first conflict after an edit asks for a push at once";
        }
    }

    void deliverRead(ModelDevice &device)
    {
        if (device.reads.empty())
            return;
        // A random pick, not the oldest: a read of version 5 can arrive before one of version 3.
        const auto at = device.reads.begin() + pick(int(device.reads.size()));
        // Copied first, because erasing invalidates the iterator.
        const ModelRead read = *at;
        device.reads.erase(at);
        device.sync.received(read.board, read.sentAt);
    }

    static void expectHolds(const BoardLayout &layout, QUuid id, const std::optional<BoardCard> &card, int tag)
    {
        const auto found = std::find_if(
            layout.cards.cbegin(), layout.cards.cend(), [&](const BoardCard &c) { return c.id == id; });
        if (card) {
            // Returns from this function on failure, so the end iterator is not dereferenced on
            // the next line.
            ASSERT_NE(found, layout.cards.cend()) << "device " << tag << " lost a card it placed";
            EXPECT_EQ(found->frame, card->frame) << "device " << tag << " lost a move";
        } else {
            EXPECT_EQ(found, layout.cards.cend()) << "device " << tag << " lost a removal";
        }
    }

    void checkNothingLost() const
    {
        for (const ModelDevice &device : m_devices) {
            EXPECT_EQ(device.out.has_value(), device.sync.inFlight());
            for (auto it = device.latest.cbegin(); it != device.latest.cend(); ++it) {
                // Checks own cards only; a shared one may rightly have been changed by the other
                // device.
                if (it.key().data1 == uint(device.tag))
                    expectHolds(device.sync.layout(), it.key(), it.value(), device.tag);
            }
        }
    }

    std::mt19937 m_random;
    qint64 m_seconds = 0;
    ModelPlatform m_platform;
    std::array<ModelDevice, 2> m_devices;
    QHash<QUuid, QSet<int>> m_editors;
    // Counts saves the platform took, including those whose answer was lost.
    int m_saves = 0;
};

} // namespace

TEST(BoardSyncModelTest, RandomInterleavingsLoseNothingAndSettleTogether)
{
    int totalSaves = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        ModelWorld world(seed);
        for (int i = 0; i < 250; ++i)
            world.step();
        world.settle();
        EXPECT_TRUE(world.settled());
        world.checkSettledLayout();
        totalSaves += world.saves();
        // Stops at the first failing seed, which the trace names, so later seeds don't bury it.
        if (::testing::Test::HasFailure())
            break;
    }
    // The runs must have exercised the platform, not only local edits.
    EXPECT_GT(totalSaves, 300);
}

} // namespace quenby
