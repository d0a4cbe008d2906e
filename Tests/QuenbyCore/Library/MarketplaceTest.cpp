#include "Library/Marketplace.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(Marketplace, TabsAreKeptByTheirRawTextOnly)
{
    EXPECT_EQ(Marketplace::raw(Marketplace::Tab::explore), u"explore"_s);
    EXPECT_EQ(Marketplace::raw(Marketplace::Tab::library), u"library"_s);
    for (const Marketplace::Tab tab : Marketplace::allTabs)
        EXPECT_EQ(Marketplace::tabFromRaw(Marketplace::raw(tab)), tab);
    // The shown words and other spellings are no raw values.
    for (const QString &text : { u"Explore"_s, u"My library"_s, u"LIBRARY"_s, u""_s, u"library "_s })
        EXPECT_EQ(Marketplace::tabFromRaw(text), std::nullopt) << text.toStdString();
}
