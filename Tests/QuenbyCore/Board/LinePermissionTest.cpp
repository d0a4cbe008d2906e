/*
 * Pins the raw strings of the line permissions, their order, and the way back from string to
 * value.
 */
#include "Board/LinePermission.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

TEST(LinePermissionTest, RawValuesMatchExactlyInAllCasesOrder)
{
    EXPECT_EQ(LinePermissions::allCases(),
        (std::array<LinePermission, 2> { LinePermission::delegateTask, LinePermission::sendMessage }));
    EXPECT_EQ(LinePermissions::rawValue(LinePermission::delegateTask), u"delegate_task"_s);
    EXPECT_EQ(LinePermissions::rawValue(LinePermission::sendMessage), u"send_message"_s);
    for (const LinePermission permission : LinePermissions::allCases())
        EXPECT_EQ(LinePermissions::fromRawValue(LinePermissions::rawValue(permission)), permission);

    // Parsing neither folds case, trims spaces nor accepts the camel-case spelling; a null string
    // gives no permission either.
    for (const QString &other : { u"Send_Message"_s, u"send_message "_s, u"sendMessage"_s, QString() }) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_EQ(LinePermissions::fromRawValue(other), std::nullopt);
    }
}
