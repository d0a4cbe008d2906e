#include "AppMode.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(AppModeTest, DecidesFromTheArgumentsAlone)
{
    struct Case
    {
        QStringList arguments;
        AppModeKind kind;
    };
    const QList<Case> cases{
        {{u"larkwell"_s}, AppModeKind::Application},
        {{u"larkwell"_s, u"--cloud-capability"_s}, AppModeKind::CloudCapability},
        {{u"larkwell"_s, u"--cloud-capability"_s, u"extra"_s}, AppModeKind::CloudCapability},
        {{u"larkwell"_s, u"--larkwell-commands-v2"_s}, AppModeKind::CommandsCapability},
        {{u"larkwell"_s, u"--help"_s}, AppModeKind::Help},
        {{u"larkwell"_s, u"--help"_s, u"x"_s}, AppModeKind::Application},
        {{u"larkwell"_s, u"x"_s, u"--cloud-capability"_s}, AppModeKind::Application},
        {{u"larkwell"_s, u"--Cloud-Capability"_s}, AppModeKind::Application},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(AppMode::decide(c.arguments).kind, c.kind);
    }
}
