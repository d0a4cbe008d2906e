/*
 * Checks how notices are read from JSON, singly and as a list, and how their code is turned into
 * words for the user. A notice needs a non-empty string code; its paths and time are optional and
 * left absent when unreadable. The sentence and the wish for confirmation both follow from the
 * code alone in these tests, with a general sentence for codes the vocabulary lacks.
 */
#include "Placement/PlatformNotice.h"

#include "Cloud/CloudWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformNoticeTest, ReadsOneNotice)
{
    struct Case
    {
        QByteArray text;
        std::optional<PlatformNotice> expected;
    };
    const QDateTime at = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    // Unknown members such as "x" are ignored. A path that is a number, a null "to" and a date
    // without a time each leave their field empty while the notice is kept; an empty, mistyped or
    // missing code gives no notice at all.
    const std::vector<Case> cases {
        { R"({"code":"path_skipped","path":"/a","to":"/b","at":"2024-05-01T10:00:00Z","x":1})",
            PlatformNotice { u"path_skipped"_s, u"/a"_s, u"/b"_s, at } },
        { R"({"code":"path_skipped","at":"2024-05-01T10:00:00.000Z"})",
            PlatformNotice { u"path_skipped"_s, std::nullopt, std::nullopt, at } },
        { R"({"code":"c","path":1,"to":null,"at":"2024-05-01"})",
            PlatformNotice { u"c"_s, std::nullopt, std::nullopt, std::nullopt } },
        { R"({"code":"c","at":1714557600})", PlatformNotice { u"c"_s, std::nullopt, std::nullopt, std::nullopt } },
        { R"({"code":""})", std::nullopt },
        { R"({"code":5})", std::nullopt },
        { R"({"path":"/a"})", std::nullopt },
        { R"("c")", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PlatformNotice::fromJSON(JSONValue::fromJSON(c.text)), c.expected);
    }
}

TEST(PlatformNoticeTest, ListKeepsOrderAndSkipsWhatIsNoNotice)
{
    // Of six entries the two with a usable code remain, in the order they came and not sorted by
    // code: "b" stays before "a".
    const QList<PlatformNotice> notices = PlatformNotice::list(
        JSONValue::fromJSON(R"([{"code":"b"},{"code":""},7,null,{"code":"a","path":"/x"},"c"])"));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].code, u"b"_s);
    EXPECT_EQ(notices[1].code, u"a"_s);
    EXPECT_EQ(notices[1].path, u"/x"_s);

    // A single notice outside an array is not taken as a list of one; it gives an empty list, as
    // null and a string do.
    for (const QByteArray &text : { QByteArray(R"({"code":"a"})"), QByteArray("null"), QByteArray(R"("a")") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(PlatformNotice::list(JSONValue::fromJSON(text)).isEmpty());
    }
    EXPECT_TRUE(PlatformNotice::list(std::nullopt).isEmpty());
}

TEST(PlatformNoticeTest, ReadsTheTimeWithOrWithoutFractionalSeconds)
{
    const QDateTime second = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    // The first three texts name the same instant, with zero fractions and an offset making no
    // difference. A fraction that is not zero is kept: .250 adds 250 milliseconds.
    const std::vector<std::pair<QByteArray, std::optional<QDateTime>>> cases {
        { R"({"code":"c","at":"2024-05-01T10:00:00Z"})", second },
        { R"({"code":"c","at":"2024-05-01T10:00:00.000Z"})", second },
        { R"({"code":"c","at":"2024-05-01T12:00:00+02:00"})", second },
        { R"({"code":"c","at":"2024-05-01T10:00:00.250Z"})", second.addMSecs(250) },
        { R"({"code":"c","at":"01/05/2024 10:00"})", std::nullopt },
        { R"({"code":"c","at":""})", std::nullopt },
    };
    for (const auto &[text, at] : cases) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<PlatformNotice> notice = PlatformNotice::fromJSON(JSONValue::fromJSON(text));
        // The two unreadable times still leave a notice, so the time can be compared.
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->at, at);
    }
}

TEST(PlatformNoticeTest, SentenceAndConfirmationFollowTheCode)
{
    struct Case
    {
        QString code;
        QString sentence;
        // True in this table just for the two codes whose sentence tells the user to confirm the
        // folder again.
        bool asksToConfirm;
    };
    const std::vector<Case> cases {
        { u"folder_missing_paused"_s,
            u"This agent's folder was moved or deleted on your computer, so the agent is paused. Put the folder back, "
            u"then "
            u"confirm it again in Larkwell on your computer to let the agent go on."_s,
            true },
        { u"folder_replaced_paused"_s,
            u"Another folder is now where this agent's folder was on your computer, so the agent is paused. Confirm "
            u"the "
            u"folder again in Larkwell on your computer to let the agent go on."_s,
            true },
        // A code of the vocabulary that is not about confirming speaks for itself.
        { u"disk_low"_s,
            u"Your computer is nearly out of space, so its agents are paused. They carry on when there’s room again."_s,
            false },
        { u"folder_moved_somewhere"_s, u"Your computer reported something about this agent's folder."_s, false },
        // Letter case counts: a code the vocabulary does not know exactly falls back.
        { u"Folder_Missing_Paused"_s, u"Your computer reported something about this agent's folder."_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Paths and time are left empty, so the sentence must not depend on them.
        const PlatformNotice notice { c.code, std::nullopt, std::nullopt, std::nullopt };
        EXPECT_EQ(notice.sentence(), c.sentence);
        EXPECT_EQ(notice.asksToConfirm(), c.asksToConfirm);
    }
    // An unknown code gets a sentence of its own about the agent's folder, which must stay
    // distinct from the default one of CloudWords.
    EXPECT_NE(PlatformNotice { u"unknown_code"_s }.sentence(), CloudWords::defaultSentence());
}

} // namespace
