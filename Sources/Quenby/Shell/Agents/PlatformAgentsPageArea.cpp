#include "Shell/Agents/PlatformAgentsPage.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/PlatformDevice.h"
#include "AgentsCells.h"
#include "AgentsLayoutChoice.h"
#include "AgentsPanelSlot.h"
#include "Board/PlatformBoard.h"
#include "Platform/AgentPageTab.h"
#include "Platform/CreditsMeter.h"
#include "Platform/PlatformAgent.h"
#include "Presentation/AgentRestart.h"
#include "Presentation/AgentRestartOutcome.h"
#include "Presentation/AgentsTable.h"
#include "Presentation/AgentsTableRow.h"
#include "Presentation/EmptyWords.h"
#include "Presentation/RowAction.h"
#include "Presentation/ThisMacPausedBanner.h"
#include "Shell/Agent/AgentInspectorPanel.h"
#include "Shell/Tour/TourTarget.h"
#include "Shell/Agent/AgentRestartAlert.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/Agent/DeleteAgentDialog.h"
#include "Shell/Agent/EndAgentDialog.h"
#include "Shell/Agent/ForkSheet.h"
#include "Shell/AgentSettings/AgentSettingsSheet.h"
#include "Shell/Agents/Renders/AgentsSeedProps.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitTable.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryItem.h"
#include "Shell/Library/LibraryMenu.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Library/PageHead.h"
#include "Board/AgentBoardMenu.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Sheets/PlatformMoveSheet.h"
#include "Shell/Sheets/CreditsBanner.h"
#include "Shell/Credentials/ConnectSheetHost.h"
#include "Shell/Sheets/LaunchSheet.h"
#include "Shell/Models/ProfilesModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The table's row at `row`, none past its end (a table on its way out may still ask).
const AgentsTableRow *agentsPageRowAt(const QList<std::shared_ptr<const AgentsTableRow>> &rows, int row)
{
    return row >= 0 && row < rows.size() ? rows.at(row).get() : nullptr;
}

// The same, or an empty row past its end.
AgentsTableRow agentsPageRowOr(const QList<std::shared_ptr<const AgentsTableRow>> &rows, int row)
{
    const AgentsTableRow *found = agentsPageRowAt(rows, row);
    return found ? *found : AgentsTableRow {};
}

} // namespace

// The page's list area: the agents as cards in a grid or as the table's rows, each touched
// only when its own row changed.

void PlatformAgentsPage::replaceContent(QWidget *content)
{
    if (m_content) {
        // The old content may be running the click that brought this change about.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    m_areaColumn->addWidget(content);
}

void PlatformAgentsPage::swapTables()
{
    const bool ended = m_state.tab == AgentsPage::Tab::ended;
    if (!ended && layout() == LibraryViews::Layout::cards)
        return;
    if (m_contentKind == (ended ? u"ended-table"_s : u"live-table"_s) && table())
        return;
    std::optional<ParkedTable> back;
    if (m_parked && m_parked->ended == ended && m_parked->table)
        back = std::exchange(m_parked, std::nullopt);
    if (KitTable *shown = table(); shown && m_contentKind == (ended ? u"live-table"_s : u"ended-table"_s)) {
        if (m_parked && m_parked->table)
            m_parked->table->deleteLater();
        m_areaColumn->removeWidget(shown);
        shown->hide();
        m_content = nullptr;
        m_contentKind.clear();
        m_parked = ParkedTable { .ended = !ended,
            .table = shown,
            .drawn = std::exchange(m_drawn, std::nullopt),
            .rows = std::exchange(m_tableRows, {}),
            .shownRows = std::exchange(m_shownRows, {}) };
    }
    if (!back)
        return;
    // Whatever stands in the table's place goes, as when any other content takes it.
    KitTable *taken = back->table;
    replaceContent(taken);
    taken->show();
    m_cardRows.clear();
    m_builtRows.clear();
    m_contentKind = ended ? u"ended-table"_s : u"live-table"_s;
    m_drawn = std::move(back->drawn);
    m_tableRows = std::move(back->rows);
    m_shownRows = std::move(back->shownRows);
}

const QList<PlatformAgentsPage::SharedRow> &PlatformAgentsPage::tableRowsOf(bool ended) const
{
    if (m_parked && m_parked->ended == ended && m_parked->table && m_parked->table != table())
        return m_parked->rows;
    return m_tableRows;
}

void PlatformAgentsPage::refreshArea(
    const QList<AgentsTableRow> &rows, const QList<PlatformAgent> &agents, const std::optional<QString> &chosenID)
{
    const bool ended = m_state.tab == AgentsPage::Tab::ended;
    QString kind;
    if (ended && rows.isEmpty() && m_state.search.isEmpty())
        kind = u"ended-empty"_s;
    else if (rows.isEmpty())
        kind = u"nothing"_s;
    else if (!ended && layout() == LibraryViews::Layout::cards)
        kind = u"cards"_s;
    else
        kind = ended ? u"ended-table"_s : u"live-table"_s;

    if (kind == u"live-table"_s || kind == u"ended-table"_s) {
        if (kind != m_contentKind || !table())
            m_shownRows.clear();
        m_cardRows.clear();
        m_contentKind = kind;
        m_builtRows.clear();
        refreshTable(rows, agents, chosenID, ended);
        return;
    }
    m_shownRows.clear();
    if (kind == u"cards"_s) {
        m_builtRows.clear();
        refreshCards(rows, chosenID);
        return;
    }
    m_cardRows.clear();
    if (kind == m_contentKind && rows == m_builtRows && m_builtVersion == m_recordsVersion && m_content)
        return;
    m_contentKind = kind;
    m_builtRows = rows;
    m_builtVersion = m_recordsVersion;

    if (kind == u"ended-empty"_s) {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, emptyPanelTop, 0, 0);
        column->addWidget(new KitEmptyPanel({
                              .glyph = KitGlyph::agents,
                              .words = EmptyWords::endedAgents(),
                              .primaryGlyph = std::nullopt,
                              .primaryRole = KitRole::secondary,
                              .primary =
                                  [self = QPointer<PlatformAgentsPage>(this)] {
                                      if (self)
                                          self->setTab(AgentsPage::Tab::live);
                                  },
                          }),
            0, Qt::AlignHCenter);
        KitIdentity::setIdentifier(*holder, u"agents-ended-empty"_s);
        replaceContent(holder);
        return;
    }
    if (kind == u"nothing"_s) {
        QLabel *label = KitText::label(nothingHere.toString(), WorkspaceFont::font(13), &WorkspaceTheme::secondary);
        label->setContentsMargins(0, nothingSpace, 0, nothingSpace);
        KitIdentity::setIdentifier(*label, u"agents-nothing"_s);
        replaceContent(label);
        return;
    }
}

void PlatformAgentsPage::refreshCards(const QList<AgentsTableRow> &rows, const std::optional<QString> &chosenID)
{
    LibraryGrid *shown = m_contentKind == u"cards"_s ? grid() : nullptr;
    m_contentKind = u"cards"_s;
    const std::optional<QString> wasChosen = shown ? m_cardChosen : std::nullopt;
    m_cardChosen = chosenID;
    if (!shown) {
        m_cardRows.clear();
        const QPointer<PlatformAgentsPage> self(this);
        shown = new LibraryGrid([self](const QString &id) -> QWidget * {
            const auto row = self ? self->m_cardRows.constFind(id) : QHash<QString, AgentsTableRow>::const_iterator();
            if (!self || row == self->m_cardRows.cend())
                return new QWidget;
            return self->cardOf(*row, id == self->m_cardChosen);
        });
        replaceContent(shown);
    }

    // A card is made again only when its row reads differently; the card it replaces, like the
    // card of an agent gone, may be running the click that brought this redraw about, so it
    // goes once that returns.
    const auto discard = [shown](const QString &id) {
        if (QWidget *card = shown->take(id)) {
            card->hide();
            card->deleteLater();
        }
    };
    QStringList ids;
    ids.reserve(rows.size());
    QHash<QString, AgentsTableRow> made;
    made.reserve(rows.size());
    bool remade = false;
    // How many of the cards there were are of agents still listed.
    qsizetype kept = 0;
    for (const AgentsTableRow &row : rows) {
        ids.append(row.id);
        // An agent listed twice has one card, of its first row, as the grid shows it once.
        if (made.contains(row.id))
            continue;
        const auto was = m_cardRows.constFind(row.id);
        if (was != m_cardRows.cend()) {
            ++kept;
            if (*was != row) {
                discard(row.id);
                remade = true;
            }
        }
        made.insert(row.id, row);
    }
    if (kept != m_cardRows.size()) {
        for (auto it = m_cardRows.cbegin(); it != m_cardRows.cend(); ++it) {
            if (!made.contains(it.key())) {
                discard(it.key());
                remade = true;
            }
        }
    }
    m_cardRows = std::move(made);
    // Cards of agents that came, or were made again, are built here; the others only move.
    if (remade || shown->items() != ids)
        shown->setItems(ids);

    // The cards kept take the choice moved from one agent to another; cards made just now
    // were made with it.
    if (wasChosen != chosenID) {
        for (const std::optional<QString> &id : { wasChosen, chosenID }) {
            auto *card = id ? qobject_cast<LibraryCard *>(shown->card(*id)) : nullptr;
            if (!card || card->props().item.selected == (id == chosenID))
                continue;
            LibraryCard::Props props = card->props();
            props.item.selected = id == chosenID;
            card->setProps(std::move(props));
        }
    }
}

QWidget *PlatformAgentsPage::cardOf(const AgentsTableRow &row, bool chosen)
{
    const QPointer<PlatformAgentsPage> self(this);
    const QString id = row.id;
    return AgentsCells::card(row,
        { .selected = chosen,
            .select =
                [self, id] {
                    if (self)
                        self->select(id);
                },
            .open =
                [self, row] {
                    if (self)
                        self->open(row);
                },
            .menu = [self, row] { return self ? self->menuItems(row) : QList<AgentsRowMenu::Entry> {}; },
            .more = moreButton(row) });
}

void PlatformAgentsPage::refreshTable(const QList<AgentsTableRow> &rows, const QList<PlatformAgent> &agents,
    const std::optional<QString> &chosenID, bool ended)
{
    PlatformModel *model = m_props.model;
    QList<AgentsCells::RecordFacts> facts;
    facts.reserve(agents.size());
    for (const PlatformAgent &agent : agents)
        facts.append(AgentsCells::factsOf(agent, *model));
    QSet<QString> changed = m_shownRows.take(rows, facts, ended);
    // Rows shown again as they were last shown are no change to the table, which may have
    // kept them.
    for (const QString &id : m_shownRows.returned())
        changed.remove(id);
    QStringList ids;
    ids.reserve(rows.size());
    for (const AgentsTableRow &row : rows)
        ids.append(row.id);
    // The table's own list of identities, when it is the same, so the next redraw's
    // comparison of the two is one of a pointer.
    if (KitTable *shown = table(); shown && shown->props().rows == ids)
        ids = shown->props().rows;
    QList<int> shapes;
    shapes.reserve(facts.size());
    for (const AgentsCells::RecordFacts &fact : facts)
        shapes.append(fact.conflicts ? 1 : 0);
    m_tableRows.clear();
    m_tableRows.reserve(rows.size());
    for (const AgentsTableRow &row : rows)
        m_tableRows.append(std::make_shared<const AgentsTableRow>(row));
    drawTable(ids, shapes, chosenID, ended, changed, { agents, {} });
    m_drawn = Drawn { .ids = ids, .shapes = shapes };
}

void PlatformAgentsPage::drawTable(const QStringList &ids, const QList<int> &shapes,
    const std::optional<QString> &chosenID, bool ended, const QSet<QString> &changed, TableRecords records)
{
    KitTable *shown = table();
    if (shown && changed.isEmpty() && shown->props().rows == ids) {
        // Nothing a row shows changed: the rows stay as they are, and only the chosen agent
        // may have moved, so a click in a row finishes in the row it started in.
        shown->setSelected(chosenID);
        return;
    }

    QList<KitTable::Column> columns = ended ? AgentsCells::endedColumns() : AgentsCells::liveColumns();

    PlatformModel *model = m_props.model;
    const QPointer<PlatformAgentsPage> self(this);
    AppShell *shell = m_props.shell;
    KitTable::Props props {
        .columns = std::move(columns),
        .rows = ids,
        .selected = chosenID,
        .dim =
            [self, ended](int row) {
                const AgentsTableRow *shown = self ? agentsPageRowAt(self->tableRowsOf(ended), row) : nullptr;
                return shown && shown->dim;
            },
        .onSelect =
            [self, ended](int row) {
                if (self)
                    self->select(agentsPageRowOr(self->tableRowsOf(ended), row).id);
            },
        .menu = [self, ended](int row, QWidget *parent) -> QMenu * {
            if (!self)
                return nullptr;
            const QList<AgentsRowMenu::Entry> entries = self->menuItems(agentsPageRowOr(self->tableRowsOf(ended), row));
            if (entries.isEmpty())
                return nullptr;
            return AgentsRowMenu::menu(entries, parent);
        },
        .trailing
        = [self, ended](int row) -> QWidget * { return self ? self->moreButton(agentsPageRowOr(self->tableRowsOf(ended), row)) : nullptr; },
        .onOpen =
            [self, ended](int row) {
                if (self)
                    self->open(agentsPageRowOr(self->tableRowsOf(ended), row));
            },
        .attention =
            [self, ended](int row) {
                const AgentsTableRow *shown = self ? agentsPageRowAt(self->tableRowsOf(ended), row) : nullptr;
                return shown && shown->needsYou;
            },
        .cell = [self, model, shell, ended, records = std::move(records)](int row, int column) -> QWidget * {
            const AgentsTableRow *listed = self ? agentsPageRowAt(self->tableRowsOf(ended), row) : nullptr;
            if (!listed)
                return new QWidget;
            const AgentsTableRow &shown = *listed;
            // The record the row was made from, when it is still the one listed: looking it
            // up by id would read the whole list for every cell.
            const qsizetype at = records.order.isEmpty() ? row : records.order.value(row, -1);
            const PlatformAgent *agent = at >= 0 && at < records.agents.size() && records.agents.at(at).id == shown.id
                ? &records.agents.at(at)
                : nullptr;
            return ended ? AgentsCells::endedCell(shown, column, *model, agent)
                         : AgentsCells::cell(shown, column, *model, shell, agent);
        },
        .shape = [shapes](int row) { return shapes.value(row); },
    };
    if (shown) {
        shown->update(std::move(props), changed);
        return;
    }
    // Made inside the area, so from its first rows on it builds only those near the list's
    // viewport.
    replaceContent(new KitTable(std::move(props), m_area));
}

} // namespace quenby
