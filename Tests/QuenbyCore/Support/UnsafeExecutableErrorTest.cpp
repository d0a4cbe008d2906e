/*
 * Builds the error from an executable and a refusal, one table row per case, and checks its fixed
 * code, its exact sentence for the user and the reason in its log line.
 */
#include "Support/UnsafeExecutableError.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(UnsafeExecutableErrorTest, SaysWhichProgramAndWhyInOneSentence)
{
    struct Case
    {
        QString executable;
        ExecutableTrust::Refusal refusal;
        QString sentence;
    };
    // A refusal holds a reason, which picks the wording, then the path at fault. With
    // program_owned_by_another_user that path is the executable itself, so the sentence says "it";
    // with program_missing it is /opt/l, which is named. The rows with %2 in a path catch filling
    // in one argument after the other: the %2 brought in by /opt/%2/agentd would then be replaced
    // too.
    const QList<Case> cases {
        { u"/tmp/x/larkwell"_s, { u"folder_writable_by_group_or_others"_s, u"/tmp"_s },
            u"Larkwell won’t start /tmp/x/larkwell at login, because other users can change /tmp."_s },
        { u"/home/bob/larkwell"_s, { u"folder_owned_by_another_user"_s, u"/home/bob"_s },
            u"Larkwell won’t start /home/bob/larkwell at login, because another user could replace it through "
            u"/home/bob."_s },
        { u"/opt/l/agentd"_s, { u"program_owned_by_another_user"_s, u"/opt/l/agentd"_s },
            u"Larkwell won’t start /opt/l/agentd at login, because another user owns it."_s },
        { u"/opt/l/agentd"_s, { u"program_missing"_s, u"/opt/l"_s },
            u"Larkwell can’t start /opt/l/agentd at login, because /opt/l isn’t there."_s },
        // A place holder inside a path is text like any other.
        { u"/opt/%2 %1/agentd"_s, { u"link_owned_by_another_user"_s, u"/opt/%2 %1"_s },
            u"Larkwell won’t start /opt/%2 %1/agentd at login, because another user owns the link /opt/%2 %1."_s },
        { u"/opt/%2/agentd"_s, { u"program_writable_by_group_or_others"_s, u"/opt/%2/agentd"_s },
            u"Larkwell won’t start /opt/%2/agentd at login, because other users can change it."_s },
        { u"larkwell"_s, { u"path_not_absolute"_s, u"larkwell"_s },
            u"Larkwell can’t start larkwell at login from where it is."_s },
    };
    for (const Case &c : cases) {
        // Names the row in a failure, since the rows share the same checks.
        SCOPED_TRACE(c.refusal.reason.toStdString());
        const UnsafeExecutableError error(c.executable, c.refusal);
        EXPECT_EQ(error.code(), u"unsafe_executable"_s);
        EXPECT_EQ(error.userText(), c.sentence);
        EXPECT_TRUE(error.logLine().contains(c.refusal.reason));
    }
}
