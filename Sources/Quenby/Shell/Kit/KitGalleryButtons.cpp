/*
 * Draws the button styles as a grid, one row a style and one column a look, with the shell's own
 * buttons and the kebabs in a row beneath. The looks come from the caller and are moved into
 * m_looks first, then read from there to lay out the columns; standardLooks() gives the usual set.
 * A forced look reaches a button through its props, but disabled is the widget's own enabled flag.
 */
#include "Shell/Kit/KitGalleryButtons.h"

#include "Shell/Kit/GlowButton.h"
#include "Shell/Kit/InkButton.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitKebab.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/OutlineButton.h"
#include "Shell/Kit/StateDot.h"
#include "Shell/ShellBadge.h"

#include <QGridLayout>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One row of the grid: name captions the row, title is the text on its buttons.
struct GalleryButtonStyle
{
    KitButton::Style style;
    QStringView name;
    QStringView title;
};

// Array order is row order from the top, below the row of captions.
constexpr std::array galleryButtonStyles {
    GalleryButtonStyle { KitButton::Style::glow, u"glow", u"Start agent" },
    GalleryButtonStyle { KitButton::Style::ink, u"ink", u"Next" },
    GalleryButtonStyle { KitButton::Style::outline, u"outline", u"Choose" },
    GalleryButtonStyle { KitButton::Style::ghost, u"ghost", u"Cancel" },
    GalleryButtonStyle { KitButton::Style::danger, u"danger", u"Remove" },
    GalleryButtonStyle { KitButton::Style::destructive, u"destructive", u"Delete credential" },
};

QWidget *buttonMatrix(const QList<KitGalleryButtons::Look> &looks)
{
    auto *matrix = new QWidget;
    matrix->setObjectName(u"kit-gallery-button-matrix"_s);
    auto *grid = new QGridLayout(matrix);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(14);
    // Aligned cells leave each button at its hinted size; without an alignment it could be
    // stretched to fill the cell.
    const Qt::Alignment cell = Qt::AlignLeft | Qt::AlignVCenter;
    grid->addWidget(KitGallerySection::caption(QString()), 0, 0, cell);
    // Column 0 holds the style names, so look c sits in column c + 1: with the five standard
    // looks, Focus at index 3 lands in column 4, and the small buttons take column 6.
    for (qsizetype c = 0; c < looks.size(); ++c)
        grid->addWidget(KitGallerySection::caption(looks[c].label), 0, int(c + 1), cell);
    grid->addWidget(KitGallerySection::caption(u"Small, with a glyph"_s), 0, int(looks.size() + 1), cell);
    for (std::size_t r = 0; r < galleryButtonStyles.size(); ++r) {
        const GalleryButtonStyle &style = galleryButtonStyles[r];
        const int row = int(r + 1);
        grid->addWidget(KitGallerySection::caption(style.name.toString()), row, 0, cell);
        for (qsizetype c = 0; c < looks.size(); ++c) {
            auto *button = new KitButton({ .title = style.title.toString(),
                .glyph = std::nullopt,
                .style = style.style,
                .size = KitButton::Size::md,
                .look = looks[c].look,
                .wide = false,
                .action = [] {} });
            // Rest and Disabled both carry no forced look in the standard set, so this flag alone
            // tells the two columns apart.
            button->setEnabled(!looks[c].disabled);
            grid->addWidget(button, row, int(c + 1), cell);
        }
        // Only danger shows the trash; the other five styles take the plus.
        const KitGlyph glyph = style.style == KitButton::Style::danger ? KitGlyph::trash : KitGlyph::plus;
        grid->addWidget(new KitButton({ .title = style.title.toString(),
                            .glyph = glyph,
                            .style = style.style,
                            .size = KitButton::Size::sm,
                            .look = std::nullopt,
                            .wide = false,
                            .action = [] {} }),
            row, int(looks.size() + 1), cell);
    }
    return matrix;
}

QWidget *shellParts()
{
    using namespace KitLayout;
    auto *row = new QWidget;
    const Qt::Alignment middle = Qt::AlignVCenter;
    Row({ Aligned { new GlowButton({ u"New agent"_s, u"plus"_s, false, [] {} }), middle },
            Aligned { new InkButton({ u"Next"_s, false, [] {} }), middle },
            Aligned { new OutlineButton({ u"Open This Computer"_s, true, [] {} }), middle },
            Aligned { new ShellBadge({ u"Cloud"_s, true }), middle },
            Aligned { new ShellBadge({ u"Maya’s computer"_s, false }), middle },
            Aligned { new StateDot({ AgentRow::Tone::working }), middle },
            Aligned { new StateDot({ AgentRow::Tone::idle }), middle },
            Aligned { new StateDot({ AgentRow::Tone::stopped }), middle },
            Aligned { new StateDot({ AgentRow::Tone::attention }), middle } },
        10)
        .attachTo(row);
    return row;
}

QWidget *kebabPair()
{
    using namespace KitLayout;
    auto *row = new QWidget;
    // Label and action are the same on both; `on` is the single difference.
    Row({ Aligned { new KitKebab({ .on = false, .label = u"More"_s, .action = [] {} }), Qt::AlignVCenter },
            Aligned { new KitKebab({ .on = true, .label = u"More"_s, .action = [] {} }), Qt::AlignVCenter } },
        10)
        .attachTo(row);
    return row;
}

} // namespace

KitGalleryButtons::KitGalleryButtons(QList<Look> looks, QWidget *parent)
    : QWidget(parent)
    , m_looks(std::move(looks))
{
    using namespace KitLayout;
    // Reads m_looks because the looks parameter was moved from in the initialiser list and may be
    // empty by now.
    Column({ Aligned { buttonMatrix(m_looks), Qt::AlignLeft },
               Row({ Aligned { KitGallerySection::labeled(u"ShellParts, restyled"_s, shellParts()), Qt::AlignVCenter },
                   Aligned { KitGallerySection::labeled(u"Kebab · open"_s, kebabPair()), Qt::AlignVCenter }, Stretch {} },
                   22) },
        16)
        .attachTo(this);
}

QList<KitGalleryButtons::Look> KitGalleryButtons::standardLooks()
{
    // The label becomes the column caption and list order is column order, so a look can be added
    // anywhere without touching the grid code.
    return {
        { u"Rest"_s, std::nullopt, false },
        { u"Hover"_s, KitLook::hover, false },
        { u"Pressed"_s, KitLook::pressed, false },
        { u"Focus"_s, KitLook::focus, false },
        { u"Disabled"_s, std::nullopt, true },
    };
}

} // namespace quenby
