/*
 * Checks which notice about an agent is shown and what can be done about it.
 * PlatformLocation::notice picks one from a list, given the set of times already dismissed, and
 * noticeAction turns a notice, its agent's placement and the known devices into an optional action
 * with words. The helpers build notices with set times, so ordering and dismissal can be tested
 * without a clock.
 */
#include "Placement/NoticeAction.h"

#include "Agentd/PlatformDevice.h"
#include "Placement/PlatformPlacement.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using PlatformLocation::NoticeAction;

namespace {

// Turns a clock such as "10:05" into that time on one fixed day. The trailing Z makes it UTC, so
// the machine's time zone has no effect.
QDateTime noticeTestTime(const QString &clock)
{
    return QDateTime::fromString(u"2024-05-01T"_s + clock + u":00Z"_s, Qt::ISODate);
}

// Only the code and the time matter to these tests, so the two values between them stay empty. No
// time gives a notice that cannot be shown.
PlatformNotice noticeAt(const QString &code, std::optional<QDateTime> at)
{
    return PlatformNotice { code, std::nullopt, std::nullopt, std::move(at) };
}

// Notices are ranked by time, not by list position, and dismissals are recorded as times, not
// codes.
TEST(NoticeActionTest, ShowsTheLatestNoticeNotDismissed)
{
    const PlatformNotice early = noticeAt(u"first"_s, noticeTestTime(u"10:00"_s));
    const PlatformNotice late = noticeAt(u"second"_s, noticeTestTime(u"10:05"_s));
    const PlatformNotice timeless = noticeAt(u"folder_missing_paused"_s, std::nullopt);

    EXPECT_EQ(PlatformLocation::notice({ early, late, timeless }, {}), late);
    EXPECT_EQ(PlatformLocation::notice({ late, early }, {}), late);
    // Dismissing the latest notice brings back the one before it; with both times dismissed
    // nothing remains.
    EXPECT_EQ(PlatformLocation::notice({ early, late }, { *late.at }), early);
    EXPECT_EQ(PlatformLocation::notice({ early, late }, { *late.at, *early.at }), std::nullopt);
    // A notice without a time can never be dismissed, so it is never shown.
    EXPECT_EQ(PlatformLocation::notice({ timeless }, {}), std::nullopt);
    EXPECT_EQ(PlatformLocation::notice({}, {}), std::nullopt);

    // Of several with the latest time, the first in the list.
    const PlatformNotice twin = noticeAt(u"twin"_s, late.at);
    // Both have the time 10:05, so list order breaks the tie: swapping them, as in the next check,
    // swaps the winner.
    EXPECT_EQ(PlatformLocation::notice({ early, late, twin }, {})->code, u"second"_s);
    EXPECT_EQ(PlatformLocation::notice({ twin, early, late }, {})->code, u"twin"_s);

    // The same moment written with an offset is the same notice.
    const QSet<QDateTime> dismissedElsewhere { late.at->toOffsetFromUtc(7200) };
    // 7200 seconds east of UTC turns 10:05 into 12:05 at +02:00. Equality and hashing of QDateTime
    // go by the instant, so the set still finds it.
    EXPECT_EQ(PlatformLocation::notice({ early, late }, dismissedElsewhere), early);
}

// An action needs one of the two paused folder codes and a local placement with a folder. If the
// placement's computer is this one, the folder is confirmed here by its id; otherwise the words
// send the user to the computer it runs on, by name or by a general phrase.
TEST(NoticeActionTest, ConfirmationIsHereOrOnTheComputerTheAgentRunsOn)
{
    const QString here = u"dev-aaaaaaaaaaaa"_s;
    const QString other = u"dev-bbbbbbbbbbbb"_s;
    const QString gone = u"dev-cccccccccccc"_s;
    const PlatformPlacement::FolderRef folder { u"fld-000000000001"_s, false };
    const QList<PlatformDevice> devices {
        PlatformDevice { .id = here, .name = u"Desk"_s },
        PlatformDevice { .id = other, .name = u"Studio box"_s },
    };
    // Takes the placement by value and moves it in, so the table's entries stay untouched.
    const auto agentAt = [](PlatformPlacement placement) {
        return PlatformAgent { .id = u"agt-000000000001"_s, .placement = std::move(placement) };
    };

    struct Case
    {
        const char *name;
        QString code;
        PlatformPlacement placement;
        // No value means this computer cannot be recognised, so even an agent on Desk is sent to
        // "Desk" by name. Two empty ids do not count as a match either.
        std::optional<QString> thisDevice;
        std::optional<NoticeAction> action;
        // Stays empty where no action is expected, and is then not compared.
        QString words;
    };
    const std::vector<Case> cases {
        { "on this computer", u"folder_missing_paused"_s, PlatformPlacement::local(here, folder), here,
            NoticeAction::confirmFolder(folder.id), u"Confirm folder"_s },
        { "replaced on this computer", u"folder_replaced_paused"_s, PlatformPlacement::local(here, folder), here,
            NoticeAction::confirmFolder(folder.id), u"Confirm folder"_s },
        { "on another computer", u"folder_missing_paused"_s, PlatformPlacement::local(other, folder), here,
            NoticeAction::confirmOnMac(u"Studio box"_s), u"Confirm it in Larkwell on Studio box."_s },
        { "this computer's id unknown", u"folder_missing_paused"_s, PlatformPlacement::local(here, folder),
            std::nullopt, NoticeAction::confirmOnMac(u"Desk"_s), u"Confirm it in Larkwell on Desk."_s },
        { "an empty id is no computer", u"folder_missing_paused"_s, PlatformPlacement::local(u""_s, folder), u""_s,
            NoticeAction::confirmOnMac(u"the computer it runs on"_s),
            u"Confirm it in Larkwell on the computer it runs on."_s },
        { "on a computer not listed", u"folder_replaced_paused"_s, PlatformPlacement::local(gone, folder), here,
            NoticeAction::confirmOnMac(u"the computer it runs on"_s),
            u"Confirm it in Larkwell on the computer it runs on."_s },
        { "on a computer without a folder", u"folder_missing_paused"_s, PlatformPlacement::local(here), here,
            std::nullopt, {} },
        { "in the cloud", u"folder_missing_paused"_s, PlatformPlacement::cloud(), here, std::nullopt, {} },
        { "somewhere unknown", u"folder_missing_paused"_s, PlatformPlacement::unknown(u"moon"_s), here, std::nullopt,
            {} },
        { "another code", u"folder_moved"_s, PlatformPlacement::local(here, folder), here, std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NoticeAction> action = PlatformLocation::noticeAction(
            noticeAt(c.code, noticeTestTime(u"10:00"_s)), agentAt(c.placement), devices, c.thisDevice);
        EXPECT_EQ(action, c.action);
        // Guards the access: several cases rightly have no action, and the comparison above has
        // already reported a wrong absence.
        if (action) {
            EXPECT_EQ(action->words(), c.words);
        }
    }
}

} // namespace
