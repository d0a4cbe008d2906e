#include "WorkspaceFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(WorkspaceFontTest, TheShippedFontsRegisterInBothWeights)
{
    EXPECT_GE(WorkspaceFont::registerUnbundled(), 2);
    EXPECT_TRUE(QFontDatabase::families().contains(WorkspaceFont::family.toString()));

    for (const QFont::Weight weight : { QFont::Normal, QFont::DemiBold }) {
        SCOPED_TRACE(int(weight));
        const QFontInfo resolved(WorkspaceFont::font(13, weight));
        EXPECT_TRUE(resolved.family().startsWith(WorkspaceFont::family)) << resolved.family().toStdString();
        EXPECT_EQ(resolved.weight(), int(weight));
    }
}

TEST(WorkspaceFontTest, SemiboldTextIsDrawnWithTheSemiboldFace)
{
    WorkspaceFont::registerUnbundled();
    // The semibold file is a face of its own, with heavier and so wider letters; a regular
    // face merely asked for weight 600 would measure the same as the regular text.
    const QString sample = u"Larkwell 1.4.0 is ready"_s;
    const qreal regular = QFontMetricsF(WorkspaceFont::font(13)).horizontalAdvance(sample);
    const qreal semibold = QFontMetricsF(WorkspaceFont::font(13, QFont::DemiBold)).horizontalAdvance(sample);
    EXPECT_GT(semibold, regular);
}

TEST(WorkspaceFontTest, TheFontHasTheTypographicMarksTheTextsUse)
{
    WorkspaceFont::registerUnbundled();
    ASSERT_EQ(QFontInfo(WorkspaceFont::font(13)).family(), WorkspaceFont::family.toString());
    const QFontMetricsF metrics(WorkspaceFont::font(13));
    // Curly apostrophe, ellipsis, middle dot and minus sign appear in the application's words.
    for (const char16_t mark : { u'\u2019', u'\u2026', u'\u00b7', u'\u2212' }) {
        SCOPED_TRACE(int(mark));
        EXPECT_TRUE(metrics.inFont(QChar(mark)));
    }
}

} // namespace
} // namespace quenby
