#include "Desktop/LinkOpener.h"

#include "Support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(LinkOpenerTest, HandsOnWebAndMailLinksOnly)
{
    const auto recorder = std::make_shared<test::RecordingUrlOpener>();
    const LinkOpener opener(recorder);

    EXPECT_TRUE(opener.open(QUrl(u"https://larkwell.example/a"_s)));
    EXPECT_TRUE(opener.open(QUrl(u"mailto:help@larkwell.example?subject=Hi&attachment=/home/me/.ssh/id_ed25519"_s)));
    EXPECT_FALSE(opener.open(QUrl(u"file:///home/me/.ssh/id_ed25519"_s)));
    EXPECT_FALSE(opener.open(QUrl(u"javascript:alert(1)"_s)));
    EXPECT_FALSE(opener.open(QUrl(u"larkwell.example"_s)));

    EXPECT_EQ(recorder->opened(),
        (QList<QUrl> { QUrl(u"https://larkwell.example/a"_s), QUrl(u"mailto:help@larkwell.example?subject=Hi"_s) }));
}

TEST(LinkOpenerTest, ReportsWhatTheDesktopAnswered)
{
    const auto recorder = std::make_shared<test::RecordingUrlOpener>();
    recorder->answer = false;
    EXPECT_FALSE(LinkOpener(recorder).open(QUrl(u"https://larkwell.example/"_s)));
    EXPECT_FALSE(LinkOpener(nullptr).open(QUrl(u"https://larkwell.example/"_s)));
}

} // namespace
} // namespace quenby
