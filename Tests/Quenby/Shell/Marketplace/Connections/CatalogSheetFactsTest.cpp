#include "Shell/Marketplace/Connections/CatalogSheetFacts.h"

#include "Design/WorkspaceFont.h"
#include "Shell/Kit/KitWrapText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(CatalogSheetFactsTest, ThePackageIsSetInTheMonoFaceAndEveryOtherValueInTheTextFace)
{
    const CatalogSheetFacts facts({ { u"RUNS"_s, u"On the agent’s machine · npm"_s },
        { u"PACKAGE"_s, u"@acme/notes"_s }, { u"VERSION"_s, u"2.0.1"_s }, { u"Package"_s, u"not the label"_s } });
    ASSERT_EQ(facts.values().size(), 4);
    const QFont mono = WorkspaceFont::mono(12);
    const QFont text = WorkspaceFont::font(12.5);
    const QList<QFont> expected { text, mono, text, text };
    for (qsizetype index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        const KitWrapText *value = facts.values()[index];
        ASSERT_EQ(value->props().runs.size(), 1);
        EXPECT_EQ(value->props().runs.first().font.family(), expected[index].family());
        EXPECT_EQ(value->props().runs.first().font.pointSizeF(), expected[index].pointSizeF());
    }
    EXPECT_EQ(facts.values()[1]->text(), u"@acme/notes"_s);
    EXPECT_NE(mono.family(), text.family());
}

} // namespace
} // namespace quenby::test
