/*
 * Lays out small status pieces under captions: a list of chips given by the caller, and fixed sets
 * of dots, counts, badges, tags and sidebar rows. One pass over the chip list makes both the
 * worded chips and the bare dots, so the two lines follow the same order. Helper functions return
 * widgets without a parent, and the rows and columns they are put in adopt them. Pieces of one
 * kind share an object name, so a search by name yields the group and not a single widget.
 */
#include "Shell/Kit/KitGalleryStates.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitCount.h"
#include "Shell/Kit/KitDropLine.h"
#include "Shell/Kit/KitGallerySection.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitNavCount.h"
#include "Shell/Kit/KitNavField.h"
#include "Shell/Kit/KitNavRow.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitTooltip.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Kit/StateChipDot.h"
#include "Shell/Kit/ToneDot.h"
#include "Support/TextRules.h"

#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr qreal sidebarBoxRadius = 12;

// The sidebar's ground under a few rows: the sidebar colour with a line border.
class SidebarBox final : public QWidget
{
public:
    SidebarBox()
    {
        // Only the width is fixed; the height follows from the rows put inside.
        setFixedWidth(230);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), WorkspaceTheme::sidebar());
        KitShape::strokeInside(painter, QRectF(rect()), sidebarBoxRadius, WorkspaceTheme::line());
    }
};

// Puts the pieces side by side, centred on one line and in the order given. They become children
// of the returned row, so a piece must not be used in a second row as well.
QWidget *inRow(std::vector<QWidget *> pieces, int spacing)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *piece : pieces)
        layout->addWidget(piece, 0, Qt::AlignVCenter);
    // Takes the spare width at the end, so the pieces stay together at the leading edge when the
    // row is wider than they are.
    layout->addStretch(1);
    return row;
}

// Makes a new rule on each call, since a widget can stand in one place of a layout only. A
// vertical rule between dots needs a height of its own, given here.
QWidget *dashedDivider()
{
    auto *rule = new KitRule({ .dashed = true, .strong = false, .vertical = true });
    rule->setFixedHeight(16);
    return rule;
}

QWidget *sidebarRows()
{
    auto *box = new SidebarBox;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);
    // The rows differ on purpose in one or two properties each: this one is the current row, later
    // ones are dragged or dim, and the trailing piece changes from row to row.
    column->addWidget(new KitNavRow({ .title = TextRules::shownName(u"Agents"_s),
        .glyph = KitGlyph::agents,
        .on = true,
        .action = [] {},
        .trailing = new KitNavCount(7) }));
    column->addWidget(new KitNavRow({ .title = TextRules::shownName(u"This Computer"_s),
        .glyph = KitGlyph::mac,
        .action = [] {},
        .trailing = new ToneDot({ ThisMacTone::green, 7 }) }));
    column->addWidget(new KitNavRow({ .title = TextRules::shownName(u"Launch week"_s),
        .glyph = KitGlyph::board,
        .action = [] {},
        .trailing = new KitCount({ 1 }) }));
    // The dragged row and the drop line after it belong together: they show a reorder in progress,
    // with the line marking a landing place.
    column->addWidget(new KitNavRow({ .title = TextRules::shownName(u"Docs refresh"_s),
        .glyph = KitGlyph::board,
        .dragging = true,
        .action = [] {},
        .trailing = KitText::label(u"⋮⋮"_s, WorkspaceFont::font(11.5), &WorkspaceTheme::text3) }));
    column->addWidget(new KitDropLine);
    // The getter repeats one name, and commit, cancel and leave are empty, so the field is never
    // swapped for a plain row as a finished rename might do.
    column->addWidget(new KitNavField({ .text = { [] { return u"Weekly report"_s; }, [](const QString &) {} },
        .glyph = KitGlyph::board,
        .placeholder = QString(),
        .onCommit = [] {},
        .onCancel = [] {},
        .onLeave = [] {} }));
    column->addWidget(new KitNavRow(
        { .title = TextRules::shownName(u"New board"_s), .glyph = KitGlyph::plus, .dim = true, .action = [] {} }));
    return box;
}

QWidget *badgeRow()
{
    using Tone = KitBadge::Tone;
    // The glyph is optional because just the first two badges, the places, carry one; the rest
    // pass nullopt and show words alone.
    struct GalleryBadge
    {
        QString text;
        Tone tone;
        std::optional<KitGlyph> glyph;
    };
    // The array order is the order on the page. A new tone needs an entry here to be seen in the
    // gallery.
    const GalleryBadge badges[] = {
        { u"Cloud"_s, Tone::cloud, KitGlyph::cloud },
        { u"Maya’s computer"_s, Tone::local, KitGlyph::mac },
        { u"Computer → Cloud"_s, Tone::moving, std::nullopt },
        { u"Restarted"_s, Tone::warn, std::nullopt },
        { u"Ready"_s, Tone::ok, std::nullopt },
        { u"Expired"_s, Tone::bad, std::nullopt },
        { u"Vault"_s, Tone::info, std::nullopt },
        { u"Token"_s, Tone::soft, std::nullopt },
        { u"New"_s, Tone::tag, std::nullopt },
        { u"Old"_s, Tone::strike, std::nullopt },
        { u"GitHub"_s, Tone::plain, std::nullopt },
    };
    std::vector<QWidget *> pieces;
    for (const GalleryBadge &badge : badges) {
        auto *piece = new KitBadge({ badge.text, badge.tone, badge.glyph });
        // Eleven badges share this name, so a lookup for a single child by it gives just one of
        // them.
        piece->setObjectName(u"kit-gallery-badge"_s);
        pieces.push_back(piece);
    }
    return inRow(std::move(pieces), 10);
}

} // namespace

// The argument is moved into the member before the body runs, so the body must read m_chips; the
// parameter no longer holds the list.
KitGalleryStates::KitGalleryStates(QList<Chip> chips, QWidget *parent)
    : QWidget(parent)
    , m_chips(std::move(chips))
{
    using namespace KitLayout;
    // Filled side by side in the loop, so the dot at a given index belongs to the chip at the same
    // index. An empty list leaves the chip line blank, while the dot line still gets its fixed
    // pieces.
    std::vector<QWidget *> chipPieces;
    std::vector<QWidget *> dotPieces;
    for (const Chip &chip : m_chips) {
        auto *piece = new StateChip({ chip.chip, chip.word, 13 });
        piece->setObjectName(u"kit-gallery-chip"_s);
        chipPieces.push_back(piece);
        auto *dot = new StateChipDot({ chip.chip });
        dot->setObjectName(u"kit-gallery-chip-dot"_s);
        dotPieces.push_back(dot);
    }
    // The dividers split the line into state dots, tone dots and counts. With the ten standard
    // chips that makes 10 + 1 + 5 + 1 + 2 = 19 pieces.
    dotPieces.push_back(dashedDivider());
    for (const ThisMacTone tone : { ThisMacTone::coral, ThisMacTone::green, ThisMacTone::amber, ThisMacTone::red, ThisMacTone::none })
        dotPieces.push_back(new ToneDot({ tone, 7 }));
    dotPieces.push_back(dashedDivider());
    // One digit and two digits, so both widths of the count can be compared.
    dotPieces.push_back(new KitCount({ 1 }));
    dotPieces.push_back(new KitCount({ 12 }));

    // The first and fourth tags share a runtime and differ in the optional name, which shows the
    // tag with and without it.
    auto *tags = inRow({ new RuntimeTag({ u"claude-code"_s, std::nullopt, 11 }), new RuntimeTag({ u"codex"_s, std::nullopt, 11 }),
                           new RuntimeTag({ u"opencode"_s, std::nullopt, 11 }),
                           new RuntimeTag({ u"claude-code"_s, u"Backend Developer"_s, 11 }),
                           new RuntimeTag({ u"future-runtime"_s, std::nullopt, 11 }) },
        14);
    // Built from the key codes and not typed out, so the tooltip follows the platform:
    // Ctrl+Shift+F on Windows and Linux, and the Command and Shift symbols on macOS, where
    // Qt::CTRL means Command.
    const QString filesKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F).toString(QKeySequence::NativeText);
    // Both vectors are moved into their rows here, so nothing after this may use them.
    Column({ KitGallerySection::labeled(u"State chips (BoardCardState.Chip)"_s, inRow(std::move(chipPieces), 22)),
               KitGallerySection::labeled(u"Dots alone · tone dots (ThisMacTone) · count"_s, inRow(std::move(dotPieces), 16)),
               KitGallerySection::labeled(u"Badges"_s, badgeRow()),
               Row({ Aligned { KitGallerySection::labeled(u"Runtime tags"_s, tags), Qt::AlignTop },
                   Aligned { KitGallerySection::labeled(u"Sidebar rows"_s, sidebarRows()), Qt::AlignTop },
                   Aligned { KitGallerySection::labeled(u"Tooltip"_s, new KitTooltip({ u"Files "_s + filesKey })), Qt::AlignTop },
                   Stretch {} },
                   40) },
        20)
        .attachTo(this);
}

QList<KitGalleryStates::Chip> KitGalleryStates::standardChips()
{
    using enum BoardCardChip;
    // The constructor keeps this order for the chips and for the dots, so moving an entry moves
    // both.
    return {
        { running, u"Running"_s },
        { user, u"Needs you"_s },
        { moving, u"Moving"_s },
        { asleep, u"Asleep"_s },
        { paused, u"Paused"_s },
        { starting, u"Starting"_s },
        { failed, u"Didn’t start"_s },
        { archived, u"Archived"_s },
        { ended, u"Ended"_s },
        { idle, u"Idle"_s },
    };
}

} // namespace quenby
