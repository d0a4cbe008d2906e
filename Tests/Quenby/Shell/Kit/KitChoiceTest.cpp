#include "Shell/Kit/KitChoice.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Support/RenderSheet.h"
#include "Support/WidgetProbe.h"
#include "Design/WorkspaceTheme.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// A card laid out at `width` in a page of its own, so it can be shown, clicked and drawn.
struct ChoicePage
{
    explicit ChoicePage(KitChoice::Props props, int width = 360)
    {
        WorkspaceFont::registerUnbundled();
        choice = new KitChoice(std::move(props), &page);
        KitLayout::Column({ choice, KitLayout::Stretch {} }).attachTo(&page);
        layOut(page, width);
    }
    QWidget page;
    KitChoice *choice = nullptr;
};

} // namespace

TEST(KitChoiceTest, EachLookHasItsFillBorderAndMark)
{
    const ScopedAppearance pinned(Appearance::light);
    namespace Theme = WorkspaceTheme;
    const struct
    {
        const char *name;
        bool selected;
        bool disabled;
        QColor fill;
        QColor border;
        qreal borderWidth;
        QColor mark;
        qreal markWidth;
    } looks[] = {
        { "rest", false, false, Theme::surface(), Theme::lineStrong(), 1, Theme::outline(), 1.5 },
        { "selected", true, false, Theme::selected(), Theme::outline(), 2, Theme::coral(), 5 },
        { "disabled", false, true, Theme::disabledBG(), Theme::line(), 1, Theme::textOff(), 1.5 },
        { "selected and disabled", true, true, Theme::disabledBG(), Theme::line(), 1, Theme::textOff(), 1.5 },
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.name);
        ChoicePage page({ .title = u"On this computer"_s, .selected = look.selected, .disabled = look.disabled });
        const QColor ground = Theme::background();
        const QImage image = picture(*page.choice, ground);
        const int middle = page.choice->height() / 2;
        // The fill, well inside the card to the right of the words.
        EXPECT_TRUE(sameColor(image.pixelColor(page.choice->width() - 20, middle), over(look.fill, ground)));
        // The border: inside the left edge, as wide as the look says.
        const QColor edge = over(look.border, over(look.fill, ground));
        EXPECT_TRUE(sameColor(image.pixelColor(0, middle), edge, 3))
            << image.pixelColor(0, middle).name().toStdString();
        const bool thick = look.borderWidth > 1;
        EXPECT_EQ(sameColor(image.pixelColor(1, middle), edge, 3), thick);
        // The mark's ring lies inside its circle: at the left edge in every look, 3.5 points
        // in only when it is 5 points thick; the centre shows the card.
        const QRectF mark = page.choice->mark();
        EXPECT_EQ(mark, QRectF(12, 13, 15, 15));
        const QColor ring = over(look.mark, over(look.fill, ground));
        const int row = int(mark.center().y());
        EXPECT_TRUE(sameColor(image.pixelColor(int(mark.left()), row), ring, 40))
            << image.pixelColor(int(mark.left()), row).name().toStdString();
        EXPECT_EQ(sameColor(image.pixelColor(int(mark.left() + 3.5), row), ring, 8), look.markWidth >= 5);
        EXPECT_TRUE(sameColor(image.pixelColor(mark.center().toPoint()), over(look.fill, ground)));
    }
}

TEST(KitChoiceTest, AClickAnywhereRunsTheActionEachTimeUnlessDisabled)
{
    for (const bool selected : { false, true }) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        int runs = 0;
        ChoicePage page({ .title = u"In the cloud"_s,
            .detail = u"Runs on a pod of your own."_s,
            .selected = selected,
            .action = [&runs] { ++runs; } });
        KitChoice &card = *page.choice;
        // On the mark, on the words, in the empty space at the right, and on the padding.
        for (const QPoint at : { card.mark().center().toPoint(), QPoint(60, 20), QPoint(card.width() - 10, 20),
                 QPoint(card.width() / 2, card.height() - 3) })
            QTest::mouseClick(&card, Qt::LeftButton, {}, at);
        // A selected card does not filter repeated choices.
        EXPECT_EQ(runs, 4);
        // Outside the rounded corner is not the card.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(runs, 4);
        EXPECT_TRUE(card.props().selected == selected);
    }

    int runs = 0;
    ChoicePage disabled(
        { .title = u"In the cloud"_s, .selected = true, .disabled = true, .action = [&runs] { ++runs; } });
    QTest::mouseClick(disabled.choice, Qt::LeftButton, {}, QPoint(60, 20));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(disabled.choice);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 0);
}

TEST(KitChoiceTest, AssistiveTechnologySeesOneButtonSelectedWhileChosen)
{
    for (const bool disabled : { false, true }) {
        SCOPED_TRACE(disabled ? "disabled" : "enabled");
        int runs = 0;
        auto *extra = new KitButton({ .title = u"Connect"_s });
        ChoicePage page({ .title = u"API key"_s,
            .detail = u"Paste a key from the provider."_s,
            .selected = true,
            .disabled = disabled,
            .action = [&runs] { ++runs; },
            .extra = extra });
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(page.choice);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_EQ(face->text(QAccessible::Name), u"API key"_s);
        EXPECT_EQ(face->text(QAccessible::Description), u"Paste a key from the provider."_s);
        EXPECT_TRUE(face->state().selected);
        EXPECT_EQ(face->state().disabled, disabled);
        EXPECT_FALSE(face->state().focusable);
        // The extra content is inside the card and stays usable whatever the card's state.
        const QList<QObject *> tree = accessibleTree(page.page);
        EXPECT_TRUE(tree.contains(page.choice));
        EXPECT_TRUE(tree.contains(extra));
        EXPECT_EQ(extra->parentWidget(), page.choice);
        EXPECT_TRUE(extra->isEnabled());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(runs, disabled ? 0 : 1);
    }

    ChoicePage plain({ .title = u"API key"_s });
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(plain.choice)->state().selected);
    EXPECT_EQ(plain.choice->focusPolicy(), Qt::NoFocus);
}

TEST(KitChoiceTest, GlyphDetailAndExtraShapeTheCard)
{
    ChoicePage bare({ .title = u"Local"_s });
    ChoicePage glyph({ .title = u"Local"_s, .glyph = KitGlyph::mac });
    // The column starts after the padding, the mark and its gap; a glyph and 6 points push
    // the title on.
    EXPECT_EQ(bare.choice->titleOrigin().x(), 12 + 15 + 10);
    EXPECT_EQ(glyph.choice->titleOrigin().x(), 12 + 15 + 10 + 15 + 6);

    // No detail: no line and no blank space for one.
    ChoicePage detailed({ .title = u"Local"_s, .detail = u"On this computer."_s });
    const int titleOnly = bare.choice->height();
    EXPECT_GT(detailed.choice->height(), titleOnly);
    // Padding, then the taller of the title's line and the mark with its 2 points, padding.
    const qreal titleLine = QFontMetricsF(WorkspaceFont::font(13.5, QFont::DemiBold)).height();
    EXPECT_EQ(titleOnly, int(std::ceil(11 + std::max<qreal>(2 + 15, titleLine) + 11)));

    // A long detail wraps and makes the card taller, never cut.
    const QString longDetail
        = u"Runs in a sandbox on this computer, with its own folder, and keeps working while you are away."_s;
    ChoicePage narrow({ .title = u"Local"_s, .detail = longDetail }, 220);
    ChoicePage wide({ .title = u"Local"_s, .detail = longDetail }, 900);
    EXPECT_GT(narrow.choice->height(), wide.choice->height());
    EXPECT_EQ(narrow.choice->width(), 220);

    // Extra content goes under the detail, inside the column.
    auto *extra = new KitButton({ .title = u"Choose folder"_s });
    ChoicePage withExtra({ .title = u"Local"_s, .detail = u"On this computer."_s, .extra = extra });
    EXPECT_GT(withExtra.choice->height(), detailed.choice->height());
    // (by its frame: a button keeps its focus ring's band around it, over the padding).
    EXPECT_EQ(KitOutsetItem::frame(*extra).left(), 12 + 15 + 10);
    EXPECT_EQ(KitOutsetItem::frame(*extra).bottom() + 1 + 11, withExtra.choice->height());
    EXPECT_EQ(KitOutsetItem::frame(*extra).size(),
        extra->sizeHint() - 2 * QSize(KitOutsetItem::band(*extra), KitOutsetItem::band(*extra)));
    // Props naming the same widget keep it; none removes it.
    QPointer<KitButton> kept(extra);
    KitChoice::Props props = withExtra.choice->props();
    props.selected = true;
    withExtra.choice->setProps(props);
    EXPECT_TRUE(kept);
    props.extra = nullptr;
    withExtra.choice->setProps(props);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kept);
    // Extra content the page deletes itself leaves the props, so re-applying them is safe.
    auto *gone = new KitButton({ .title = u"Choose folder"_s });
    props.extra = gone;
    withExtra.choice->setProps(props);
    delete gone;
    EXPECT_EQ(withExtra.choice->props().extra, nullptr);
    withExtra.choice->setProps(withExtra.choice->props());
    withExtra.page.layout()->activate();
    EXPECT_EQ(withExtra.choice->height(), detailed.choice->height());
    EXPECT_EQ(withExtra.choice->height(), withExtra.choice->heightForWidth(withExtra.choice->width()));
}

TEST(KitChoiceTest, RendersEveryLook)
{
    test::RenderSheet sheet(u"kit-choice"_s, 2);
    const QString detail = u"Runs on a pod of your own and keeps going while this computer sleeps."_s;
    const auto card = [&](KitChoice::Props props, int width) {
        auto *holder = new QWidget;
        holder->setFixedWidth(width);
        auto *choice = new KitChoice(std::move(props));
        KitLayout::Column({ choice }).attachTo(holder);
        return holder;
    };
    for (const int width : { 260, 420 }) {
        const QString at = u" @"_s + QString::number(width);
        sheet.add(
            u"rest"_s + at, card({ .title = u"In the cloud"_s, .glyph = KitGlyph::cloud, .detail = detail }, width));
        sheet.add(u"selected"_s + at,
            card({ .title = u"In the cloud"_s, .glyph = KitGlyph::cloud, .detail = detail, .selected = true }, width));
        sheet.add(u"disabled"_s + at,
            card(
                { .title = u"On this computer"_s, .glyph = KitGlyph::mac, .detail = detail, .disabled = true }, width));
        sheet.add(u"selected, disabled"_s + at,
            card({ .title = u"On this computer"_s,
                     .glyph = KitGlyph::mac,
                     .detail = detail,
                     .selected = true,
                     .disabled = true },
                width));
    }
    sheet.add(u"title only"_s, card({ .title = u"Local"_s }, 260));
    sheet.add(u"extra content"_s,
        card({ .title = u"API key"_s,
                 .detail = u"Paste a key from the provider."_s,
                 .selected = true,
                 .extra = new KitButton({ .title = u"Connect"_s, .size = KitButton::Size::sm }) },
            260));
    const QImage light = sheet.renderAll();
    EXPECT_LT(test::RenderSheet::goldenDifference(
                  light, test::RenderSheet::goldenPath(u"Quenby/Shell/Kit/Goldens"_s, u"kit-choice-light.png"_s)),
        0.02);
}
