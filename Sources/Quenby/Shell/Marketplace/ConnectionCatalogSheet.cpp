/*
 * Runs the catalog sheet: a list of servers, the detail of the chosen one and a foot that adds it
 * to the library. m_state holds what is shown; setters change it, and refresh() redraws toolbar,
 * list, detail and foot from it. Reads are coroutines that begin with the first show, write their
 * answers into m_state and redraw. The chosen entry is derived from the list, and its record
 * becomes the pick that the fields edit. Adding saves the server built from that pick through the
 * platform model and reports its id through the done callback.
 */
#include "Shell/Marketplace/ConnectionCatalogSheet.h"

#include "Cloud/CloudFailure.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/McpCatalog.h"
#include "Library/McpSignIn.h"
#include "Library/McpToolEndpoints.h"
#include "Library/McpToolWords.h"
#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"
#include "Presentation/LabelCase.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KeyedTask.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitMenuField.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/KitWrapText.h"
#include "Shell/Marketplace/CatalogFieldRow.h"
#include "Shell/Marketplace/CatalogFixedInputs.h"
#include "Shell/Marketplace/CatalogResultList.h"
#include "Shell/Marketplace/CatalogResultRow.h"
#include "Shell/Marketplace/CatalogSheetFacts.h"
#include "Shell/Marketplace/CatalogSheetFoot.h"
#include "Shell/Marketplace/CatalogSheetHosts.h"
#include "Shell/Marketplace/CatalogSheetWords.h"
#include "Shell/Marketplace/CatalogSignInBox.h"
#include "Shell/Marketplace/CatalogToolLimits.h"
#include "Shell/Marketplace/ConnectionTile.h"
#include "Shell/Marketplace/FactLink.h"
#include "Shell/Marketplace/MarketplaceSearch.h"
#include "Shell/Marketplace/McpToolsList.h"
#include "Shell/Models/PlatformModel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Out of the tree at once, gone once the event that may have come from inside it is over.
void catalogSheetDiscard(QWidget *widget)
{
    // Null is accepted, so a caller can hand over a pointer to a piece that may not have been
    // made, as refreshResults() does with its banner.
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// A plain fill of one theme colour, behind a column.
class CatalogSheetGround final : public QWidget
{
public:
    explicit CatalogSheetGround(WorkspaceTheme::Token token, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_token(token)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The token is resolved at each paint, so the ground takes the colour in force at that
        // moment; a colour stored at construction would stay behind after a theme change.
        painter.fillRect(rect(), WorkspaceTheme::color(m_token));
    }

private:
    WorkspaceTheme::Token m_token;
};

QLabel *catalogSheetText(const QString &text, const QFont &font, KitText::Token color, bool wraps = false)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(wraps);
    return label;
}

QString catalogSheetWayTitle(McpDraft::Kind way)
{
    switch (way) {
    case McpDraft::Kind::remote:
        return CatalogSheetWords::remoteWay.toString();
    case McpDraft::Kind::npm:
        return CatalogSheetWords::machineWay + u"npm"_s;
    case McpDraft::Kind::pypi:
        return CatalogSheetWords::machineWay + u"PyPI"_s;
    }
    return {};
}

// “npm ↗” loses its last two characters, the space and the arrow, and becomes “npm”; a title
// without that ending is returned as it is.
QString catalogSheetLinkTitle(const QString &title)
{
    // The link view draws its own arrow after the title.
    return title.endsWith(u" ↗"_s) ? title.chopped(2) : title;
}

} // namespace

// Builds both panes and draws them once from the state given in the props. No read begins here:
// start() does that on the first show. refresh() has to stay last, since it writes to widgets that
// makeToolbar(), makeResults() and makeFoot() create.
ConnectionCatalogSheet::ConnectionCatalogSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_allTask(std::make_unique<KeyedTask>())
    , m_detailTask(std::make_unique<KeyedTask>())
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"catalog-sheet"_s);
    // The sheet opens at its largest size and can be made smaller down to the minimum, but not
    // larger.
    setMinimumSize(minimumSheet);
    setMaximumSize(idealSheet);
    resize(idealSheet);

    // The props only seed the state. From here on the sheet reads and changes m_state, so a tab or
    // search picked by the person is not written back to the props.
    m_state.tab = m_props.tab;
    m_state.search = m_props.search;
    m_state.selected = m_props.selected;
    m_state.pick = m_props.pick;
    m_state.previewTools = m_props.previewTools;

    m_catalogPane = new QWidget;
    auto *results = new CatalogSheetGround(WorkspaceTheme::Token::sidebar);
    results->setFixedWidth(resultsWidth);
    Column({ makeResults() }).attachTo(results);
    auto *detailGround = new CatalogSheetGround(WorkspaceTheme::Token::background);
    m_detailStack = new QStackedLayout(detailGround);
    m_placeholder = catalogSheetText(QString(), WorkspaceFont::font(13), &WorkspaceTheme::text3);
    m_placeholder->setAlignment(Qt::AlignCenter);
    KitIdentity::setIdentifier(*m_placeholder, u"catalog-detail-placeholder"_s);
    m_detailStack->addWidget(m_placeholder);
    Column({ makeToolbar(), new KitRule,
               Row({ results, new KitRule(KitRule::Props { .vertical = true }), Aligned { detailGround, {}, 1 } }),
               new KitRule, makeFoot() })
        .attachTo(m_catalogPane);
    // Index 2 is the row with the list and the detail (toolbar 0, rule 1, row 2), which takes the
    // spare height. An entry added above it in the column shifts this index.
    static_cast<QBoxLayout *>(m_catalogPane->layout())->setStretch(2, 1);
    // m_foot is set by makeFoot() while the column above is being built, so this cannot move
    // before it.
    m_foot->cancelOnEscape(*m_catalogPane);

    m_ownPane = new QWidget;
    KitIdentity::setIdentifier(*m_ownPane, u"catalog-own"_s);
    auto *back = new KitButton({ .title = CatalogSheetWords::backToCatalog.toString(),
        .style = KitButton::Style::ghost,
        .size = KitButton::Size::sm,
        .action = [this] { setOwn(false); } });
    KitIdentity::setIdentifier(*back, u"catalog-back"_s);
    Column({ Row({ back, Stretch {} }, 0, QMargins(20, 20, 0, 0)) }).attachTo(m_ownPane);

    // The two panes share one stacked layout; setOwn() switches between them, so the catalog keeps
    // its state while the person's own form is in front.
    m_modes = new QStackedLayout(this);
    m_modes->addWidget(m_catalogPane);
    m_modes->addWidget(m_ownPane);
    // A connection saved (here or elsewhere) turns its row to "Added" and Add off.
    if (m_props.platform)
        connect(m_props.platform, &PlatformModel::mcpsChanged, this, [this] { refresh(); });
    refresh();
}

ConnectionCatalogSheet::~ConnectionCatalogSheet() = default;

QWidget *ConnectionCatalogSheet::makeToolbar()
{
    using namespace KitLayout;
    auto *toolbar = new QWidget;
    QLabel *title = catalogSheetText(
        CatalogSheetWords::title.toString(), WorkspaceFont::font(18, QFont::DemiBold), &WorkspaceTheme::ink);
    auto *own = new KitButton({ .title = CatalogSheetWords::addYourOwn.toString(),
        .glyph = KitGlyph::plus,
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] { setOwn(true); } });
    own->setToolTip(CatalogSheetWords::addYourOwnHelp.toString());
    own->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KitIdentity::setIdentifier(*own, u"catalog-add-your-own"_s);

    // Starts without segments: the first refreshToolbar() compares 0 with its 2 and supplies both,
    // with their totals. The selection is read from and written to m_state through these
    // callbacks, so the control keeps no second copy that could drift from the sheet's.
    m_tabs = new KitSegmented({ .segments = {},
        .selection = { .get = [this] { return QVariant(int(m_state.tab)); },
            .set = [this](const QVariant &value) { setTab(Tab(value.toInt())); } } });
    m_tabs->setFixedWidth(280);
    KitIdentity::setIdentifier(*m_tabs, u"catalog-tabs"_s);
    m_search = new MarketplaceSearch({ .prompt = CatalogSheetWords::searchPrompt.toString(),
        .text
        = { .get = [this] { return m_state.search; }, .set = [this](const QString &text) { setSearch(text); } } });
    KitIdentity::setIdentifier(*m_search, u"catalog-search"_s);

    Column({ Row({ title, Stretch {}, own }), Row({ m_tabs, Aligned { m_search, {}, 1 } }, 12) }, 12,
        QMargins(20, 18, 20, 14))
        .attachTo(toolbar);
    return toolbar;
}

QWidget *ConnectionCatalogSheet::makeResults()
{
    m_resultsArea = new QScrollArea;
    m_resultsArea->setFrameShape(QFrame::NoFrame);
    m_resultsArea->setWidgetResizable(true);
    m_resultsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_resultsArea->setFocusPolicy(Qt::StrongFocus);
    KitIdentity::setIdentifier(*m_resultsArea, u"catalog-results"_s);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(2);
    m_recommendedLine = catalogSheetText(
        McpCatalog::recommendedLine.toString(), WorkspaceFont::font(12), &WorkspaceTheme::secondary, true);
    m_recommendedLine->setContentsMargins(10, 0, 10, 6);
    m_count = catalogSheetText(QString(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::text3);
    m_count->setContentsMargins(10, 0, 10, 4);
    KitIdentity::setIdentifier(*m_count, u"catalog-count"_s);
    // A fixed place for the failure banner: the banner comes and goes inside it, and the order of
    // the column stays the same.
    m_failureSlot = new QWidget;
    auto *failureLayout = new QVBoxLayout(m_failureSlot);
    failureLayout->setContentsMargins(6, 0, 6, 0);
    m_empty = catalogSheetText(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::text3, true);
    m_empty->setContentsMargins(10, 10, 10, 10);
    KitIdentity::setIdentifier(*m_empty, u"catalog-empty"_s);
    // The tag callback reads the library names and the pick that refreshResults() stored, instead
    // of calling tag(). That one works out added() and chosen() afresh, which for a long list
    // would be repeated for every row.
    m_list = new CatalogResultList(
        [this](const McpCatalogEntry &entry) { return tagWith(entry, m_tagLibrary, m_tagPicked); },
        [this](const QString &name) { select(name); });
    m_spinner = new QWidget;
    auto *spinnerRow = new QHBoxLayout(m_spinner);
    spinnerRow->setContentsMargins(10, 10, 10, 10);
    spinnerRow->addStretch(1);
    spinnerRow->addWidget(new BusyIndicator);
    spinnerRow->addStretch(1);
    KitIdentity::setIdentifier(*m_spinner, u"catalog-spinner"_s);

    column->addWidget(m_recommendedLine);
    column->addWidget(m_count);
    column->addWidget(m_failureSlot);
    column->addWidget(m_empty);
    column->addWidget(m_list);
    column->addWidget(m_spinner);
    column->addStretch(1);
    m_resultsArea->setWidget(content);
    KitScroll::showThrough(*m_resultsArea);
    // eventFilter() treats the area and its viewport alike, so both are watched for focus and key
    // presses.
    m_resultsArea->installEventFilter(this);
    m_resultsArea->viewport()->installEventFilter(this);
    // Asks for the next page when the last row may have come into view. Scrolling changes the
    // value; a list that grew, shrank or was given more room changes the range, perhaps without
    // any scrolling. rowShown() then decides whether a read is due, so calling this often costs
    // little.
    const auto looked = [this] {
        if (!m_state.all.isEmpty())
            rowShown(m_state.all.constLast().name);
    };
    connect(m_resultsArea->verticalScrollBar(), &QScrollBar::valueChanged, this, looked);
    connect(m_resultsArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, looked);
    return m_resultsArea;
}

QWidget *ConnectionCatalogSheet::makeFoot()
{
    m_foot = new CatalogSheetFoot({ .add = [this] { add(); }, .cancel = [this] { finish(std::nullopt); } });
    return m_foot;
}

// Derived values.

QList<McpCatalogEntry> ConnectionCatalogSheet::results() const
{
    // The All tab shows the entries as the source returned them, as the search was already part of
    // the read. The recommended shelf is held whole and filtered here, so its results follow each
    // letter at once.
    if (m_state.tab == Tab::all)
        return m_state.all;
    return McpCatalog::shelf(m_state.shelf, m_state.search);
}

// The entry the detail shows. The stored selection is just a name, and while the list does not
// hold it the first entry stands in. With “b” selected in a, b, c the answer is b; a search that
// leaves a, c gives a; clearing that search gives b again, because the selection itself was not
// changed. An empty list gives none.
std::optional<McpCatalogEntry> ConnectionCatalogSheet::chosen() const
{
    const QList<McpCatalogEntry> list = results();
    if (list.isEmpty())
        return std::nullopt;
    if (m_state.selected) {
        for (const McpCatalogEntry &entry : list) {
            if (entry.name == *m_state.selected)
                return entry;
        }
    }
    return list.constFirst();
}

QSet<QString> ConnectionCatalogSheet::added() const
{
    QSet<QString> names;
    if (!m_props.platform)
        return names;
    for (const PlatformMcp &mcp : m_props.platform->mcps()) {
        // Connections without a registry source are skipped, so one set up by hand does not mark a
        // catalog row as added.
        if (const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource())
            names.insert(source->name);
    }
    return names;
}

std::optional<QString> ConnectionCatalogSheet::countLine() const
{
    const qint64 shown = results().size();
    // The source's total counts matches beyond the pages read so far. Until a first page has
    // answered, the number of rows shown takes its place.
    if (m_state.tab == Tab::all)
        return McpCatalog::countWords(m_state.total.value_or(shown), m_state.catalogTotal, m_state.search);
    // Compares the filtered shelf with the whole one, which an empty search returns.
    return McpCatalog::countWords(shown, McpCatalog::shelf(m_state.shelf, QString()).size(), m_state.search);
}

QString ConnectionCatalogSheet::tag(const McpCatalogEntry &entry) const
{
    return tagWith(entry, added(), chosen());
}

QString ConnectionCatalogSheet::tagWith(
    const McpCatalogEntry &entry, const QSet<QString> &library, const std::optional<McpCatalogEntry> &picked) const
{
    // The order decides which tag wins: in the library first, then set to run on the machine, then
    // the entry's own kind. The machine tag needs the pick to belong to this very entry, so a pick
    // left from another row does not mark this one.
    if (library.contains(entry.name))
        return CatalogSheetWords::addedTag.toString();
    const bool onMachine = picked && picked->name == entry.name && m_state.pick && m_state.pick->entry() == entry
        && m_state.pick->way != McpDraft::Kind::remote;
    if (onMachine)
        return CatalogSheetWords::onMachineTag.toString();
    return entry.kindWords();
}

// True when the loaded pick belongs to the entry now chosen. Between choosing another row and the
// arrival of its record the pick is missing or still that of the former row, and nothing about it
// should reach the foot.
bool ConnectionCatalogSheet::pickReady() const
{
    const std::optional<McpCatalogEntry> picked = chosen();
    return m_state.pick && picked && m_state.pick->entry().name == picked->name;
}

bool ConnectionCatalogSheet::savesSecrets() const
{
    // pickReady() comes first because it also proves that there is a pick to read.
    return pickReady() && !m_state.pick->draft().secretCredentials().isEmpty();
}

QString ConnectionCatalogSheet::footLine() const
{
    if (m_props.profileName)
        return u"Adds to "_s + *m_props.profileName + u" and your library"_s;
    return CatalogSheetWords::addsToLibrary.toString();
}

QString ConnectionCatalogSheet::footSentence() const
{
    // Both endings complete the unfinished foot line: either the words on saved secrets or a plain
    // full stop.
    return footLine() + (savesSecrets() ? CatalogSheetWords::savesSecrets.toString() : u"."_s);
}

std::optional<QString> ConnectionCatalogSheet::footProblem() const
{
    // A server that can't be added at all is explained in the detail instead.
    if (!pickReady() || !m_state.pick->entry().addable())
        return std::nullopt;
    // One problem at a time: the first in the pick's list is shown, and the next takes its place
    // once that is settled.
    const QStringList problems = m_state.pick->problems();
    return problems.isEmpty() ? std::nullopt : std::optional<QString>(problems.constFirst());
}

QString ConnectionCatalogSheet::addTitle() const
{
    if (m_state.working)
        return CatalogSheetWords::adding.toString();
    const std::optional<McpCatalogEntry> picked = chosen();
    return CatalogSheetWords::addPrefix + (picked ? picked->displayTitle() : QString());
}

// Add needs four things: no save running, a pick for the chosen entry, a pick that can be added,
// and an entry that is not in the library yet. The last is read from the platform's list at each
// call, so the button goes off as soon as the saved connection appears there.
bool ConnectionCatalogSheet::canPressAdd() const
{
    if (m_state.working || !pickReady() || !m_state.pick->canAdd())
        return false;
    const std::optional<McpCatalogEntry> picked = chosen();
    return picked && !added().contains(picked->name);
}

bool ConnectionCatalogSheet::canSignIn() const
{
    if (m_state.working || !m_state.pick || !m_state.pick->canAdd())
        return false;
    const std::optional<PlatformMcp> server = m_state.pick->mcp();
    return server && McpSignIn::canSignIn(*server);
}

QString ConnectionCatalogSheet::signInExplanation() const
{
    const std::optional<PlatformMcp> server = m_state.pick ? m_state.pick->mcp() : std::nullopt;
    return server ? McpSignIn::explain(*server) : McpCatalog::signInSoon.toString();
}

// The tool names to offer as ticks, or none when there is no usable list: the pick runs on the
// machine, no preview was read, the read carried an error, or the server listed no tools. An empty
// list is not returned, so a caller has a single case to test for.
std::optional<QStringList> ConnectionCatalogSheet::tickableTools() const
{
    if (!m_state.pick || m_state.pick->way != McpDraft::Kind::remote || !m_state.previewTools
        || m_state.previewTools->error || m_state.previewTools->tools.isEmpty())
        return std::nullopt;
    QStringList names;
    for (const McpTool &tool : m_state.previewTools->tools)
        names.append(tool.name);
    return names;
}

CatalogSignInBox *ConnectionCatalogSheet::signInBox() const
{
    return m_signInBox;
}

CatalogSheetHosts *ConnectionCatalogSheet::hostsSection() const
{
    return m_hosts;
}

CatalogToolLimits *ConnectionCatalogSheet::toolLimits() const
{
    return m_toolLimits;
}

McpToolsList *ConnectionCatalogSheet::toolsList() const
{
    return m_toolsList;
}

CatalogFieldRow *ConnectionCatalogSheet::fieldRow(const QString &key) const
{
    for (const QPointer<CatalogFieldRow> &row : m_fieldRows) {
        // A row is guarded because its detail may be gone; a null one is passed over.
        if (row && row->props().field.id() == key)
            return row;
    }
    return nullptr;
}

std::optional<CatalogPackageLink::Link> ConnectionCatalogSheet::packageLink() const
{
    if (!m_state.pick)
        return std::nullopt;
    return CatalogPackageLink::of(*m_state.pick, m_props.hosts);
}

// Turns a caught failure into a sentence to show. Rethrowing is how the type behind the pointer is
// found: a CloudFailure speaks for itself unless its text is blank, while any other type, a blank
// text and a null pointer all end in the catalog's own sentence.
QString ConnectionCatalogSheet::words(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const CloudFailure &cloud) {
        const QString sentence = cloud.userText();
        if (!sentence.trimmed().isEmpty())
            return sentence;
    } catch (...) {
        // Any other failure reads as the catalog's own sentence.
    }
    return CatalogSheetWords::unreadable.toString();
}

// What a person does.

void ConnectionCatalogSheet::setTab(Tab tab)
{
    if (m_state.tab == tab)
        return;
    m_state.tab = tab;
    // A page read that is still running remembers the epoch it began under. Raising it here makes
    // loadMore() drop that page when it arrives.
    ++m_listEpoch;
    listChanged();
}

// On the recommended tab the redraw filters the shelf at once. The All list keeps its old entries
// until the read started by searchChanged() brings the new ones. That read runs on either tab, so
// the All list matches the search when the person switches to it.
void ConnectionCatalogSheet::setSearch(const QString &search)
{
    if (m_state.search == search)
        return;
    m_state.search = search;
    ++m_listEpoch;
    searchChanged();
    listChanged();
}

void ConnectionCatalogSheet::select(const QString &name)
{
    m_state.selected = name;
    m_resultsFocused = true;
    // Focus goes to the list so that the arrow keys carry on from the row just clicked. The flag
    // is set on its own because a hidden area is not given focus.
    if (m_resultsArea->isVisible())
        m_resultsArea->setFocus(Qt::OtherFocusReason);
    listChanged();
}

// Moves the choice by delta rows, starting from the entry shown and not from the stored selection,
// which may be absent from the list. Returns false when there is no row to go to; the key press is
// then left to the scroll area.
bool ConnectionCatalogSheet::move(int delta)
{
    QStringList names;
    for (const McpCatalogEntry &entry : results())
        names.append(entry.name);
    const std::optional<McpCatalogEntry> picked = chosen();
    const std::optional<QString> next
        = McpCatalog::step(names, picked ? std::optional<QString>(picked->name) : std::nullopt, delta);
    if (!next)
        return false;
    m_state.selected = *next;
    // The redraw comes before the row is looked up, so the row is taken from the list as it now
    // stands and then scrolled into view with 10 pixels to spare above and below.
    listChanged();
    if (CatalogResultRow *row = m_list->row(*next))
        m_resultsArea->ensureWidgetVisible(row, 0, 10);
    return true;
}

bool ConnectionCatalogSheet::focusFirstEmpty()
{
    if (!m_state.pick)
        return false;
    const std::optional<QString> key = m_state.pick->firstEmptyField();
    if (!key)
        return false;
    // Noted even if no input is found for the key. True is returned as well, so the Return key
    // counts as used whenever the pick has an empty field.
    m_focusedField = *key;
    if (QWidget *input = m_inputs.value(*key))
        input->setFocus(Qt::TabFocusReason);
    return true;
}

// Enters or leaves the person's own form. The form calls back with an id once it has saved, which
// ends the sheet, or without one to return to the catalog. Going back just switches panes: the
// form is deleted on the next entry, so it is not destroyed in the middle of its own callback.
void ConnectionCatalogSheet::setOwn(bool own)
{
    if (m_state.own == own)
        return;
    m_state.own = own;
    if (own) {
        // The form starts empty each time the mode is entered.
        delete m_ownForm;
        if (m_props.ownForm) {
            // The form may call back after the sheet is gone, so the callback holds a guarded
            // pointer in place of this.
            QPointer<ConnectionCatalogSheet> self(this);
            m_ownForm = m_props.ownForm([self](std::optional<QString> id) {
                if (!self)
                    return;
                if (id)
                    self->finish(std::move(id));
                else
                    self->setOwn(false);
            });
            // The pane's column is a plain box layout made by Column.
            if (auto *column = qobject_cast<QBoxLayout *>(m_ownPane->layout()); m_ownForm && column)
                column->addWidget(m_ownForm, 1);
        }
    }
    m_modes->setCurrentWidget(own ? m_ownPane : m_catalogPane);
}

void ConnectionCatalogSheet::chooseWay(McpDraft::Kind way)
{
    if (!m_state.pick || m_state.pick->way == way)
        return;
    // The new way is drawn first. loadBins() then clears the command list for anything but npm, or
    // reads it again for npm and draws once more when the answer is in.
    m_state.pick->choose(way);
    refresh();
    loadBins();
}

void ConnectionCatalogSheet::setBin(const QString &bin)
{
    if (!m_state.pick || m_state.pick->bin == bin)
        return;
    m_state.pick->bin = bin;
    // The command is part of detailKey(), so this redraw builds the detail again, unlike an edit
    // of a field's value.
    refresh();
}

// The common route for edits to the pick's values, hosts and tool filters: the change is made in
// place, then the parts that depend on it are drawn. Without a pick the edit is dropped, which
// covers a field of an old detail that reports late.
void ConnectionCatalogSheet::editPick(const std::function<void(McpCatalogPick &pick)> &edit)
{
    if (!m_state.pick)
        return;
    edit(*m_state.pick);
    pickEdited();
}

void ConnectionCatalogSheet::setValue(const QString &key, const QString &text)
{
    editPick([&](McpCatalogPick &pick) { pick.values.insert(key, text); });
}

void ConnectionCatalogSheet::setHosts(const QString &hosts)
{
    editPick([&](McpCatalogPick &pick) { pick.hosts = hosts; });
}

void ConnectionCatalogSheet::setNewHost(const QString &text)
{
    // Lives with the sheet, not the pick: another server picked keeps it.
    m_state.newHost = text;
}

void ConnectionCatalogSheet::setInclude(const QString &text)
{
    editPick([&](McpCatalogPick &pick) { pick.include = text; });
}

void ConnectionCatalogSheet::setExclude(const QString &text)
{
    editPick([&](McpCatalogPick &pick) { pick.exclude = text; });
}

// Opening or closing the tool limits goes the same way as typing, so the fields keep their text
// and focus.
void ConnectionCatalogSheet::setShowsTools(bool shows)
{
    if (m_state.showsTools == shows)
        return;
    m_state.showsTools = shows;
    pickEdited();
}

void ConnectionCatalogSheet::pickEdited()
{
    // Typing keeps the detail standing (and the focus where it is): only what follows the
    // values is drawn again.
    refreshPickPieces();
    refreshFoot();
}

void ConnectionCatalogSheet::listPreview()
{
    listPreviewTask();
}

// Asks the picked server for its tools without adding it. The request, the client and the entry
// are all taken before the wait, because the pick can be edited, replaced or removed while the
// answer is on its way.
QCoro::Task<void> ConnectionCatalogSheet::listPreviewTask()
{
    // Turns null if the sheet is destroyed during a wait. Each coroutine of the sheet checks it
    // after waiting, before it touches a member.
    QPointer<ConnectionCatalogSheet> self(this);
    if (!m_state.pick)
        co_return;
    const std::optional<McpToolPreview> request = m_state.pick->toolPreview();
    // Renders and samples never reach the network.
    if (!request || !m_props.platform || m_props.platform->seeded())
        co_return;
    std::optional<CloudHTTPClient> client;
    try {
        // client() may throw; there is then nothing to ask with, and the sheet stays as it was.
        client = m_props.platform->client();
    } catch (...) {
        co_return;
    }
    const McpCatalogEntry entry = m_state.pick->entry();
    // Set and drawn before the wait so that the tools list shows it is busy. From here each way
    // out with the sheet still alive has to clear it, which is why the failure is caught below and
    // not passed on.
    m_state.listingPreview = true;
    refresh();
    std::optional<McpToolList> answer;
    try {
        answer = co_await McpToolEndpoints::previewTools(*client, request->url, request->transport, request->headers);
    } catch (...) {
        // No list: the list offers its button again.
        answer.reset();
    }
    if (!self)
        co_return;
    // An answer for a server the person has left is dropped; the spinner goes either way.
    if (m_state.pick && m_state.pick->entry() == entry)
        m_state.previewTools = answer;
    m_state.listingPreview = false;
    refresh();
}

void ConnectionCatalogSheet::add()
{
    startAdd(false);
}

void ConnectionCatalogSheet::addAndSignIn()
{
    startAdd(true);
}

void ConnectionCatalogSheet::startAdd(bool signIn)
{
    // One add at a time, whatever the buttons showed.
    if (m_state.working || !m_state.pick)
        return;
    // Built before the secret fields are emptied further down, since the pick makes the server
    // from its values; the secrets are taken out before that step as well.
    std::optional<PlatformMcp> server = m_state.pick->mcp();
    if (!server)
        return;
    if (signIn && m_props.platform)
        server = McpSignIn::signingIn(*server, m_props.platform->credentials(), m_props.platform->mcps());
    // Set before any request begins. It turns Add and sign-in off and makes a second startAdd()
    // return at its first test.
    m_state.working = true;
    QList<McpDraft::SecretCredential> secrets = m_state.pick->draft().secretCredentials();
    // From here the typed secrets live only in `secrets`: no field and no pick holds them
    // while the requests run, nor after a failure.
    for (const McpCatalogField &field : m_state.pick->fields()) {
        if (field.secret)
            m_state.pick->values.insert(field.id(), QString());
    }
    refresh();
    // The coroutine is given copies and guarded pointers, so a save goes on when the sheet closes.
    // QCoro starts a task at the call and lets it run on after its handle is dropped, hence the
    // unused variable.
    QCoro::Task<void> adding = runAdd(QPointer<ConnectionCatalogSheet>(this), QPointer<PlatformModel>(m_props.platform),
        std::move(*server), std::move(secrets), signIn);
    Q_UNUSED(adding);
}

// Saves the server, then reports. A failure is a sentence and none means success. With no platform
// left to save through, the sentence is that of a missing sign-in, and it is shown in the foot
// like any other.
QCoro::Task<void> ConnectionCatalogSheet::runAdd(QPointer<ConnectionCatalogSheet> self,
    QPointer<PlatformModel> platform, PlatformMcp server, QList<McpDraft::SecretCredential> secrets, bool signIn)
{
    const QString id = server.id;
    std::optional<QString> failure;
    if (platform) {
        QCoro::Task<std::optional<QString>> saving = platform->saveMcp(server, std::nullopt, std::move(secrets));
        failure = co_await std::move(saving);
    } else {
        failure = CloudFailure(u"sign_in_required"_s, std::nullopt).userText();
    }
    // The outcome is written whole before the redraw: a failure appears in the foot and Add is
    // available again, while a success clears the sentence of an earlier attempt.
    if (self) {
        self->m_state.failure = failure;
        self->m_state.working = false;
        self->refresh();
    }
    if (failure)
        co_return;
    // Tested again, as the redraw and the steps before it may have ended the sheet. finish() in
    // turn may lead its owner to destroy it, so the sign-in below relies on the platform pointer
    // alone.
    if (self)
        self->finish(id);
    // The sign-in outlives the sheet; its answer shows on the connection's own page.
    if (signIn && platform) {
        QCoro::Task<void> signing = runSignIn(platform, std::move(server));
        Q_UNUSED(signing);
    }
}

// Starts the sign-in for a connection that is already saved. It knows nothing of the sheet, holds
// the platform by a guarded pointer and drops the answer.
QCoro::Task<void> ConnectionCatalogSheet::runSignIn(QPointer<PlatformModel> platform, PlatformMcp server)
{
    if (!platform)
        co_return;
    QCoro::Task<std::optional<QString>> signing = platform->signIn(std::move(server));
    const std::optional<QString> answer = co_await std::move(signing);
    Q_UNUSED(answer);
}

void ConnectionCatalogSheet::retryLists()
{
    retryListsTask();
}

void ConnectionCatalogSheet::retryDetail()
{
    // The choice has not changed, so the key of the detail task is the same as before. Stopping
    // the task first clears the way for a new run under that key, and as a failed read leaves no
    // pick, loadDetail() reads again.
    m_detailTask->stop();
    chosenMaybeChanged();
}

void ConnectionCatalogSheet::finish(std::optional<QString> id)
{
    // After an id nothing more is said; a leave said twice is said once; an add that
    // succeeds after the person left still reports its id, unless the sheet was closed.
    if (m_closed || m_finished || (!id && m_reportedNone))
        return;
    // The flags are set before the callback runs, so a second finish() made from inside it is
    // already turned away. They are separate because leaving during a save may be followed by the
    // id when that save succeeds.
    if (id)
        m_finished = true;
    else
        m_reportedNone = true;
    if (m_props.done)
        m_props.done(std::move(id));
}

QList<CatalogResultRow *> ConnectionCatalogSheet::rows() const
{
    return m_list->rows();
}

// Reads.

void ConnectionCatalogSheet::start()
{
    if (m_started)
        return;
    // Must come first: searchChanged() and chosenMaybeChanged() do nothing until it is set, which
    // keeps calls made before the first show from reading.
    m_started = true;
    loadShelf();
    searchChanged();
    chosenMaybeChanged();
    if (m_resultsArea->isVisible())
        m_resultsArea->setFocus(Qt::OtherFocusReason);
    m_resultsFocused = true;
}

// Reads the next page when the last row of the All list comes into view. It returns early on the
// other tab, for a row that is not the last, and when no cursor is left, which means the list is
// complete.
void ConnectionCatalogSheet::rowShown(const QString &name)
{
    if (m_state.tab != Tab::all || m_state.all.isEmpty() || m_state.all.constLast().name != name || !m_state.cursor)
        return;
    CatalogResultRow *row = m_list->row(name);
    if (row && row->isVisible()) {
        // The row's frame in the viewport's coordinates. A row that overlaps the view by a single
        // pixel counts as seen. Without a visible row there is nothing to measure, and the page is
        // read without this test.
        const QRect inView(row->mapTo(m_resultsArea->viewport(), QPoint(0, 0)), row->size());
        if (!inView.intersects(m_resultsArea->viewport()->rect()))
            return;
    }
    loadMore();
}

void ConnectionCatalogSheet::searchChanged()
{
    if (!m_started)
        return;
    // Keyed by the search text. The stop token lets a newer search overtake this one both during
    // the pause and after the read.
    m_allTask->run(m_state.search, [this](std::stop_token stop) { return loadAll(true, std::move(stop)); });
}

void ConnectionCatalogSheet::chosenMaybeChanged()
{
    if (!m_started)
        return;
    const std::optional<McpCatalogEntry> picked = chosen();
    // Names never hold a line feed, so it stands for "nothing chosen".
    const QString key = picked ? u"n:"_s + picked->name : u"\n"_s;
    m_detailTask->run(key, [this](std::stop_token stop) { return loadDetail(std::move(stop)); });
}

// To be called after any change to the list or the selection. The redraw shows the new choice at
// once, and the read for its detail follows.
void ConnectionCatalogSheet::listChanged()
{
    refresh();
    chosenMaybeChanged();
}

QCoro::Task<void> ConnectionCatalogSheet::loadShelf()
{
    QPointer<ConnectionCatalogSheet> self(this);
    // Copied into the coroutine, so the function being awaited lives as long as the wait even if
    // the sheet and its props do not.
    const CatalogSource::Shelf read = m_props.source.shelf;
    std::optional<QList<McpCatalogEntry>> answer;
    std::optional<QString> failed;
    try {
        // A source without this function takes the same path as a failed read and ends in a
        // sentence with a retry button.
        if (!read)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        answer = co_await read();
    } catch (...) {
        failed = words(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer) {
        m_state.shelf = *answer;
        m_state.loadFailure.reset();
    } else {
        m_state.loadFailure = failed;
    }
    // Drawn before the second read below, so the shelf does not wait for a number.
    listChanged();

    // With an empty search the first page read by loadAll() carries the size of the whole catalog,
    // and no extra read is needed.
    if (m_state.catalogTotal || m_state.search.isEmpty())
        co_return;
    // Opened with a search: the first page is of that search, so one more read learns the
    // size of the whole catalog for the All tab.
    const CatalogSource::Page page = m_props.source.page;
    std::optional<qint64> size;
    try {
        if (page) {
            const CatalogSource::Slice slice = co_await page(QString(), std::nullopt);
            size = slice.total;
        }
    } catch (...) {
        // A missing size is not worth a failure banner: it stays unknown.
        size.reset();
    }
    if (!self)
        co_return;
    m_state.catalogTotal = size;
    refresh();
}

// Reads the first page for the current search and replaces the All list with it. The search is
// copied at the start because m_state.search may change during the pause or the read; the stop
// token tells whether this run is still the wanted one.
QCoro::Task<void> ConnectionCatalogSheet::loadAll(bool debounce, std::stop_token stop)
{
    QPointer<ConnectionCatalogSheet> self(this);
    const QString search = m_state.search;
    // Typing waits before it reads, so letters typed close together need not each cost a request.
    // An empty search, as on an ordinary first show, is read at once, and so is a retry.
    if (debounce && !search.isEmpty()) {
        const Sleep sleep = m_props.sleep ? m_props.sleep : Sleep(&pauseFor);
        bool slept = true;
        try {
            co_await sleep(searchDelay, stop);
        } catch (...) {
            // A pause that throws, for instance because it was stopped, ends the run before
            // anything has been counted or drawn.
            slept = false;
        }
        if (!self || !slept)
            co_return;
    }
    if (stop.stop_requested())
        co_return;
    // A count and not a flag, because an overtaken read can still be under way when the next
    // begins: the count goes 1, 2, then 1 as the old one returns, and 0 at the end. A flag would
    // be cleared by the old read while the new one still runs.
    ++m_firstReads;
    refresh();

    const QString trimmed = search.trimmed();
    const CatalogSource::Page page = m_props.source.page;
    std::optional<CatalogSource::Slice> slice;
    std::optional<QString> failed;
    try {
        if (!page)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        slice = co_await page(trimmed, std::nullopt);
    } catch (...) {
        failed = words(std::current_exception());
    }
    if (!self)
        co_return;
    --m_firstReads;
    // The answer of an overtaken read is dropped, its failure included. The redraw is still
    // needed, as the count has just changed.
    if (stop.stop_requested()) {
        refresh();
        co_return;
    }
    if (slice) {
        m_state.all = slice->entries;
        m_state.cursor = slice->cursor;
        m_state.total = slice->total;
        m_state.loadFailure.reset();
        // Without a search the number of matches is the size of the catalog, which the All tab
        // shows beside its title.
        if (trimmed.isEmpty())
            m_state.catalogTotal = slice->total;
        // The list has been replaced, so a later page still on its way for the old one no longer
        // fits and is refused by loadMore().
        ++m_listEpoch;
    } else {
        m_state.loadFailure = failed;
    }
    listChanged();
}

// Appends the page after the cursor to the All list. Nothing is read without a cursor or while
// another read is running, so repeated looks at the last row do not ask for the same page twice.
QCoro::Task<void> ConnectionCatalogSheet::loadMore()
{
    if (!m_state.cursor || loading())
        co_return;
    QPointer<ConnectionCatalogSheet> self(this);
    m_pageRead = true;
    refresh();
    // Noted with the search and the cursor before the wait. If a read begins under epoch 4 and the
    // person then changes the tab, the epoch is 5 when the page arrives, and the page is dropped.
    const quint64 epoch = m_listEpoch;
    const QString search = m_state.search.trimmed();
    const QString cursor = *m_state.cursor;
    const CatalogSource::Page page = m_props.source.page;
    std::optional<CatalogSource::Slice> slice;
    try {
        if (page)
            slice = co_await page(search, cursor);
    } catch (...) {
        // Silent: the cursor stays, so the next look at the last row asks again.
    }
    if (!self)
        co_return;
    m_pageRead = false;
    // A page of another search, tab or first page would mix two lists.
    if (!slice || epoch != m_listEpoch) {
        refresh();
        co_return;
    }
    // Pages can overlap when the catalog shifts between reads. With a and b listed, a page of b
    // and c adds c alone; a repeated name would make two rows that are looked up by the same name.
    QSet<QString> listed;
    for (const McpCatalogEntry &entry : std::as_const(m_state.all))
        listed.insert(entry.name);
    for (const McpCatalogEntry &entry : std::as_const(slice->entries)) {
        if (!listed.contains(entry.name))
            m_state.all.append(entry);
    }
    // Moves on even if the page brought nothing new. A last page without a cursor ends the
    // reading.
    m_state.cursor = slice->cursor;
    listChanged();
}

// Loads the record of the chosen entry and makes the pick from it. There are four ways through:
// nothing chosen clears the pick; an entry that cannot be added reads its record for the facts
// alone; an entry that is already picked is left as it is; any other is read and gets a fresh
// pick.
QCoro::Task<void> ConnectionCatalogSheet::loadDetail(std::stop_token stop)
{
    QPointer<ConnectionCatalogSheet> self(this);
    const std::optional<McpCatalogEntry> entry = chosen();
    if (!entry) {
        m_state.pick.reset();
        m_state.pickFailure.reset();
        refresh();
        co_return;
    }
    const CatalogSource::Server read = m_props.source.server;
    if (!entry->addable()) {
        m_state.pick.reset();
        m_state.pickFailure.reset();
        m_state.cantServer.reset();
        refresh();
        std::optional<McpCatalogServer> answer;
        try {
            if (read)
                answer = co_await read(*entry);
        } catch (...) {
            // No sentence for this read: the reason stands without the record.
        }
        if (!self || stop.stop_requested())
            co_return;
        // The list may have changed during the wait, so the choice is worked out again and the
        // record kept only if it still belongs to it.
        const std::optional<McpCatalogEntry> now = chosen();
        if (now && now->name == entry->name) {
            m_state.cantServer = answer;
            refresh();
        }
        co_return;
    }
    // The whole entry is compared, not just its name. An unchanged one keeps the pick and with it
    // the typed values, while one that differs, say in its version, is read again.
    if (m_state.pick && m_state.pick->entry() == *entry)
        co_return;

    // Everything tied to the former server goes before the wait, so the detail shows its spinner
    // and none of the old commands, tools or failure.
    m_state.pick.reset();
    m_state.pickFailure.reset();
    m_state.bins.clear();
    m_state.showsTools = false;
    m_state.previewTools.reset();
    refresh();
    std::optional<McpCatalogServer> answer;
    std::optional<QString> failed;
    try {
        if (!read)
            throw CloudFailure(u"unavailable"_s, std::nullopt);
        answer = co_await read(*entry);
    } catch (...) {
        failed = words(std::current_exception());
    }
    // Either the sheet is gone or another choice has taken over, and that run looks after the
    // state.
    if (!self || stop.stop_requested())
        co_return;
    const std::optional<McpCatalogEntry> now = chosen();
    if (!now || now->name != entry->name)
        co_return;
    if (!answer) {
        m_state.pickFailure = failed;
        refresh();
        co_return;
    }
    // The ids already in use, for connections and for credentials, are handed to the pick as it is
    // made. They are gathered after the wait, so they match the library at this moment; without a
    // platform both stay empty.
    QSet<QString> taken;
    QStringList credentialIds;
    if (m_props.platform) {
        for (const PlatformMcp &mcp : m_props.platform->mcps())
            taken.insert(mcp.id);
        for (const PlatformCredential &credential : m_props.platform->credentials())
            credentialIds.append(credential.id);
    }
    McpCatalogPick made(*entry, *answer, taken, credentialIds);
    // Values given in the props replace what the pick starts with under the same key.
    for (auto seed = m_props.seedValues.cbegin(); seed != m_props.seedValues.cend(); ++seed)
        made.values.insert(seed.key(), seed.value());
    m_state.pick = std::move(made);
    // The fields appear before the commands are known. loadBins() fills those in afterwards, so a
    // slow answer does not hold up the detail.
    refresh();
    co_await loadBins();
}

// Reads which commands an npm package installs, so that the person can choose when there are
// several. Any other way of running, or no pick, clears the list. A failed read counts as no
// commands and leaves the pick's own in place.
QCoro::Task<void> ConnectionCatalogSheet::loadBins()
{
    QPointer<ConnectionCatalogSheet> self(this);
    if (!m_state.pick) {
        m_state.bins.clear();
        refresh();
        co_return;
    }
    // A copy, because the pick may be changed or replaced during the wait; the answer is checked
    // against it afterwards.
    const McpCatalogPick noted = *m_state.pick;
    const std::optional<McpCatalogServer::Package> package
        = noted.way == McpDraft::Kind::npm ? noted.server().package(McpDraft::Kind::npm) : std::nullopt;
    // A name or version that could steer the registry address elsewhere is never read.
    if (!package || !CatalogPackageLink::usable(McpDraft::Kind::npm, package->identifier, package->version)) {
        m_state.bins.clear();
        refresh();
        co_return;
    }
    const CatalogSource::Bins read = m_props.source.bins;
    QStringList answer;
    try {
        if (read)
            answer = co_await read(package->identifier, package->version);
    } catch (...) {
        answer.clear();
    }
    if (!self || !m_state.pick || !(m_state.pick->entry() == noted.entry()))
        co_return;
    // Same server, but the person has switched to another way of running: the npm commands no
    // longer apply.
    if (m_state.pick->way != McpDraft::Kind::npm)
        co_return;
    m_state.bins = answer;
    // A command the package does not install gives way to its first one: “server” with an answer
    // of “run” and “serve” becomes “run”. With an empty answer nothing is known and the command is
    // kept.
    if (!answer.isEmpty() && !answer.contains(noted.bin))
        m_state.pick->bin = answer.constFirst();
    refresh();
}

// Reads the shelf and then the first page again, one after the other. The sheet may be gone after
// the first, hence the test between them. The pause for typing is left out, as the person has
// pressed a button.
QCoro::Task<void> ConnectionCatalogSheet::retryListsTask()
{
    QPointer<ConnectionCatalogSheet> self(this);
    co_await loadShelf();
    if (!self)
        co_return;
    // Under the search's own task, so a newer search still overtakes the retry.
    m_allTask->stop();
    m_allTask->run(m_state.search, [this](std::stop_token stop) { return loadAll(false, std::move(stop)); });
}

// Drawing.

void ConnectionCatalogSheet::refresh()
{
    refreshToolbar();
    refreshResults();
    refreshDetail();
    refreshFoot();
}

void ConnectionCatalogSheet::refreshToolbar()
{
    // The totals beside the tab titles are those of the whole shelf and the whole catalog, not of
    // the current search.
    const qint64 shelfSize = McpCatalog::shelf(m_state.shelf, QString()).size();
    const QList<KitSegmented::Segment> segments {
        { .value = int(Tab::recommended),
            .title = CatalogSheetWords::recommendedTab.toString(),
            .total = McpCatalog::total(shelfSize) },
        { .value = int(Tab::all),
            .title = CatalogSheetWords::allTab.toString(),
            .total = McpCatalog::total(m_state.catalogTotal) },
    };
    // New props are set just when a title or total differs. Otherwise the control merely reads its
    // selection again, which is enough after a change of tab.
    const auto same = [&segments](const QList<KitSegmented::Segment> &shown) {
        if (shown.size() != segments.size())
            return false;
        for (qsizetype index = 0; index < shown.size(); ++index) {
            if (shown[index].total != segments[index].total || shown[index].title != segments[index].title)
                return false;
        }
        return true;
    };
    if (!same(m_tabs->props().segments)) {
        KitSegmented::Props props = m_tabs->props();
        props.segments = segments;
        m_tabs->setProps(std::move(props));
    } else {
        m_tabs->refresh();
    }
    m_search->refresh();
}

void ConnectionCatalogSheet::refreshResults()
{
    const QList<McpCatalogEntry> list = results();
    const bool recommended = m_state.tab == Tab::recommended;
    m_recommendedLine->setVisible(recommended);
    const std::optional<QString> count = countLine();
    m_count->setVisible(count.has_value());
    if (count)
        m_count->setText(labelCase(*count));

    const QString failureText = m_state.loadFailure.value_or(QString());
    // A banner with the same text is kept, so a redraw does not replace the button a person may be
    // about to press. When the failure is gone the wanted text is empty, the old banner differs
    // from it and is discarded; with neither banner nor failure the block runs without effect.
    if (!m_failureBanner || m_failureBanner->props().text != failureText) {
        catalogSheetDiscard(m_failureBanner);
        m_failureBanner = nullptr;
        if (m_state.loadFailure) {
            m_failureBanner = new KitBanner({ .tone = KitTone::bad,
                .text = failureText,
                .button = CatalogSheetWords::tryAgain.toString(),
                .buttonRole = KitRole::primary,
                .action = [this] { retryLists(); },
                .size = 12.5 });
            KitIdentity::setIdentifier(*m_failureBanner, u"catalog-load-failure"_s);
            m_failureSlot->layout()->addWidget(m_failureBanner);
        }
    }
    m_failureSlot->setVisible(m_state.loadFailure.has_value());

    // The line for an empty list waits until no read is running and none has failed, so it is not
    // shown next to a spinner or a failure.
    const bool empty = list.isEmpty() && !loading() && !m_state.loadFailure;
    m_empty->setVisible(empty);
    if (empty)
        m_empty->setText(m_state.search.isEmpty()
                ? CatalogSheetWords::nothingYet.toString()
                : u"Nothing matches “"_s + m_state.search + u"”. Try another word, or Add your own."_s);
    m_spinner->setVisible(loading());

    // Rows are kept by name: the list redraws only the rows whose entry or tag changed, and a
    // new pick redraws the row it leaves and the one it reaches.
    const std::optional<McpCatalogEntry> picked = chosen();
    // Worked out once for all rows: a page of a thousand rows stays one pass.
    QSet<QString> library = added();
    const bool libraryChanged = library != m_tagLibrary;
    // The row picked before and the one picked now are the rows whose tag can differ when the
    // library is unchanged. Moving from a to b gives a and b.
    QStringList retagged;
    if (m_tagPicked)
        retagged.append(m_tagPicked->name);
    if (picked)
        retagged.append(picked->name);
    // Both must be stored before the list is touched: its tag callback reads them while
    // setEntries() and the retagging run, and would otherwise work with the values of the former
    // draw.
    m_tagLibrary = std::move(library);
    m_tagPicked = picked;
    m_list->setEntries(list);
    if (libraryChanged)
        m_list->retagAll();
    else
        m_list->retag(retagged);
    m_list->setSelected(picked ? std::optional<QString>(picked->name) : std::nullopt);
}

// Names what the detail is built from; refreshDetail() rebuilds it when this text changes. The
// typed values, hosts and tool filters are left out on purpose, since a rebuild for each letter
// would take the focus from the field. Anything new that changes which widgets the detail holds
// has to be added here.
QString ConnectionCatalogSheet::detailKey() const
{
    const std::optional<McpCatalogEntry> picked = chosen();
    // Two keys for an empty list, because the placeholder is blank during a read and has a
    // sentence after it.
    if (!picked)
        return loading() ? u"none:loading"_s : u"none"_s;
    QStringList parts { u"entry"_s, picked->name, picked->version, picked->status };
    if (m_state.pick) {
        parts << u"pick"_s << m_state.pick->entry().name << McpDraft::rawValue(m_state.pick->way) << m_state.pick->bin;
    }
    if (m_state.pickFailure)
        parts << u"failure"_s << *m_state.pickFailure;
    if (m_state.cantServer)
        parts << u"cant"_s << m_state.cantServer->name;
    parts << u"bins"_s << m_state.bins;
    // The separator keeps neighbouring parts apart: “ab” and “c” give another key than “a” and
    // “bc”.
    return parts.join(u'\x1f');
}

void ConnectionCatalogSheet::refreshDetail()
{
    const QString key = detailKey();
    // Nothing to build when the key is the same and its detail is standing, or when there is no
    // entry to build one for. The pieces that follow the values are still brought up to date.
    if (key == m_detailKey && (m_detail || !chosen())) {
        refreshPickPieces();
        return;
    }
    m_detailKey = key;
    const std::optional<McpCatalogEntry> picked = chosen();
    // The old detail goes later (an event from inside it may still run): its pieces are let go
    // of now, before the new detail names its own.
    m_inputs.clear();
    m_fieldRows.clear();
    m_signInBox = nullptr;
    m_hosts = nullptr;
    m_toolsPreview = nullptr;
    m_toolsList = nullptr;
    m_toolLimits = nullptr;
    QWidget *made = picked ? makeDetailFor(*picked) : nullptr;
    if (m_detail) {
        // The new detail is complete before the old one leaves the stack, and takes its place in
        // the same pass.
        m_detailStack->removeWidget(m_detail);
        catalogSheetDiscard(m_detail);
        m_detail = nullptr;
    }
    if (made) {
        m_detail = made;
        m_detailStack->addWidget(made);
        m_detailStack->setCurrentWidget(made);
    } else {
        m_placeholder->setText(loading() ? QString() : CatalogSheetWords::pickPlaceholder.toString());
        m_detailStack->setCurrentWidget(m_placeholder);
    }
}

void ConnectionCatalogSheet::refreshFoot()
{
    // Starts from the props in use, so the add and cancel actions given in makeFoot() stay as they
    // are and the values below are replaced.
    CatalogSheetFoot::Props props = m_foot->props();
    props.problem = footProblem();
    props.failure = m_state.failure;
    props.sentence = footSentence();
    props.addTitle = addTitle();
    props.addEnabled = canPressAdd();
    m_foot->setProps(std::move(props));
}

// Builds the detail of one entry: header, description and notice of deprecation, then one of four
// endings. The order of the tests matters: an entry that cannot be added gives its reason whatever
// else is in the state, then comes a failed read, then the pick, and the spinner stands for a read
// that has not answered.
QWidget *ConnectionCatalogSheet::makeDetailFor(const McpCatalogEntry &entry)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown at all times, so the width left for wrapped text does not change when the content
    // grows past the height of the view.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KitIdentity::setIdentifier(*area, u"catalog-detail"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);

    column->addWidget(makeHeader(entry));
    if (entry.description && !entry.description->trimmed().isEmpty()) {
        QLabel *description
            = catalogSheetText(*entry.description, WorkspaceFont::font(13.5), &WorkspaceTheme::secondary, true);
        description->setTextInteractionFlags(Qt::TextSelectableByMouse);
        KitIdentity::setIdentifier(*description, u"catalog-detail-description"_s);
        column->addWidget(description);
    }
    if (entry.status == u"deprecated") {
        auto *deprecated = new KitBanner({ .tone = KitTone::warn,
            .text = CatalogSheetWords::deprecated.toString(),
            .size = 12.5,
            .glyph = KitGlyph::warning });
        KitIdentity::setIdentifier(*deprecated, u"catalog-deprecated"_s);
        column->addWidget(deprecated);
    }

    if (const std::optional<QString> cant = entry.cantAddDetail()) {
        column->addWidget(new CatalogSheetFacts(entry.cantAddFacts(m_state.cantServer)));
        QString text = *cant;
        // The alternative is looked for among the entries now listed, and its sentence is joined
        // to the reason with a space.
        if (const std::optional<QString> other = McpCatalog::alternative(entry, results()))
            text += u' ' + *other;
        auto *reason = new KitBanner({ .tone = KitTone::info, .text = text, .size = 12.5, .glyph = KitGlyph::info });
        KitIdentity::setIdentifier(*reason, u"catalog-cant-add"_s);
        column->addWidget(reason);
    } else if (m_state.pickFailure) {
        auto *failed = new KitBanner({ .tone = KitTone::bad,
            .text = *m_state.pickFailure,
            .button = CatalogSheetWords::tryAgain.toString(),
            .buttonRole = KitRole::primary,
            .action = [this] { retryDetail(); },
            .size = 12.5 });
        KitIdentity::setIdentifier(*failed, u"catalog-detail-failure"_s);
        column->addWidget(failed);
    } else if (m_state.pick && m_state.pick->entry().name == entry.name) {
        column->addWidget(makePickDetail(*m_state.pick));
    } else {
        auto *spinner = new BusyIndicator;
        KitIdentity::setIdentifier(*spinner, u"catalog-detail-loading"_s);
        column->addWidget(spinner, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    area->setWidget(content);
    KitScroll::showThrough(*area);
    return area;
}

QWidget *ConnectionCatalogSheet::makeHeader(const McpCatalogEntry &entry)
{
    using namespace KitLayout;
    auto *header = new QWidget;
    KitIdentity::setIdentifier(*header, u"catalog-detail-header"_s);
    auto *tile = new ConnectionTile({ .title = entry.displayTitle(),
        .dashed = !entry.addable(),
        .size = 44,
        .icon = entry.name,
        .fill = entry.addable() ? WorkspaceTheme::Token::surface : WorkspaceTheme::Token::background,
        .radius = 8,
        .letterSize = 17 });
    QLabel *title
        = catalogSheetText(entry.displayTitle(), WorkspaceFont::font(20, QFont::DemiBold), &WorkspaceTheme::ink, true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    KitIdentity::setIdentifier(*title, u"catalog-detail-title"_s);
    QLabel *space = catalogSheetText(entry.namespace_, WorkspaceFont::font(11.5), &WorkspaceTheme::text3);
    space->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *check = new KitIcon({ .glyph = KitGlyph::check, .size = 11 });
    KitText::follow(*check, QPalette::WindowText, &WorkspaceTheme::ok);
    QLabel *verified = catalogSheetText(entry.verifiedWords(), WorkspaceFont::font(11.5), &WorkspaceTheme::text3);
    // A long namespace is cut at the column's edge; the links keep their size.
    space->setMinimumWidth(1);
    verified->setMinimumWidth(1);

    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    line->addWidget(space, 0, Qt::AlignVCenter);
    line->addWidget(check, 0, Qt::AlignVCenter);
    line->addWidget(verified, 0, Qt::AlignVCenter);
    // None for a missing or blank text and for one that is not a web address; the line then simply
    // has no such link.
    if (const std::optional<QUrl> repository = CatalogPackageLink::repository(entry.repository)) {
        auto *link = new FactLink({ .title = CatalogSheetWords::repositoryLink.toString(), .given = *repository });
        KitIdentity::setIdentifier(*link, u"catalog-repository-link"_s);
        line->addWidget(link, 0, Qt::AlignVCenter);
    }
    // The header is also built while the pick is missing or belongs to another entry. The name is
    // compared so that the link does not lead to the package of the wrong server.
    const std::optional<CatalogPackageLink::Link> package
        = m_state.pick && m_state.pick->entry().name == entry.name ? packageLink() : std::nullopt;
    if (package) {
        auto *link = new FactLink({ .title = catalogSheetLinkTitle(package->title), .given = package->address });
        KitIdentity::setIdentifier(*link, u"catalog-package-link"_s);
        line->addWidget(link, 0, Qt::AlignVCenter);
    }
    line->addStretch(1);

    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(title);
    words->addLayout(line);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(tile, 0, Qt::AlignTop);
    row->addLayout(words, 1);
    return header;
}

// Builds the form for a loaded pick, from the choice of how it runs down to the tool limits. The
// sign-in box, hosts, tools list and limits are made with little more than their callbacks and
// noted in members; refreshPickPieces() gives them their contents, here at the end and after each
// edit.
QWidget *ConnectionCatalogSheet::makePickDetail(const McpCatalogPick &pick)
{
    auto *box = new QWidget;
    KitIdentity::setIdentifier(*box, u"catalog-pick"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    const QList<McpDraft::Kind> &ways = pick.entry().ways;
    // With a single way there is nothing to choose, so the control is left out.
    if (ways.size() >= 2) {
        QList<KitSegmented::Segment> segments;
        for (const McpDraft::Kind way : ways)
            segments.append({ .value = int(way), .title = catalogSheetWayTitle(way) });
        // The callbacks read m_state.pick when they are called and do not capture the parameter.
        // The detail is deleted later than it is replaced, so its widgets can outlast the pick
        // they were made for; -1 then matches no way.
        auto *choice = new KitSegmented({ .segments = segments,
            .selection = { .get = [this] { return QVariant(m_state.pick ? int(m_state.pick->way) : -1); },
                .set = [this](const QVariant &value) { chooseWay(McpDraft::Kind(value.toInt())); } } });
        choice->setMaximumWidth(420);
        KitIdentity::setIdentifier(*choice, u"catalog-ways"_s);
        column->addWidget(new KitFieldGroup({ .label = CatalogSheetWords::howItRuns.toString() }, choice));
    }
    column->addWidget(new CatalogSheetFacts(pick.facts()));
    auto *warning
        = new KitBanner({ .tone = KitTone::warn, .text = pick.warning(), .size = 12.5, .glyph = KitGlyph::warning });
    KitIdentity::setIdentifier(*warning, u"catalog-warning"_s);
    column->addWidget(warning);

    if (pick.mightSignIn()) {
        m_signInBox = new CatalogSignInBox({ .signIn = [this] { addAndSignIn(); } });
        column->addWidget(m_signInBox);
    }
    if (!pick.fields().isEmpty())
        column->addWidget(makeFieldRows(pick));
    if (const QList<CatalogFixedInputs::Input> fixed = pick.fixedInputs(); !fixed.isEmpty())
        column->addWidget(new CatalogFixedInputs(fixed));

    // A server on the machine gets its command and the hosts it may reach. A remote one gets a
    // line with the host it reaches and the preview of its tools.
    if (pick.way != McpDraft::Kind::remote) {
        if (QWidget *command = makeCommand(pick))
            column->addWidget(command);
        m_hosts = new CatalogSheetHosts({ .newHost
            = { .get = [this] { return m_state.newHost; }, .set = [this](const QString &text) { setNewHost(text); } },
            .write = [this](const QString &hosts) { setHosts(hosts); } });
        column->addWidget(m_hosts);
        QLabel *machine = catalogSheetText(McpToolWords::onMachine(), WorkspaceFont::font(12), &WorkspaceTheme::text3);
        KitIdentity::setIdentifier(*machine, u"catalog-on-machine"_s);
        column->addWidget(machine);
    } else {
        auto *reaches = new QWidget;
        KitIdentity::setIdentifier(*reaches, u"catalog-reaches"_s);
        auto *row = new QHBoxLayout(reaches);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *globe = new KitIcon({ .glyph = KitGlyph::globe, .size = 14 });
        KitText::follow(*globe, QPalette::WindowText, &WorkspaceTheme::secondary);
        row->addWidget(globe, 0, Qt::AlignVCenter);
        const std::optional<QString> host = pick.remoteHost();
        row->addWidget(catalogSheetText(u"Reaches "_s + host.value_or(CatalogSheetWords::ownServer.toString()),
                           WorkspaceFont::font(12.5), &WorkspaceTheme::secondary),
            0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addWidget(reaches);
        column->addWidget(makeToolsPreview());
    }
    m_toolLimits = new CatalogToolLimits({ .setOpen = [this](bool open) { setShowsTools(open); },
        .include = { .get = [this] { return m_state.pick ? m_state.pick->include : QString(); },
            .set = [this](const QString &text) { setInclude(text); } },
        .exclude = { .get = [this] { return m_state.pick ? m_state.pick->exclude : QString(); },
            .set = [this](const QString &text) { setExclude(text); } } });
    column->addWidget(m_toolLimits);
    // Has to come after the last piece is in the box. It fills them in and may show the tools
    // block, which without a parent would open as a window of its own.
    refreshPickPieces();
    return box;
}

// One row for each field of the pick. Each is noted twice: in m_fieldRows, for redrawing its
// value, and in m_inputs under the field's key, so that focusFirstEmpty() can reach the input
// itself.
QWidget *ConnectionCatalogSheet::makeFieldRows(const McpCatalogPick &pick)
{
    auto *rows = new QWidget;
    KitIdentity::setIdentifier(*rows, u"catalog-fields"_s);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    for (const McpCatalogField &field : pick.fields()) {
        // Captured by value in the callbacks below, as they live on after the loop has moved to
        // the next field.
        const QString key = field.id();
        auto *row = new CatalogFieldRow({ .field = field,
            .credentialId = pick.credentialId(field),
            .text = { .get = [this, key] { return m_state.pick ? m_state.pick->values.value(key) : QString(); },
                .set = [this, key](const QString &text) { setValue(key, text); } },
            .focus = [this, key](bool focused) {
                // Losing focus clears the note only if it still names this field. If b reports its
                // focus before a reports the loss, the note already says b and stays.
                if (focused)
                    m_focusedField = key;
                else if (m_focusedField == key)
                    m_focusedField.reset();
            } });
        m_fieldRows.append(row);
        m_inputs.insert(key, row->input());
        column->addWidget(row);
    }
    return rows;
}

QWidget *ConnectionCatalogSheet::makeToolsPreview()
{
    auto *preview = new QWidget;
    KitIdentity::setIdentifier(*preview, u"catalog-tools-preview"_s);
    auto *column = new QVBoxLayout(preview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(catalogSheetText(
        CatalogSheetWords::tools.toString(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::ink));
    // Made with the clock alone; the list, its busy state and its button arrive in
    // refreshPickPieces().
    m_toolsList = new McpToolsList({ .now = m_props.now });
    KitIdentity::setIdentifier(*m_toolsList, u"catalog-tools-list"_s);
    column->addWidget(m_toolsList);
    // The heading and the list are kept as one widget, so both can be hidden together.
    m_toolsPreview = preview;
    return preview;
}

// Writes the current pick into the pieces of the standing detail without building any of them
// again. A detail holds just the pieces its pick calls for, so each pointer is tested; those of a
// former detail were cleared by refreshDetail().
void ConnectionCatalogSheet::refreshPickPieces()
{
    if (!m_state.pick)
        return;
    const McpCatalogPick &pick = *m_state.pick;
    for (const QPointer<CatalogFieldRow> &row : std::as_const(m_fieldRows)) {
        if (row)
            row->refresh();
    }
    if (m_signInBox)
        m_signInBox->setProps({ .title = pick.entry().displayTitle(),
            .explanation = signInExplanation(),
            .enabled = canSignIn(),
            .signIn = [this] { addAndSignIn(); } });
    if (m_hosts) {
        // Copied from the piece, so the callbacks set when it was made are kept; the tools list
        // and the limits below are handled the same way.
        CatalogSheetHosts::Props hosts = m_hosts->props();
        hosts.hosts = pick.hosts;
        hosts.suggested = pick.suggestedHosts();
        m_hosts->setProps(std::move(hosts));
    }
    if (m_toolsList) {
        // Whether the pick has a request for a preview at present. If not, the list gets an empty
        // function and so no way to ask; an answer already read keeps the block visible even then.
        const bool asks = pick.toolPreview().has_value();
        m_toolsPreview->setVisible(asks || m_state.previewTools.has_value());
        McpToolsList::Props list = m_toolsList->props();
        list.list = m_state.previewTools;
        list.listing = m_state.listingPreview;
        // The list's own buttons are the only way a preview read starts.
        list.refresh = asks ? std::function<void()>([this] { listPreview(); }) : std::function<void()>();
        m_toolsList->setProps(std::move(list));
    }
    if (m_toolLimits) {
        CatalogToolLimits::Props limits = m_toolLimits->props();
        limits.open = m_state.showsTools;
        limits.tools = tickableTools();
        m_toolLimits->setProps(std::move(limits));
    }
}

// The choice of command, or null when there is none to make. An npm package needs at least two:
// with commands “a” and “b” a menu appears, with one or none nothing does. PyPI gives no list
// here, so the command is typed. The caller skips a null result.
QWidget *ConnectionCatalogSheet::makeCommand(const McpCatalogPick &pick)
{
    if (pick.way == McpDraft::Kind::npm && m_state.bins.size() > 1) {
        QList<KitMenuField::Option> options;
        for (const QString &name : std::as_const(m_state.bins))
            options.append({ .value = name, .title = name });
        auto *menu = new KitMenuField({ .options = options,
            .selection = { .get = [this] { return QVariant(m_state.pick ? m_state.pick->bin : QString()); },
                .set = [this](const QVariant &value) { setBin(value.toString()); } },
            .width = 320 });
        KitIdentity::setIdentifier(*menu, u"catalog-command-menu"_s);
        auto *group = new KitFieldGroup(
            { .label = CatalogSheetWords::command.toString(), .hint = CatalogSheetWords::severalCommands.toString() },
            menu);
        group->setMaximumWidth(320);
        return group;
    }
    if (pick.way == McpDraft::Kind::pypi) {
        auto *field = new KitField({ .label = CatalogSheetWords::command.toString(),
            .text = { .get = [this] { return m_state.pick ? m_state.pick->bin : QString(); },
                .set =
                    [this](const QString &text) {
                        // Typing edits the pick in place: the detail is not drawn again.
                        if (m_state.pick)
                            m_state.pick->bin = text;
                    } },
            .placeholder = u"mcp-server-git"_s,
            .mono = true,
            .hint = CatalogSheetWords::pypiCommandHint.toString() });
        KitIdentity::setIdentifier(*field, u"catalog-command-field"_s);
        return field;
    }
    return nullptr;
}

// Events.

void ConnectionCatalogSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
    if (!m_state.own)
        m_resultsArea->setFocus(Qt::OtherFocusReason);
}

void ConnectionCatalogSheet::closeEvent(QCloseEvent *event)
{
    // Closed by its presenter: whatever reports later (a save still running) is not heard.
    m_closed = true;
    QWidget::closeEvent(event);
}

// Tracks whether the results have the focus and turns keys into actions: up and down move the
// choice, Return goes to the first empty field.
bool ConnectionCatalogSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_resultsArea || watched == m_resultsArea->viewport()) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_resultsFocused = true;
            // Focus events are noted and then passed on, so the area still handles them itself.
            break;
        case QEvent::FocusOut:
            m_resultsFocused = false;
            break;
        case QEvent::KeyPress: {
            const auto *press = static_cast<QKeyEvent *>(event);
            bool handled = false;
            if (press->key() == Qt::Key_Down)
                handled = move(1);
            else if (press->key() == Qt::Key_Up)
                handled = move(-1);
            else if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter)
                handled = focusFirstEmpty();
            // A handled key stops here, or the area would scroll on top of the move. One that did
            // nothing, such as a step without a row to go to, goes on to the area as usual.
            if (handled)
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
