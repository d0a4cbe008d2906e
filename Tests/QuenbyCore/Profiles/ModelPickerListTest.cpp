/*
 * Checks that ModelPickerList has at most one list open at a time. One value holds the whole
 * state, so opening a list closes the other, and the key row shows only while both are closed.
 */
#include "Profiles/ModelPickerList.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace quenby;

namespace {

using List = ModelPickerList::List;

TEST(ModelPickerListTest, StartsClosedAndShowsTheKeyRowOnlyWhileClosed)
{
    ModelPickerList picker;
    EXPECT_EQ(picker, List::none);
    EXPECT_TRUE(picker.showsKeyRow());

    picker.toggle(List::provider);
    EXPECT_EQ(picker, List::provider);
    EXPECT_FALSE(picker.showsKeyRow());
    // Toggling the other list switches to it directly; toggling the one that is open closes it.
    picker.toggle(List::model);
    EXPECT_EQ(picker, List::model);
    EXPECT_FALSE(picker.showsKeyRow());
    picker.toggle(List::model);
    EXPECT_EQ(picker, List::none);
    EXPECT_TRUE(picker.showsKeyRow());
}

TEST(ModelPickerListTest, OpenAndCloseSetTheListWhateverItWas)
{
    ModelPickerList picker;
    picker.open(List::model);
    EXPECT_EQ(picker, List::model);
    picker.open(List::model);
    EXPECT_EQ(picker, List::model);
    picker.open(List::provider);
    EXPECT_EQ(picker, List::provider);
    picker.close();
    EXPECT_EQ(picker, List::none);
    picker.close();
    EXPECT_EQ(picker, List::none);
    // Toggling none on a closed picker keeps it closed.
    picker.toggle(List::none);
    EXPECT_EQ(picker, List::none);

    // Equal pickers must also hash alike, so the two model entries collapse into one and the
    // closed default is the second.
    const QSet<ModelPickerList> seen { ModelPickerList(List::model), ModelPickerList(List::model), ModelPickerList() };
    EXPECT_EQ(seen.size(), 2);
}

} // namespace
