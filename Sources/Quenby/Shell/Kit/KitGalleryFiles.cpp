/*
 * Lays three samples side by side, aligned at the top: tree rows with the file marks below them, a
 * unified code view and a two-sided diff. The content is fixed sample data built along with the
 * widget. The unified lines are kept in m_code, so code() returns the same lines the view was
 * given; the other samples are handed over without being kept. FilesBox draws the ground behind
 * both code samples.
 */
#include "Shell/Kit/KitGalleryFiles.h"

#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/FileMark.h"
#include "Shell/Kit/FileTreeRow.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SideBySide.h"
#include "Support/TextRules.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

using Line = CodeView::Line;
using TokenKind = CodeView::Token::Kind;

// Shared by the fill and the outline, which would part at the corners if their radii differed.
constexpr qreal filesBoxRadius = 16;

// The code views' ground: the surface in a rounded box outlined in the line colour.
class FilesBox final : public QWidget
{
public:
    // The box fixes only its width; the height follows from the content and the padding. Adding
    // the content to the layout makes it a child of the box.
    FilesBox(QWidget *content, int width, QMargins padding)
    {
        setFixedWidth(width);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(padding);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A widget paints before its children, so the fill lies behind the code. The outline comes
        // after the fill, which would otherwise cover it.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(QRectF(rect()), filesBoxRadius), WorkspaceTheme::surface());
        KitShape::strokeInside(painter, QRectF(rect()), filesBoxRadius, WorkspaceTheme::line());
    }
};

QList<Line> unifiedLines()
{
    return {
        { 1, 1, 1, Line::Kind::context, { { u"// Prices for the plans page."_s, TokenKind::comment } } },
        { 2, 2, 2, Line::Kind::context,
            { { u"import"_s, TokenKind::keyword }, { u" { "_s }, { u"Price"_s, TokenKind::type }, { u" } "_s },
                { u"from"_s, TokenKind::keyword }, { u" "_s }, { u"'./price-ids'"_s, TokenKind::string } } },
        { 3, std::nullopt, 3, Line::Kind::deleted,
            { { u"export const"_s, TokenKind::keyword }, { u" team = "_s }, { u"12"_s, TokenKind::number } } },
        { 4, 3, std::nullopt, Line::Kind::added,
            { { u"export const"_s, TokenKind::keyword }, { u" team = "_s }, { u"14"_s, TokenKind::number } } },
        { 5, 4, 4, Line::Kind::context,
            { { u"export"_s, TokenKind::keyword }, { u" "_s }, { u"function"_s, TokenKind::keyword }, { u" "_s },
                { u"monthly"_s, TokenKind::function }, { u"(seats: "_s }, { u"number"_s, TokenKind::type },
                { u") { "_s }, { u"return"_s, TokenKind::keyword }, { u" seats * "_s }, { u"9"_s, TokenKind::number },
                { u" }"_s } } },
    };
}

QWidget *treeRows()
{
    using Kind = FileTreeRow::Kind;
    using Mark = FileMark::Kind;
    auto *column = new QWidget;
    column->setFixedWidth(360);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A flat list: nesting is told by order and depth alone. The four rows at depth 1 sit under
    // src, and chart.png returns to depth 0.
    const FileTreeRow::Props rows[] = {
        { .name = TextRules::shownName(u"src"_s), .depth = 0, .kind = Kind::folder(true), .time = u"now"_s },
        { .name = TextRules::shownName(u"routes"_s), .depth = 1, .kind = Kind::folder(false), .time = u"2 min"_s },
        { .name = TextRules::shownName(u"prices.ts"_s),
            .depth = 1,
            .kind = Kind::file(),
            .mark = Mark::modified,
            .size = u"2.1 KB"_s,
            .time = u"now"_s,
            .selected = true },
        { .name = TextRules::shownName(u"price-ids.ts"_s),
            .depth = 1,
            .kind = Kind::file(),
            .mark = Mark::added,
            .size = u"0.6 KB"_s,
            .time = u"4 min"_s,
            .look = KitLook::hover },
        { .name = TextRules::shownName(u"legacy-prices.ts"_s),
            .depth = 1,
            .kind = Kind::file(),
            .mark = Mark::deleted,
            .size = u"1.2 KB"_s,
            .time = u"6 min"_s,
            .gone = true },
        { .name = TextRules::shownName(u"chart.png"_s),
            .depth = 0,
            .kind = Kind::image(),
            .size = u"48 KB"_s,
            .time = u"1 h"_s },
    };
    // Each row is copied out of the const array, so it can be given its empty action and then
    // moved into the widget.
    for (FileTreeRow::Props props : rows) {
        props.action = [] {};
        auto *row = new FileTreeRow(std::move(props));
        row->setObjectName(u"kit-gallery-tree-row"_s);
        layout->addWidget(row);
    }
    auto *marks = new QWidget;
    auto *markRow = new QHBoxLayout(marks);
    markRow->setContentsMargins(10, 10, 10, 10);
    markRow->setSpacing(6);
    for (const Mark mark : { Mark::added, Mark::modified, Mark::deleted })
        markRow->addWidget(new FileMark({ mark }), 0, Qt::AlignVCenter);
    markRow->addStretch(1);
    layout->addWidget(marks);
    return column;
}

QWidget *sideBySide()
{
    // One number is enough here, since each side shows a single version; the second stays unset
    // even for deleted lines, unlike in unifiedLines().
    const auto plain = [](qint64 id, qint64 number, Line::Kind kind, const QString &text) {
        return Line { id, number, std::nullopt, kind, { { text } } };
    };
    // Both sides use ids 1 and 2 and numbers 3 and 4; only the first pair differs in text and
    // kind, 12 deleted against 14 added.
    return new FilesBox(new SideBySide({ { plain(1, 3, Line::Kind::deleted, u"export const team = 12"_s),
                                             plain(2, 4, Line::Kind::context, u"export const pro = 9"_s) },
                            { plain(1, 3, Line::Kind::added, u"export const team = 14"_s),
                                plain(2, 4, Line::Kind::context, u"export const pro = 9"_s) },
                            u"Before · today 9:58"_s, u"Now"_s }),
        480, QMargins());
}

} // namespace

KitGalleryFiles::KitGalleryFiles(QWidget *parent)
    : QWidget(parent)
    , m_code(unifiedLines())
{
    using namespace KitLayout;
    auto *code = new CodeView({ m_code, true });
    code->setObjectName(u"kit-gallery-code"_s);
    Row({ Aligned { KitGallerySection::labeled(u"Tree rows"_s, treeRows()), Qt::AlignTop },
            Aligned { KitGallerySection::labeled(u"Code view · unified"_s, new FilesBox(code, 420, QMargins(0, 10, 0, 10))),
                Qt::AlignTop },
            Aligned { KitGallerySection::labeled(u"Side by side"_s, sideBySide()), Qt::AlignTop }, Stretch {} },
        26)
        .attachTo(this);
}

} // namespace quenby
