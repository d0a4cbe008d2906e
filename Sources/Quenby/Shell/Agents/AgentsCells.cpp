/*
 * Builds the widgets for the live and ended agents tables and the agents' cards, and works out how
 * wide each table value needs to be. Building and measuring mirror each other: cell() and
 * endedCell() switch on the same column indexes as valueWidth(), which mostly measures a probe
 * from the same builders and remembers its width under a key. Whatever changes a cell's width must
 * therefore be part of that key or of the RecordFacts taken from the agent's record. Builders
 * return widgets without a parent, so the caller has to place or own them.
 */
#include "AgentsCells.h"

#include "AgentsAgentCell.h"
#include "Shell/Kit/KitMenus.h"
#include "AgentsDot.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentSettingsCopy.h"
#include "Presentation/AgentsTableRow.h"
#include "Presentation/PlaceLabel.h"
#include "Presentation/TileFace.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/AppShell.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/PlaceText.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryChips.h"
#include "Shell/Library/LibraryItem.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTrailing.h"
#include "Shell/Models/PlatformModel.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <QHash>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AgentsCells {

namespace {

// This gap and the next repeat the spacings AgentsAgentCell lays itself out with (11 beside the
// tile, 6 before the dot). agentValueWidth adds them up without building a cell, so a change on
// one side alone makes the measured width wrong.
constexpr int agentCellGap = 11;
constexpr int agentNameGap = 6;
constexpr int agentTileSize = 32;
constexpr qreal dimmedTile = 0.7;
constexpr int trailingInset = 28;

// The text button under the state chip: no border, no fill, the accent colour.
class ConflictsButton final : public QAbstractButton
{
public:
    explicit ConflictsButton(const QString &name, QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(u"Conflicts to resolve"_s);
        setToolTip(PlainToolTip::of(u"Open Resolve conflicts for "_s + name));
        setFont(WorkspaceFont::font(11.5, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        // Held to its size hint, so the room beside the words in the cell does not become part of
        // the button.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        KitIdentity::set(*this, u"agents-conflicts"_s, text());
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 2, metrics.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(WorkspaceTheme::accent());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// The Agent cell's natural width from its fonts alone: a list of thousands measures every
// name, and a cell made only to be measured would cost a widget each.
int agentValueWidth(const AgentsTableRow &row, bool dot)
{
    // The dot stands on the name's line, so it widens the name and not the line under it. The two
    // lines are stacked, so the wider one decides: a name of 100.4 without a dot over a line of 80
    // gives 32 + 11 + 101 = 144. Rounding up comes last, so no fraction of a pixel is lost.
    const qreal name = QFontMetricsF(AgentsAgentCell::nameFont()).horizontalAdvance(row.name)
        + (dot ? agentNameGap + AgentsDot::diameter : 0);
    const qreal meta = QFontMetricsF(AgentsAgentCell::metaFont()).horizontalAdvance(row.meta);
    return agentTileSize + agentCellGap + int(std::ceil(std::max(name, meta)));
}

AgentTile *tileOf(const AgentsTableRow &row, bool dimmed)
{
    auto *tile = new AgentTile({ .name = row.name, .size = agentTileSize, .face = TileFace::forChip(row.chip) });
    // The effect fades the tile as a whole, face included, and belongs to the tile once set. A
    // dimmed name is handled apart from this, by its colour in agentCell.
    if (dimmed) {
        auto *effect = new QGraphicsOpacityEffect(tile);
        effect->setOpacity(dimmedTile);
        tile->setGraphicsEffect(effect);
    }
    return tile;
}

QWidget *boardAndTeamCell(const AgentsTableRow &row)
{
    // The tip carries what the cell may leave out: the team's name for a lead, otherwise the row's
    // full list of chips.
    const QString tip = PlainToolTip::of(row.teamLead ? u"Leads "_s + row.team : row.chips.join(u", "_s));
    if (!row.teamLead) {
        // The chips alone stand where a holder would put them (at the start, as wide as they
        // are, centred down): one widget less in every row.
        auto *chips = new LibraryChips({ .chips = LibraryViews::chips(row.chips, 1) });
        chips->setToolTip(tip);
        return chips;
    }
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(5);
    if (row.teamLead) {
        auto *crown = new KitIcon({ .glyph = KitGlyph::crown, .size = 11 });
        KitText::follow(*crown, QPalette::WindowText, &WorkspaceTheme::coral);
        KitIdentity::set(*crown, u"agents-team-lead"_s, u"Lead"_s);
        line->addWidget(crown, 0, Qt::AlignVCenter);
    }
    line->addWidget(new LibraryChips({ .chips = LibraryViews::chips(row.chips, 1) }), 0, Qt::AlignVCenter);
    // Takes the spare width, so the crown and the chips stay together at the start.
    line->addStretch(1);
    cell->setToolTip(tip);
    return cell;
}

QWidget *trailingText(const QString &text, qreal size, KitText::Token color)
{
    QLabel *label = KitText::label(text, WorkspaceFont::font(size), std::move(color));
    // The inset is the label's own margin, which saves a holder with a layout and is counted when
    // the label is measured.
    label->setContentsMargins(0, 0, trailingInset, 0);
    return label;
}

} // namespace

const QList<KitTable::Column> &liveColumns()
{
    // The order is a contract: cell() and the live half of valueWidth() switch on these indexes,
    // so moving a column here means moving its case in both. Agent is the one column without a
    // width of its own.
    static const QList<KitTable::Column> columns {
        { u"Agent"_s, std::nullopt, Qt::AlignLeft },
        { u"Board and team"_s, 150, Qt::AlignLeft },
        { u"State"_s, 190, Qt::AlignLeft },
        { u"Where"_s, 150, Qt::AlignLeft },
        { u"Last"_s, 98, Qt::AlignRight },
    };
    return columns;
}

const QList<KitTable::Column> &endedColumns()
{
    // Indexed by endedCell() and by the ended half of valueWidth(), which must follow any change
    // of order here.
    static const QList<KitTable::Column> columns {
        { u"Agent"_s, std::nullopt, Qt::AlignLeft },
        { u"Ended"_s, 200, Qt::AlignLeft },
        { u"Its files"_s, 240, Qt::AlignLeft },
    };
    return columns;
}

std::optional<PlatformAgent> record(const PlatformModel &model, const QString &id)
{
    // A scan of the whole list that returns a copy, so the result stays valid when the model's
    // list changes. Callers filling many rows can pass the record they already hold and skip the
    // scan.
    for (const PlatformAgent &agent : model.agents()) {
        if (agent.id == id)
            return agent;
    }
    return std::nullopt;
}

namespace {

// The record `agent` when it is the row's, else the model's.
std::optional<PlatformAgent> agentsCellRecord(
    const AgentsTableRow &row, const PlatformModel &model, const PlatformAgent *agent)
{
    // The id is compared, so a record handed in for another row is passed over instead of lending
    // this row its dot or conflicts.
    if (agent && agent->id == row.id)
        return *agent;
    return record(model, row.id);
}

} // namespace

QWidget *agentCell(const AgentsTableRow &row, const PlatformModel &model, const PlatformAgent *known)
{
    // None when the model no longer lists the agent; the cell is then still built from the row,
    // without a dot.
    const std::optional<PlatformAgent> agent = agentsCellRecord(row, model, known);
    auto *cell = new AgentsAgentCell({ .name = row.name,
        .meta = row.meta,
        .nameColor = row.dim ? KitText::Token(&WorkspaceTheme::text3) : KitText::Token(&WorkspaceTheme::ink),
        .tile = tileOf(row, row.dim),
        .dot = agent && model.noticeDot(*agent)
            ? new AgentsDot(&WorkspaceTheme::coral, u"Its computer reported something about its folder"_s)
            : nullptr });
    KitIdentity::set(*cell, u"platform-agent-row"_s, row.name);
    return cell;
}

namespace {

// The state cell of a row whose record carries `agent` (none for a row the model no longer
// lists).
QWidget *stateCellOf(const AgentsTableRow &row, const std::optional<PlatformAgent> &agent, AppShell *shell);

// Widths of values already measured, by column and by what decides the width: a list holds a
// few hundred distinct values at most (the same state words, places and times again and
// again), however many agents it has.
QHash<QString, int> &measuredValues()
{
    // One table for the whole process, with no lock: measuring builds widgets, which ties it to
    // the GUI thread.
    static QHash<QString, int> measured;
    return measured;
}

int measuredWidth(const QString &key, const std::function<QWidget *()> &make)
{
    // The maker runs when the key is new, so a key must name everything that affects the width;
    // two values sharing a key share the first one's width.
    QHash<QString, int> &measured = measuredValues();
    if (const auto found = measured.constFind(key); found != measured.cend())
        return found.value();
    // Names of places and boards come from the account: the table is bounded, not the names.
    if (measured.size() > 4096)
        measured.clear();
    // The probe is never shown and is destroyed on return; its width alone is kept.
    const std::unique_ptr<QWidget> probe(make());
    // The larger of the two hints is taken. A widget with no minimum hint reports -1, which then
    // changes nothing.
    const int width = probe->sizeHint().expandedTo(probe->minimumSizeHint()).width();
    measured.insert(key, width);
    return width;
}

} // namespace

RecordFacts factsOf(const PlatformAgent &agent, const PlatformModel &model)
{
    RecordFacts facts;
    facts.dot = model.noticeDot(agent);
    // The same condition as hasConflicts in stateCellOf. If they drift apart, the State column is
    // measured without a button it shows, or with one it lacks.
    if (agent.unresolvedMerge && !agent.state.isEnded())
        facts.conflicts = agent.unresolvedMerge;
    return facts;
}

int valueWidth(const AgentsTableRow &row, int column, bool ended, const RecordFacts &facts)
{
    // Separates the parts of a key, so that chips "a" and "bc" do not read the same as "ab" and
    // "c". The prefix before it names the table and column, as in e1 or l3, since equal words can
    // be drawn differently elsewhere.
    const QChar unit(u'\x1f');
    if (column == 0)
        return agentValueWidth(row, facts.dot);
    if (ended) {
        switch (column) {
        case 1:
            return measuredWidth(u"e1"_s + unit + row.endedWords,
                [&] { return new LibraryState(row.endedWords, LibraryState::Tone::none); });
        case 2:
            return measuredWidth(u"e2"_s + unit + row.filesWords,
                [&] { return trailingText(row.filesWords, 12.5, &WorkspaceTheme::secondary); });
        default:
            return 0;
        }
    }
    switch (column) {
    case 1: {
        const LibraryViews::Chips chips = LibraryViews::chips(row.chips, 1);
        // The lead flag counts because the crown takes room; the team's name does not, being in
        // the tip alone. A lead with "Ops" shown and two chips left over has the parts l1, lead,
        // Ops and 2.
        return measuredWidth(u"l1"_s + unit + (row.teamLead ? u"lead"_s : QString()) + unit + chips.shown.join(unit)
                + unit + QString::number(chips.more),
            [&] { return boardAndTeamCell(row); });
    }
    case 2: {
        // Measured with neither record nor shell, so the conflicts button stays out and the key
        // needs no agent. The last part is empty, r, s or rs, for the marks after the chip.
        const int first = measuredWidth(u"l2"_s + unit + QString::number(int(row.chip)) + unit + row.word + unit
                + (row.restarted ? u"r"_s : QString()) + (row.settingsChanged ? u"s"_s : QString()),
            [&] { return stateCellOf(row, std::nullopt, nullptr); });
        if (!facts.conflicts)
            return first;
        // The button stands under the chip's line, so the wider of the two counts: 90 and 120 give
        // 120, not 210. Its words are the same for every agent, so one key serves them all, and
        // the name left empty here goes into the tooltip alone.
        return std::max(first, measuredWidth(u"l2c"_s, [&] { return new ConflictsButton(QString()); }));
    }
    case 3:
        return measuredWidth(u"l3"_s + unit + QString::number(int(row.placeTone)) + unit + row.placeText,
            [&] { return new PlaceText({ .text = row.placeText, .tone = row.placeTone, .size = 12.5 }); });
    case 4:
        return measuredWidth(
            u"l4"_s + unit + row.last, [&] { return trailingText(row.last, 11.5, &WorkspaceTheme::text3); });
    default:
        return 0;
    }
}

namespace {

QWidget *stateCellOf(const AgentsTableRow &row, const std::optional<PlatformAgent> &agent, AppShell *shell)
{
    // An ended agent shows no button even if its record still names a merge.
    const bool hasConflicts = agent && agent->unresolvedMerge && !agent->state.isEnded();
    if (!row.restarted && !row.settingsChanged && !hasConflicts) {
        // The chip alone stands where its holder would put it: one widget less in every row.
        return new StateChip({ .chip = row.chip, .word = row.word, .size = 12.5 });
    }
    auto *cell = new QWidget;
    auto *first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(6);
    first->addWidget(new StateChip({ .chip = row.chip, .word = row.word, .size = 12.5 }), 0, Qt::AlignVCenter);
    if (row.restarted) {
        QLabel *restarted = KitText::label(u"· restarted"_s, WorkspaceFont::font(12.5), &WorkspaceTheme::text3);
        // Keeps the words at their natural width when the column is tight.
        restarted->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        first->addWidget(restarted, 0, Qt::AlignVCenter);
    }
    if (row.settingsChanged)
        first->addWidget(
            new AgentsDot(&WorkspaceTheme::accent, AgentSettingsCopy::changed.toString()), 0, Qt::AlignVCenter);
    first->addStretch(1);

    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addLayout(first);
    if (hasConflicts) {
        auto *conflicts = new ConflictsButton(agent->name);
        // Copied for the click handler, which runs long after the row and record passed in here
        // may be gone. The shell is held weakly for the same reason, and a click after it is gone
        // does nothing.
        const QString id = agent->id;
        const QString merge = *agent->unresolvedMerge;
        const QPointer<AppShell> target(shell);
        QObject::connect(conflicts, &QAbstractButton::clicked, conflicts, [target, id, merge] {
            if (target)
                target->setSection(AppSection::mergeOf(id, merge));
        });
        column->addWidget(conflicts, 0, Qt::AlignLeft);
    }
    return cell;
}

} // namespace

QWidget *stateCell(const AgentsTableRow &row, const PlatformModel &model, AppShell *shell, const PlatformAgent *agent)
{
    return stateCellOf(row, agentsCellRecord(row, model, agent), shell);
}

QWidget *cell(
    const AgentsTableRow &row, int column, const PlatformModel &model, AppShell *shell, const PlatformAgent *agent)
{
    switch (column) {
    case 0:
        return agentCell(row, model, agent);
    case 1:
        return boardAndTeamCell(row);
    case 2:
        return stateCell(row, model, shell, agent);
    case 3:
        return new PlaceText({ .text = row.placeText, .tone = row.placeTone, .size = 12.5 });
    case 4:
        return trailingText(row.last, 11.5, &WorkspaceTheme::text3);
    default:
        // An index outside the columns gets an empty widget, never null, so the caller can place
        // the result unchecked.
        return new QWidget;
    }
}

QWidget *endedCell(const AgentsTableRow &row, int column, const PlatformModel &model, const PlatformAgent *agent)
{
    switch (column) {
    case 0:
        // The ended table uses the record here alone, for the notice dot; its other columns come
        // from the row.
        return agentCell(row, model, agent);
    case 1:
        return new LibraryState(row.endedWords, LibraryState::Tone::none);
    case 2:
        return trailingText(row.filesWords, 12.5, &WorkspaceTheme::secondary);
    default:
        return new QWidget;
    }
}

QWidget *card(const AgentsTableRow &row, CardActions actions)
{
    LibraryItem item;
    item.title = row.name;
    item.description = PlaceLabel::words(row.placeText);
    // Up to two chips, where a table cell asks for one.
    item.chips = LibraryViews::chips(row.chips, 2);
    item.attention = row.needsYou;
    item.selected = actions.selected;
    // The item's open takes the select action; the action that opens the agent goes to the card
    // itself, as onOpen.
    item.open = actions.select;

    auto *action = new QWidget;
    auto *line = new QHBoxLayout(action);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new LibraryTrailing(row.last), 0, Qt::AlignVCenter);
    // Optional: without it the corner holds just the time. Adding it to the layout makes it a
    // child of the action widget.
    if (actions.more)
        line->addWidget(actions.more, 0, Qt::AlignVCenter);

    LibraryItemViews views {
        .tile = tileOf(row, false),
        .meta = new LibraryMeta(row.meta),
        .state = new StateChip({ .chip = row.chip, .word = row.word, .size = 12.5 }),
        .action = action,
    };
    auto *card = new LibraryCard({ .item = std::move(item), .onOpen = actions.open }, views);
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    // The card is the connection's context, so the handler goes with it. The entries function is
    // copied in and called at each request, so the menu reflects the agent at that moment and not
    // when the card was made.
    QObject::connect(
        card, &QWidget::customContextMenuRequested, card, [card, entries = actions.menu](const QPoint &at) {
            QMenu *menu = AgentsRowMenu::menu(entries ? entries() : QList<AgentsRowMenu::Entry> {}, card);
            // Deleted through the event loop, because the menu is still at work when it announces
            // that it is hiding.
            QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
            if (!menu->isEmpty())
                KitMenus::popup(*menu, card->mapToGlobal(at));
        });
    return card;
}

} // namespace quenby::AgentsCells
