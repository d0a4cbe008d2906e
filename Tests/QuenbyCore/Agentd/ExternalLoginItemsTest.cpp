#include "Agentd/ExternalLoginItems.h"

#include "Support/RunTask.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

// A daemon the developer runs counts as running, and nothing the application asks of its
// login item changes that.
TEST(ExternalLoginItemsTest, ADaemonRunElsewhereStaysEnabledWhateverIsAsked)
{
    ExternalLoginItems item;
    EXPECT_EQ(test::runTask(item.status()), LoginItemStatus::enabled);
    test::runTask(item.registerItem());
    test::runTask(item.reregister());
    test::runTask(item.unmask());
    test::runTask(item.unregister());
    EXPECT_EQ(test::runTask(item.status()), LoginItemStatus::enabled);
    EXPECT_FALSE(item.translocated());
    EXPECT_NO_THROW(item.checkRegistrable());
}

} // namespace
} // namespace quenby
