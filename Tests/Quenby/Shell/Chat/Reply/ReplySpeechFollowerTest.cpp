/*
 * Publishes boxes and texts through a fake dictation owner and compares the follower's callbacks,
 * written as words into one list, so that the order between box and text reports is checked too.
 */
#include "Shell/Chat/Reply/ReplySpeechFollower.h"

#include "Fakes/Dictation/FakeChatDictation.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(ReplySpeechFollowerTest, ReportsOnlyChangesInTheOrderTheOwnerPublishesThem)
{
    test::FakeChatDictation dictation;
    const QUuid mine = QUuid::createUuid();
    dictation.publishText(u"from before"_s);
    dictation.publishBox(QUuid::createUuid());

    QStringList seen;
    ReplySpeechFollower follower({ .dictation = &dictation,
        .box =
            [&seen, mine](std::optional<QUuid> box) {
                seen.append(!box ? u"box none"_s : *box == mine ? u"box mine"_s : u"box other"_s);
            },
        .heard = [&seen](const QString &text) { seen.append(u"heard "_s + text); } });
    // What the owner held when the follower came is not reported.
    EXPECT_TRUE(seen.isEmpty());

    // A change, because the owner still held the other box published before the follower came.
    dictation.publishBox(std::nullopt);
    // Adds two entries: the text falls back from "from before" to empty, reported as "heard ", and
    // only then the box becomes mine.
    dictation.begin(mine);
    dictation.publishText(u"hello"_s);
    dictation.publishText(u"hello"_s);
    dictation.publishText(u"hello there"_s);
    dictation.publishBox(std::nullopt);
    EXPECT_EQ(seen,
        (QStringList {
            u"box none"_s, u"heard "_s, u"box mine"_s, u"heard hello"_s, u"heard hello there"_s, u"box none"_s }));

    // Without an owner nothing is followed.
    follower.setProps({});
    // Would be a change from no box to mine, so a follower still listening would add a seventh
    // entry.
    dictation.publishBox(mine);
    EXPECT_EQ(seen.size(), 6);
}

} // namespace
} // namespace quenby
