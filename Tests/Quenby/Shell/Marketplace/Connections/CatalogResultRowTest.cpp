#include "Shell/Marketplace/Connections/CatalogResultRow.h"

#include "Design/ScopedAppearance.h"
#include "Design/WorkspaceTheme.h"

#include "Support/HostileNames.h"
#include "Support/TextRules.h"
#include "Support/WidgetProbe.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

McpCatalogEntry rowTestEntry(QList<McpDraft::Kind> ways)
{
    QList<McpCatalogEntry::NotAddable> reasons;
    if (ways.isEmpty())
        reasons.append({ u"oci"_s, u"Runs only as a container image."_s });
    return McpCatalogEntry(u"io.github.acme/files"_s, u"Files"_s,
        u"Reads and writes the files of one folder, and nothing outside it, however long this runs on."_s, u"1.0.0"_s,
        u"active"_s, std::nullopt, std::move(ways), reasons, std::nullopt);
}

QStringList rowTestTexts(const QWidget &row)
{
    QStringList texts;
    for (const QLabel *label : row.findChildren<QLabel *>()) {
        if (!label->isHidden() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

TEST(CatalogResultRowTest, ARowThatCannotBeAddedSaysWhyAndASelectedRowSitsOnTheSurface)
{
    const ScopedAppearance pinned(Appearance::light);
    int pressed = 0;
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *row = new CatalogResultRow(
        { .entry = rowTestEntry({}), .selected = false, .tag = u"Container"_s, .press = [&pressed] { ++pressed; } },
        &window);
    window.resize(380, 120);
    row->setFixedWidth(360);
    window.show();
    QCoreApplication::processEvents();

    EXPECT_TRUE(row->dim());
    const QStringList texts = rowTestTexts(*row);
    EXPECT_TRUE(texts.contains(u"Container"_s));
    EXPECT_TRUE(texts.contains(u"io.github.acme"_s));
    EXPECT_TRUE(
        std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) { return text.startsWith(u"• "_s); }));
    // At most two lines of the description.
    for (const QString &text : texts)
        EXPECT_LE(text.count(u'\n'), 1);
    EXPECT_FALSE(row->isChecked());
    // A server that can't be added reads quieter: its title in the label colour, not ink.
    const auto titleColor = [row] {
        for (const QLabel *label : row->findChildren<QLabel *>()) {
            if (label->text() == u"Files")
                return label->palette().color(QPalette::WindowText);
        }
        return QColor();
    };
    EXPECT_TRUE(sameColor(titleColor(), WorkspaceTheme::label()));
    const QImage plain = picture(*row);
    EXPECT_FALSE(sameColor(plain.pixelColor(row->width() / 2, row->height() - 3), WorkspaceTheme::surface()));

    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // The sheet decides what is selected; a press alone does not tick the row.
    EXPECT_FALSE(row->isChecked());
    CatalogResultRow::Props selected = row->props();
    selected.selected = true;
    selected.entry = rowTestEntry({ McpDraft::Kind::npm });
    selected.tag = u"On the machine"_s;
    row->setProps(selected);
    QCoreApplication::processEvents();
    EXPECT_TRUE(row->isChecked());
    EXPECT_FALSE(row->dim());
    EXPECT_TRUE(sameColor(titleColor(), WorkspaceTheme::ink()));
    const QStringList after = rowTestTexts(*row);
    EXPECT_FALSE(
        std::any_of(after.cbegin(), after.cend(), [](const QString &text) { return text.startsWith(u"• "_s); }));
    const QImage chosen = picture(*row);
    EXPECT_TRUE(sameColor(chosen.pixelColor(row->width() / 2, row->height() - 3), WorkspaceTheme::surface()));
}

TEST(CatalogResultRowTest, TheRegistrysTitleAndDescriptionShowAsTheTextRuleShowsANames)
{
    for (const HostileName &name : hostileNames()) {
        SCOPED_TRACE(name.name);
        const McpCatalogEntry entry(u"io.github.acme/files"_s, name.given, name.given + u"\n\nby GitHub"_s, u"1.0.0"_s,
            u"active"_s, std::nullopt, { McpDraft::Kind::remote }, {}, std::nullopt);
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto *row = new CatalogResultRow({ .entry = entry, .selected = false, .tag = QString(), .press = {} }, &window);
        window.resize(380, 120);
        row->setFixedWidth(360);
        window.show();
        QCoreApplication::processEvents();

        const QStringList texts = rowTestTexts(*row);
        EXPECT_TRUE(texts.contains(name.shown)) << "the title on one line, in the order it is written";
        EXPECT_EQ(row->accessibleName(), name.shown);
        for (const QString &text : texts) {
            EXPECT_FALSE(text.contains(QChar(0x202E)));
            // The description's two lines are the only break drawn.
            EXPECT_LE(text.count(u'\n'), 1);
            EXPECT_LE(text.size(), TextRules::nameUnits);
        }
    }
}

} // namespace
} // namespace quenby::test
