#include "Files/FilesWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(FilesWordsTest, EveryVersionReasonHasItsLabel)
{
    const std::pair<QString, QString> labels[] = {
        { u"turn-ended"_s, u"After a turn"_s },
        { u"waiting"_s, u"Waiting for you"_s },
        { u"periodic"_s, u"Checkpoint"_s },
        { u"idle"_s, u"When idle"_s },
        { u"manual"_s, u"Before a merge"_s },
        { u"merge"_s, u"After a merge"_s },
        { u"resolve"_s, u"After resolving conflicts"_s },
        { u"archive"_s, u"When archived"_s },
        { u"github"_s, u"From GitHub"_s },
        { u"move"_s, u"Before the move"_s },
        { u"end"_s, u"When it ended"_s },
        { QString(), u"Saved"_s },
        { u"Move"_s, u"Saved"_s },
        { u"snapshot"_s, u"Saved"_s },
    };
    for (const auto &[reason, label] : labels) {
        SCOPED_TRACE(reason.toStdString());
        EXPECT_EQ(FilesWords::version(reason), label);
    }
}

} // namespace
