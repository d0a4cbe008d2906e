/*
 * Shows a key that opens a menu of card arrangements, built anew on each click so that its header
 * tells the current selection. One table gives the entries' order, titles and glyphs, while their
 * key hints are looked up in the canvas's shortcuts, so the two cannot drift apart. Choosing an
 * arrangement calls the model; the last entry runs the help callback.
 */
#include "Shell/Board/Canvas/SurfaceArrange.h"

#include "Board/CanvasKeyboard.h"
#include "Shell/Board/Canvas/CanvasSurfaceModel.h"
#include "Shell/Kit/KitMenuLabel.h"
#include "Shell/Kit/KitMenus.h"
#include "Testing/CanvasProbe.h"

#include <QMenu>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct ArrangeEntry
{
    CanvasArrangement arrangement;
    const char16_t *title;
    KitGlyph glyph;
};

// The menu lists these rows in this order, and an arrangement without a row here has no entry.
constexpr std::array<ArrangeEntry, 5> kArrangeEntries { {
    { CanvasArrangement::tidy, u"Tidy up", KitGlyph::check },
    { CanvasArrangement::grid, u"Grid", KitGlyph::board },
    { CanvasArrangement::row, u"Row", KitGlyph::arrow },
    { CanvasArrangement::column, u"Column", KitGlyph::arrowDown },
    { CanvasArrangement::bySession, u"By session", KitGlyph::agents },
} };

const QString kArrangeLabel = u"Arrange \u25BE"_s;

} // namespace

SurfaceArrange::SurfaceArrange(CanvasSurfaceModel &model, std::function<void()> help, QWidget *parent)
    // The key calls its action only on a click, when this object is whole.
    : SurfaceKey(
        kArrangeLabel, [this] { showMenu(); }, parent)
    , m_model(&model)
    , m_help(std::move(help))
{
    setToolTip(u"Arrange the selected cards, or all of them"_s);
    setAccessibleName(kArrangeLabel);
    CanvasProbe::probe(this, u"arrange"_s, rect());
}

void SurfaceArrange::showMenu()
{
    QMenu *shown = menu();
    // Each click makes another menu as a child of this key; without deletion on close they would
    // pile up until the key itself is destroyed.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    KitMenus::popupBelow(*shown, *this);
}

QString SurfaceArrange::header(int selected)
{
    // A single selected card counts as no selection: 0 and 1 give "Every card", 3 gives "The 3
    // selected cards".
    return selected < 2 ? u"Every card"_s : u"The %1 selected cards"_s.arg(selected);
}

QString SurfaceArrange::itemTitle(CanvasArrangement arrangement)
{
    for (const ArrangeEntry &entry : kArrangeEntries) {
        if (entry.arrangement == arrangement)
            return QString::fromUtf16(entry.title);
    }
    return QString();
}

QString SurfaceArrange::itemKeys(CanvasArrangement arrangement)
{
    // The first row with a binding for exactly this arrangement wins, and its whole key text is
    // returned; an arrangement bound to no key gets an empty hint.
    for (const CanvasShortcut &row : Canvas::shortcuts()) {
        const bool binds = std::any_of(row.bindings.cbegin(), row.bindings.cend(),
            [&](const auto &binding) { return binding.command == CanvasCommand::arrange(arrangement); });
        if (binds)
            return row.keys;
    }
    return QString();
}

QMenu *SurfaceArrange::menu()
{
    auto *made = new QMenu(this);
    // A model that is gone counts as an empty selection.
    made->addSection(header(m_model ? int(m_model->selection().size()) : 0));
    for (const ArrangeEntry &entry : kArrangeEntries) {
        QAction *item = KitMenuLabel::make(itemTitle(entry.arrangement), entry.glyph, made);
        KitMenus::setKeys(*item, itemKeys(entry.arrangement));
        // The model may go while the menu is open, so the action keeps its own guarded pointer and
        // a copy of the arrangement. The menu is the connection's context, so the connection ends
        // with it.
        const QPointer<CanvasSurfaceModel> model = m_model;
        connect(item, &QAction::triggered, made, [model, arrangement = entry.arrangement] {
            if (model)
                model->arrange(arrangement);
        });
        made->addAction(item);
    }
    made->addSeparator();
    QAction *shortcuts = KitMenuLabel::make(u"Keyboard shortcuts"_s, KitGlyph::info, made);
    KitMenus::setKeys(*shortcuts, u"?"_s);
    // This action reads m_help, so the key, not the menu, is the context; an empty callback makes
    // the entry do nothing.
    connect(shortcuts, &QAction::triggered, this, [this] {
        if (m_help)
            m_help();
    });
    made->addAction(shortcuts);
    return made;
}

void SurfaceArrange::paintEvent(QPaintEvent *event)
{
    CanvasProbe::probe(this, u"arrange"_s, rect());
    SurfaceKey::paintEvent(event);
}

} // namespace quenby
