/*
 * Builds a column of samples in the constructor: one labelled strip per token group, then a single
 * row of glows, shadow tiles and glyphs. Each strip lays out its token cells with rules between
 * them, while the glow and shadow samples share one widget that runs a stored paint function.
 * Token cells, strips and shadow tiles keep tokens or styles and ask WorkspaceTheme for colours
 * inside their paint handlers, so a repaint is enough to follow a change of appearance. Object
 * names are set along the way so that strips, cells and glyphs can be looked up.
 */
#include "Shell/Kit/KitGalleryTokens.h"

#include "Design/BlurredShadow.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceGlow.h"
#include "Design/WorkspaceShadow.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitGlyph.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"

#include <QGridLayout>
#include <QPainter>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using Token = WorkspaceTheme::Token;

constexpr int tokenSwatchHeight = 30;
constexpr qreal tokenSwatchRadius = 7;
constexpr int tokenCellPadding = 8;
constexpr qreal tokenStripRadius = 16;
// The fifty glyphs fill two lines of 25 exactly; one more would start a third line.
constexpr int galleryGlyphsPerLine = 25;
// Room around a shadow tile for the blur it casts, which a child cannot paint outside itself.
constexpr int shadowTileRoom = 10;

// One swatch over its token's name; the name is painted, not a child, since it is decoration.
class TokenCell final : public QWidget
{
public:
    explicit TokenCell(Token token)
        : m_token(token)
        , m_name(WorkspaceTheme::name(token).toString())
    {
        // Set on the widget, because sizeHint() measures with the widget's font metrics and a
        // QPainter opened on the widget starts with the same font; the two would disagree if only
        // the painter had it.
        setFont(WorkspaceFont::font(11));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The painted name is no child label, so assistive tools can read it only from here.
        setAccessibleName(m_name);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const int text = fontMetrics().height();
        return { fontMetrics().horizontalAdvance(m_name) + 2 * tokenCellPadding,
            tokenSwatchHeight + 4 + text + 2 * tokenCellPadding };
    }
    // Equal to the hint, so a layout does not squeeze a cell below the width of its name.
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // In a cell 100 wide the swatch runs from x 8 to 92 and from y 8 to 38.
        const QRectF swatch(tokenCellPadding, tokenCellPadding, width() - 2 * tokenCellPadding, tokenSwatchHeight);
        painter.fillPath(KitShape::roundedRect(swatch, tokenSwatchRadius), WorkspaceTheme::color(m_token));
        KitShape::strokeInside(painter, swatch, tokenSwatchRadius, WorkspaceTheme::line());
        painter.setPen(WorkspaceTheme::text3());
        // QRectF::bottom() is exactly top plus height, here 38, so the name starts at y 42 after
        // the gap of 4.
        const QRectF name(tokenCellPadding, swatch.bottom() + 4, swatch.width(), fontMetrics().height());
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_name);
    }

private:
    Token m_token;
    QString m_name;
};

// A strip of cells on a rounded surface, a dashed rule before every cell but the first.
class TokenStrip final : public QWidget
{
public:
    explicit TokenStrip(const QList<Token> &tokens)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The rule goes in before its cell, so twelve tokens give twelve cells and eleven rules,
        // with none at either end.
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (i > 0)
                row->addWidget(new KitRule({ .dashed = true, .strong = false, .vertical = true }));
            auto *cell = new TokenCell(tokens[i]);
            cell->setObjectName(KitGalleryTokens::cellIdentifier(tokens[i]));
            // Only the cells get a stretch factor, so spare width goes to them and the rules stay
            // thin.
            row->addWidget(cell, 1);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Qt paints a parent before its children, so this ground ends up beneath the cells and
        // rules.
        painter.fillPath(KitShape::roundedRect(QRectF(rect()), tokenStripRadius), WorkspaceTheme::surface());
        // The cells paint no ground of their own, so this border stays in sight at every edge.
        KitShape::strokeInside(painter, QRectF(rect()), tokenStripRadius, WorkspaceTheme::line());
    }
};

// A fixed-size sample painted by a function of its painter and box.
class GallerySample final : public QWidget
{
public:
    using Painter = std::function<void(QPainter &, const QRectF &)>;

    // The painter function must not be empty, since paintEvent() calls it without a check and an
    // empty std::function throws.
    GallerySample(QSize size, int room, Painter paint)
        : m_size(size)
        , m_room(room)
        , m_paint(std::move(paint))
    {
        // The room is added on both sides of each axis: a 120 by 30 sample with room 10 becomes a
        // widget 140 by 50, and its box starts at (10, 10).
        setFixedSize(size + QSize(2 * room, 2 * room));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_paint(painter, QRectF(QPointF(m_room, m_room), QSizeF(m_size)));
    }

private:
    QSize m_size;
    int m_room = 0;
    Painter m_paint;
};

QWidget *glowSwatch(const WorkspaceGlow::Glow &glow)
{
    // The glow is captured by value because the widget paints long after this call, when the
    // caller's reference may be gone.
    return new GallerySample(QSize(120, 30), 0, [glow](QPainter &painter, const QRectF &box) {
        painter.fillPath(KitShape::roundedRect(box, tokenSwatchRadius), glow.over(box));
    });
}

QWidget *shadowTile(const WorkspaceShadow::Style &style, Token fill)
{
    // Held by pointer because a lambda's captured values are const when it runs, while the cast
    // gets a non-const cache. The tile's paint function keeps it alive, so the same cache serves
    // each repaint.
    auto cache = std::make_shared<BlurredShadow>();
    return new GallerySample(QSize(120, 30), shadowTileRoom, [cache, style, fill](QPainter &painter, const QRectF &box) {
        const QPainterPath shape = KitShape::roundedRect(box, 12);
        // The order matters: the fill covers the part of the shadow under the shape, and the
        // border goes last so that the fill does not hide it.
        WorkspaceShadow::cast(painter, *cache, style, shape);
        painter.fillPath(shape, WorkspaceTheme::color(fill));
        KitShape::strokeInside(painter, box, 12, WorkspaceTheme::line());
    });
}

QWidget *glyphRun()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const QList<KitGlyph> glyphs = KitGlyphs::all();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        auto *icon = new KitIcon({ glyphs[i], 15 });
        // All the icons share this name, so a search by name finds the whole run rather than one
        // glyph.
        icon->setObjectName(u"kit-gallery-glyph"_s);
        KitText::follow(*icon, QPalette::WindowText, &WorkspaceTheme::secondary);
        layout->addWidget(icon, int(i / galleryGlyphsPerLine), int(i % galleryGlyphsPerLine));
    }
    return grid;
}

} // namespace

KitGalleryTokens::KitGalleryTokens(QList<Group> groups, QWidget *parent)
    : QWidget(parent)
    , m_groups(std::move(groups))
{
    using namespace KitLayout;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Reads m_groups, not the parameter, which was moved from above. Strip names count from 1, so
    // the first group is "kit-gallery-strip-1"; no groups means no strips, but the row below still
    // appears.
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        auto *strip = KitGallerySection::labeled(m_groups[i].name, new TokenStrip(m_groups[i].tokens), {});
        strip->setObjectName(u"kit-gallery-strip-%1"_s.arg(i + 1));
        column->addWidget(strip);
    }
    auto *glows = new QWidget;
    Row({ glowSwatch(WorkspaceGlow::gradient), glowSwatch(WorkspaceGlow::hover), glowSwatch(WorkspaceGlow::pressed) }, 8)
        .attachTo(glows);
    auto *shadows = new QWidget;
    // The tiles' own room for their blur stands for most of the 24 points between them.
    Row({ shadowTile(WorkspaceShadow::card, Token::surface), shadowTile(WorkspaceShadow::pop, Token::overlay) },
        24 - 2 * shadowTileRoom)
        .attachTo(shadows);
    column->addLayout(Row({ Aligned { KitGallerySection::labeled(u"Glow · hover · pressed"_s, glows), Qt::AlignVCenter },
                              Aligned { KitGallerySection::labeled(u"Shadows: card (4) · pop (8)"_s, shadows), Qt::AlignVCenter },
                              Aligned { KitGallerySection::labeled(u"Glyphs"_s, glyphRun()), Qt::AlignVCenter }, Stretch {} },
        30)
                          .build());
}

QList<KitGalleryTokens::Group> KitGalleryTokens::standardGroups()
{
    using enum WorkspaceTheme::Token;
    // The order here is the order on screen and also sets the strip numbers, so a group inserted
    // in the middle renumbers the strips after it.
    return {
        { u"Surfaces"_s,
            { background, board, sidebar, surface, surfaceHead, elevated, overlay, well, scrim, tooltipBG, codeBG, dot } },
        { u"Text and lines"_s,
            { ink, secondary, text3, textOff, accent, accentTextHover, line, lineStrong, outline, focus, textInverse, onGlow } },
        { u"Accent and interaction"_s,
            { coral, accentTint, accentRing, glowEdge, inkHover, inkPressed, hover, pressed, selected, disabledBG, drop,
                skeleton } },
        { u"Status"_s, { ok, okBG, okLine, warn, warnBG, warnDot, bad, badBG, badLine, info, infoBG, infoLine } },
        { u"Runtimes, diff and merge"_s,
            { rtClaude, rtCodex, rtOpencode, add, addBG, del, delBG, mine, mineBG, theirs, theirsBG, baseBG } },
    };
}

QString KitGalleryTokens::cellIdentifier(WorkspaceTheme::Token token)
{
    // A token listed in two groups would give two cells with the same identifier, so keep each
    // token in one strip.
    return u"kit-gallery-token-"_s + WorkspaceTheme::name(token);
}

} // namespace quenby
