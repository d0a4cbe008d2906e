#include "Presentation/AddWords.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AddWordsTest, MakingSaysNewAndAddingSaysAdd)
{
    EXPECT_EQ(AddWords::page(u"profile"_s, true), u"New profile"_s);
    EXPECT_EQ(AddWords::page(u"profile"_s, false), u"Add profile"_s);
    EXPECT_EQ(AddWords::page(u"credential"_s, false), u"Add credential"_s);
}
