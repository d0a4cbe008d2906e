/*
 * One table checks the button text that offers earlier messages.
 */
#include "Conversation/ChatWindow.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(ChatWindowTest, WordsNameWhatTheNextPressReveals)
{
    // A press reveals at most 20, so 21 and 57 both say 20, while smaller counts are named
    // exactly. Only 1 takes the singular.
    const std::pair<int, QString> cases[] = {
        { 1, u"Show 1 earlier message"_s },
        { 2, u"Show 2 earlier messages"_s },
        { 3, u"Show 3 earlier messages"_s },
        { 19, u"Show 19 earlier messages"_s },
        { 20, u"Show 20 earlier messages"_s },
        { 21, u"Show 20 earlier messages"_s },
        { 57, u"Show 20 earlier messages"_s },
    };
    for (const auto &[earlier, expected] : cases) {
        SCOPED_TRACE(earlier);
        EXPECT_EQ(ChatWindow::words(earlier), expected);
    }
}

} // namespace
