/*
 * Counts the entries of the shared parse cache to show that asking again for the same text adds
 * none, while another text does.
 */
#include "Shell/Chat/Markdown/ChatMarkdownCache.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(ChatMarkdownCacheTest, AFinishedTextIsParsedOnce)
{
    // The cache is static, so entries from tests run earlier must go first.
    ChatMarkdownCache::reset();
    const QString reply = u"# Done\n\nThe **tests** pass."_s;
    const QList<ChatMarkdown::Block> first = ChatMarkdownCache::blocks(reply);
    EXPECT_EQ(first, ChatMarkdown::blocks(reply));
    EXPECT_EQ(ChatMarkdownCache::parsed().count(), 1);
    EXPECT_EQ(ChatMarkdownCache::blocks(reply), first);
    EXPECT_EQ(ChatMarkdownCache::parsed().count(), 1);
    (void)ChatMarkdownCache::blocks(u"another"_s);
    EXPECT_EQ(ChatMarkdownCache::parsed().count(), 2);
    EXPECT_EQ(ChatMarkdownCache::parsed().capacity(), 4000);
    ChatMarkdownCache::reset();
    EXPECT_EQ(ChatMarkdownCache::parsed().count(), 0);
}
