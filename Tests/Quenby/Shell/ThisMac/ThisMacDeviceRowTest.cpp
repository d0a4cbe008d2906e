#include "Shell/ThisMac/ThisMacDeviceRow.h"

#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/LibraryLine.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

namespace {

// This computer's badge follows its name at every width of the table: a narrow one cuts the
// name at its end, never the badge.
TEST(ThisMacDeviceRowTest, ThisComputersBadgeStaysAtEveryWidth)
{
    ThisMacDeviceRow::Look look;
    look.row = Devices::Row { .id = u"dev-00000000000c"_s,
        .name = u"Workbench with a long name of its own"_s,
        .isThis = true,
        .system = u"Linux 6.8"_s,
        .agents = u"2 agents"_s };
    for (const int width : { 1100, 760, 640, 560 }) {
        SCOPED_TRACE(width);
        ThisMacDeviceRow row(look, [](const RowAction &) { });
        row.resize(width, row.sizeHint().height());
        row.show();
        QApplication::processEvents();
        ASSERT_NE(row.badge(), nullptr);
        EXPECT_TRUE(row.badge()->isVisibleTo(&row));
        EXPECT_TRUE(row.nameLabel()->isVisibleTo(&row));
    }
}

} // namespace
