#include "Pods/CloudSSHIdentity.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(CloudSSHIdentityTest, LivesInTheLarkwellDataFolder)
{
    const CloudSSHIdentity identity = CloudSSHIdentity::inDataFolder(u"/home/ada/.local/share"_s);
    EXPECT_EQ(identity.directory, u"/home/ada/.local/share/Larkwell/Cloud SSH"_s);
    EXPECT_EQ(identity.privateKey(), u"/home/ada/.local/share/Larkwell/Cloud SSH/identity"_s);
    EXPECT_EQ(CloudSSHIdentity::inDataFolder(u"/data/"_s).directory, u"/data/Larkwell/Cloud SSH"_s);
}
