/*
 * Drives a sheet in which a person finds a server in a catalog, fills in what it needs and adds
 * it, or switches to a form for a server of their own. What is shown is derived from m_state on
 * each call; actions change m_state and then redraw, fully through refresh() or, while typing,
 * only through pickEdited(). Two keyed tasks read the list and the chosen server's detail, and
 * both wait for start(), which the first show triggers. An add goes from startAdd() through
 * runAdd() to finish(), which reports the outcome to the presenter.
 */
#include "Shell/Marketplace/Connections/ConnectionCatalogSheet.h"
#include "Shell/Marketplace/Connections/CatalogSheetPieces.h"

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
#include "Shell/Marketplace/Connections/CatalogFieldRow.h"
#include "Shell/Marketplace/Connections/CatalogFixedInputs.h"
#include "Shell/Marketplace/Connections/CatalogResultList.h"
#include "Shell/Marketplace/Connections/CatalogResultRow.h"
#include "Shell/Marketplace/Connections/CatalogSheetFacts.h"
#include "Shell/Marketplace/Connections/CatalogSheetFoot.h"
#include "Shell/Marketplace/Connections/CatalogSheetHosts.h"
#include "Shell/Marketplace/Connections/CatalogSheetWords.h"
#include "Shell/Marketplace/Connections/CatalogSignInBox.h"
#include "Shell/Marketplace/Connections/CatalogToolLimits.h"
#include "Shell/Marketplace/Connections/ConnectionTile.h"
#include "Shell/Marketplace/Connections/McpToolsList.h"
#include "Shell/Marketplace/Kit/FactLink.h"
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"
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

// A plain fill of one theme colour, behind a column.
class CatalogSheetGround final : public QWidget
{
public:
    // Keeps the token and not a colour, so each paint looks the colour up anew and a changed theme
    // shows at the next repaint.
    explicit CatalogSheetGround(WorkspaceTheme::Token token, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_token(token)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::color(m_token));
    }

private:
    WorkspaceTheme::Token m_token;
};

} // namespace

ConnectionCatalogSheet::ConnectionCatalogSheet(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_allTask(std::make_unique<KeyedTask>())
    , m_detailTask(std::make_unique<KeyedTask>())
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"catalog-sheet"_s);
    setMinimumSize(minimumSheet);
    setMaximumSize(idealSheet);
    resize(idealSheet);

    // The props only seed the state. From here on m_state is what the sheet reads and changes, and
    // these props are not consulted again.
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
    // Holds the placeholder as its first page, so there is something to show before any detail has
    // been built.
    m_detailStack = new QStackedLayout(detailGround);
    m_placeholder = catalogSheetText(QString(), WorkspaceFont::font(13), &WorkspaceTheme::text3);
    m_placeholder->setAlignment(Qt::AlignCenter);
    KitIdentity::setIdentifier(*m_placeholder, u"catalog-detail-placeholder"_s);
    m_detailStack->addWidget(m_placeholder);
    Column({ makeToolbar(), new KitRule,
               Row({ results, new KitRule(KitRule::Props { .vertical = true }), Aligned { detailGround, {}, 1 } }),
               new KitRule, makeFoot() })
        .attachTo(m_catalogPane);
    // Index 2 is the row with the results and the detail: toolbar 0, rule 1, row 2, rule 3, foot
    // 4. It takes all spare height, so adding a part above it means changing this index.
    static_cast<QBoxLayout *>(m_catalogPane->layout())->setStretch(2, 1);
    // m_foot is set by makeFoot() in the column above, so this cannot move before it.
    m_foot->cancelOnEscape(*m_catalogPane);

    m_ownPane = new QWidget;
    KitIdentity::setIdentifier(*m_ownPane, u"catalog-own"_s);
    auto *back = new KitButton({ .title = CatalogSheetWords::backToCatalog.toString(),
        .style = KitButton::Style::ghost,
        .size = KitButton::Size::sm,
        .action = [this] { setOwn(false); } });
    KitIdentity::setIdentifier(*back, u"catalog-back"_s);
    Column({ Row({ back, Stretch {} }, 0, QMargins(20, 20, 0, 0)) }).attachTo(m_ownPane);

    m_modes = new QStackedLayout(this);
    m_modes->addWidget(m_catalogPane);
    m_modes->addWidget(m_ownPane);
    // A connection saved (here or elsewhere) turns its row to "Added" and Add off.
    if (m_props.platform)
        connect(m_props.platform, &PlatformModel::mcpsChanged, this, [this] { refresh(); });
    // Draws the seeded state at once. It must follow the making of both panes, since refresh()
    // writes to the tabs, the search, the list and the foot; reading from the network waits for
    // start().
    refresh();
}

// Destroying the unique_ptr members needs the full KeyedTask type, which is included here.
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

    // Made without segments; refreshToolbar() fills them in on the first refresh, when it finds
    // the shown list different from the wanted one. The selection travels as an int inside the
    // QVariant and is cast back to Tab.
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

// Puts all the possible contents of the left side into one scrolling column. refreshResults() then
// shows or hides each part, so nothing here depends on the current tab or on loading.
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
    m_failureSlot = new QWidget;
    auto *failureLayout = new QVBoxLayout(m_failureSlot);
    failureLayout->setContentsMargins(6, 0, 6, 0);
    m_empty = catalogSheetText(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::text3, true);
    m_empty->setContentsMargins(10, 10, 10, 10);
    KitIdentity::setIdentifier(*m_empty, u"catalog-empty"_s);
    // The tag callback reads m_tagLibrary and m_tagPicked instead of working them out for each
    // row, so refreshResults() has to set both before it gives the list new entries.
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
    // Focus and key events are watched on the area and on its viewport, since eventFilter()
    // accepts either as the source.
    m_resultsArea->installEventFilter(this);
    m_resultsArea->viewport()->installEventFilter(this);
    // Asks whether the last loaded row has come into view, which is the cue for the next page.
    const auto looked = [this] {
        if (!m_state.all.isEmpty())
            rowShown(m_state.all.constLast().name);
    };
    connect(m_resultsArea->verticalScrollBar(), &QScrollBar::valueChanged, this, looked);
    // The range matters as well as the position: when a page is too short to scroll, the value
    // never moves, but a change in the content's height still leads to the check.
    connect(m_resultsArea->verticalScrollBar(), &QScrollBar::rangeChanged, this, looked);
    return m_resultsArea;
}

QWidget *ConnectionCatalogSheet::makeFoot()
{
    // The foot starts with its two callbacks only; refreshFoot() supplies the words and the
    // enabled state.
    m_foot = new CatalogSheetFoot({ .add = [this] { add(); }, .cancel = [this] { finish(std::nullopt); } });
    return m_foot;
}

// Derived values.

QList<McpCatalogEntry> ConnectionCatalogSheet::results() const
{
    // The rows of this tab were read for the current search text already, while the shelf is held
    // whole and filtered here on each call.
    if (m_state.tab == Tab::all)
        return m_state.all;
    return McpCatalog::shelf(m_state.shelf, m_state.search);
}

// The selected name wins while it is in the list, otherwise the first row stands in. With "b"
// selected and a search that leaves "a" and "c", the choice is "a"; m_state.selected still says
// "b", so clearing the search brings "b" back.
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

// Collects the registry names of the servers in the library. A server without a registry source is
// left out, since it has no name a catalog entry could be matched by.
QSet<QString> ConnectionCatalogSheet::added() const
{
    QSet<QString> names;
    if (!m_props.platform)
        return names;
    for (const PlatformMcp &mcp : m_props.platform->mcps()) {
        if (const std::optional<PlatformMcp::RegistrySource> source = mcp.registrySource())
            names.insert(source->name);
    }
    return names;
}

std::optional<QString> ConnectionCatalogSheet::countLine() const
{
    const qint64 shown = results().size();
    // Until a total is known the number of loaded rows stands in: 50 rows and no total are counted
    // as 50.
    if (m_state.tab == Tab::all)
        return McpCatalog::countWords(m_state.total.value_or(shown), m_state.catalogTotal, m_state.search);
    // The second number is the size of the whole shelf, taken with an empty search, so the line
    // can set the matches against it.
    return McpCatalog::countWords(shown, McpCatalog::shelf(m_state.shelf, QString()).size(), m_state.search);
}

QString ConnectionCatalogSheet::tag(const McpCatalogEntry &entry) const
{
    return tagWith(entry, added(), chosen());
}

// The order of the tests is the order of precedence: being in the library hides the way it runs,
// and a package way picked in the detail hides the entry's usual kind. The library and the choice
// are passed in so that a whole list can share one calculation.
QString ConnectionCatalogSheet::tagWith(
    const McpCatalogEntry &entry, const QSet<QString> &library, const std::optional<McpCatalogEntry> &picked) const
{
    if (library.contains(entry.name))
        return CatalogSheetWords::addedTag.toString();
    // Compares the whole entry and not just its name, so a pick made from differing data for the
    // same server does not tag the row.
    const bool onMachine = picked && picked->name == entry.name && m_state.pick && m_state.pick->entry() == entry
        && m_state.pick->way != McpDraft::Kind::remote;
    if (onMachine)
        return CatalogSheetWords::onMachineTag.toString();
    return entry.kindWords();
}

// The pick can belong to another server than the chosen row, because the row changes at once and
// the detail is read afterwards. Comparing names keeps the foot from offering to add the previous
// server.
bool ConnectionCatalogSheet::pickReady() const
{
    const std::optional<McpCatalogEntry> picked = chosen();
    return m_state.pick && picked && m_state.pick->entry().name == picked->name;
}

bool ConnectionCatalogSheet::savesSecrets() const
{
    // pickReady() has to come first, since it is what establishes that there is a pick to ask.
    return pickReady() && !m_state.pick->draft().secretCredentials().isEmpty();
}

QString ConnectionCatalogSheet::footLine() const
{
    if (m_props.profileName)
        return u"Adds to "_s + *m_props.profileName + u" and your library"_s;
    return CatalogSheetWords::addsToLibrary.toString();
}

// Without secrets this reads "Adds to your library."; with them the full stop gives way to the
// savesSecrets text, which continues the sentence.
QString ConnectionCatalogSheet::footSentence() const
{
    return footLine() + (savesSecrets() ? CatalogSheetWords::savesSecrets.toString() : u"."_s);
}

std::optional<QString> ConnectionCatalogSheet::footProblem() const
{
    // A server that can't be added at all is explained in the detail instead.
    if (!pickReady() || !m_state.pick->entry().addable())
        return std::nullopt;
    // Only the first problem is shown, so the foot moves on to the next one as each is put right.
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

// Needs an idle sheet, a pick for the chosen row that is complete, and a name the library does not
// have yet. The library is asked again on each call, so a connection saved elsewhere turns the
// button off at the next refresh.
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
    // The server is built from the pick as it stands now, so the answer can change with each edit.
    const std::optional<PlatformMcp> server = m_state.pick->mcp();
    return server && McpSignIn::canSignIn(*server);
}

QString ConnectionCatalogSheet::signInExplanation() const
{
    const std::optional<PlatformMcp> server = m_state.pick ? m_state.pick->mcp() : std::nullopt;
    // When the pick does not yet yield a server there is nothing specific to explain, and a
    // general sentence takes its place.
    return server ? McpSignIn::explain(*server) : McpCatalog::signInSoon.toString();
}

// Gives names only for a remote way whose preview came back without an error and with at least one
// tool. Every other case returns none, which makes CatalogToolLimits offer the two typed lists
// instead of boxes.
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
        // The rows are held through QPointer, so one that has been destroyed reads as null and is
        // passed over.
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

// An exception_ptr can be examined only by throwing it again. A null pointer, a blank cloud
// sentence and any other exception type all fall through to the general sentence, so the result is
// never empty.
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
    // Goes up with each change of tab or search, but not when only another row is picked.
    ++m_listEpoch;
    // No new list read is asked for here: the All list depends on the search text, not on which
    // tab is showing. The chosen row can differ between tabs, though, so the detail is looked at
    // again.
    listChanged();
}

void ConnectionCatalogSheet::setSearch(const QString &search)
{
    if (m_state.search == search)
        return;
    m_state.search = search;
    ++m_listEpoch;
    // The search acts on both tabs: this asks for the All list again, and the redraw after it
    // filters the shelf in memory.
    searchChanged();
    listChanged();
}

void ConnectionCatalogSheet::select(const QString &name)
{
    m_state.selected = name;
    // Set by hand because the focus call below is skipped while the area is hidden, and then no
    // focus event would set it.
    m_resultsFocused = true;
    if (m_resultsArea->isVisible())
        m_resultsArea->setFocus(Qt::OtherFocusReason);
    listChanged();
}

// Steps from the chosen row and not from m_state.selected, so with nothing selected the arrow keys
// start at the first row, which is the one shown as picked. Returns false when there is no row to
// go to, and the key is then left to the scroll area.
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
    listChanged();
    // The row is looked up after the redraw, since the list may have changed its rows. The 10 is
    // the vertical margin kept around it.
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
    // Recorded before the lookup, so the wanted field is remembered even when no input widget
    // stands for it. The call counts as handled either way.
    m_focusedField = *key;
    if (QWidget *input = m_inputs.value(*key))
        input->setFocus(Qt::TabFocusReason);
    return true;
}

void ConnectionCatalogSheet::setOwn(bool own)
{
    if (m_state.own == own)
        return;
    m_state.own = own;
    if (own) {
        // The form starts empty each time the mode is entered.
        delete m_ownForm;
        if (m_props.ownForm) {
            // The form may answer after the sheet has been destroyed, so its callback holds a
            // QPointer and does nothing once that is null.
            QPointer<ConnectionCatalogSheet> self(this);
            m_ownForm = m_props.ownForm([self](std::optional<QString> id) {
                if (!self)
                    return;
                // An id means the form saved a server and the sheet is done; no id means the
                // person backed out, which returns to the catalog instead of closing.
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
    // Leaving only switches panes. The form may be the caller at this point, through its callback,
    // so it is kept until the mode is entered again and not deleted under its own call.
    m_modes->setCurrentWidget(own ? m_ownPane : m_catalogPane);
}

void ConnectionCatalogSheet::chooseWay(McpDraft::Kind way)
{
    if (!m_state.pick || m_state.pick->way == way)
        return;
    m_state.pick->choose(way);
    // Another way can need other inputs, so the whole sheet is redrawn, unlike for typed text. The
    // package's commands are asked for after that.
    refresh();
    loadBins();
}

void ConnectionCatalogSheet::setBin(const QString &bin)
{
    if (!m_state.pick || m_state.pick->bin == bin)
        return;
    m_state.pick->bin = bin;
    refresh();
}

// The common path for edits of typed text: it changes the pick in place and then redraws only the
// pieces that depend on the values, so the input in use is not rebuilt. Without a pick the edit is
// dropped.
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

void ConnectionCatalogSheet::setShowsTools(bool shows)
{
    if (m_state.showsTools == shows)
        return;
    // Part of the sheet's state and not of the pick, so the disclosure stays as it was left when
    // another server is chosen.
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
    // Built before the secret values are blanked below, because the server is derived from the
    // same pick. If the pick yields none, the sheet stays as it was and is not marked as working.
    std::optional<PlatformMcp> server = m_state.pick->mcp();
    if (!server)
        return;
    // The present credentials and servers are passed along to prepare the server for sign-in; a
    // plain add saves it just as the pick gave it.
    if (signIn && m_props.platform)
        server = McpSignIn::signingIn(*server, m_props.platform->credentials(), m_props.platform->mcps());
    m_state.working = true;
    // Has to be taken before the loop: the draft reads the pick's values, which are empty for
    // secret fields afterwards.
    QList<McpDraft::SecretCredential> secrets = m_state.pick->draft().secretCredentials();
    // From here the typed secrets live only in `secrets`: no field and no pick holds them
    // while the requests run, nor after a failure.
    for (const McpCatalogField &field : m_state.pick->fields()) {
        if (field.secret)
            m_state.pick->values.insert(field.id(), QString());
    }
    refresh();
    // The task handle is dropped on purpose: a QCoro coroutine starts at once and runs on without
    // it. All it needs is passed by value or as a QPointer, because the sheet may be gone before
    // it ends.
    QCoro::Task<void> adding = runAdd(QPointer<ConnectionCatalogSheet>(this), QPointer<PlatformModel>(m_props.platform),
        std::move(*server), std::move(secrets), signIn);
    Q_UNUSED(adding);
}

// Works through its parameters and not through members, so it can finish saving after the sheet
// has been destroyed. Saving comes first, then the report, and the sign-in only once the server is
// saved.
QCoro::Task<void> ConnectionCatalogSheet::runAdd(QPointer<ConnectionCatalogSheet> self,
    QPointer<PlatformModel> platform, PlatformMcp server, QList<McpDraft::SecretCredential> secrets, bool signIn)
{
    const QString id = server.id;
    std::optional<QString> failure;
    if (platform) {
        QCoro::Task<std::optional<QString>> saving = platform->saveMcp(server, std::nullopt, std::move(secrets));
        failure = co_await std::move(saving);
    } else {
        // With no platform model nothing can be saved, and the person is told so in the words used
        // for a missing sign-in.
        failure = CloudFailure(u"sign_in_required"_s, std::nullopt).userText();
    }
    // The sheet may have been destroyed during the await, so the pointer is tested again before
    // any state is touched. Clearing m_state.working comes before the refresh, which is what makes
    // the buttons usable after a failure.
    if (self) {
        self->m_state.failure = failure;
        self->m_state.working = false;
        self->refresh();
    }
    // A failure ends here with the sheet still open and the sentence in its foot; done is not
    // called, so the person can try again.
    if (failure)
        co_return;
    if (self)
        self->finish(id);
    // The sign-in outlives the sheet; its answer shows on the connection's own page.
    if (signIn && platform) {
        QCoro::Task<void> signing = runSignIn(platform, std::move(server));
        Q_UNUSED(signing);
    }
}

// Waits for the answer only to keep the coroutine going until the sign-in is over. The model is
// the one thing it depends on, and if that is gone at the start there is nothing to do.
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
    // The chosen name, and with it the task's key, is the same as for the failed read, so the task
    // is stopped before it is asked to run again.
    m_detailTask->stop();
    chosenMaybeChanged();
}

void ConnectionCatalogSheet::finish(std::optional<QString> id)
{
    // After an id nothing more is said; a leave said twice is said once; an add that
    // succeeds after the person left still reports its id, unless the sheet was closed.
    if (m_closed || m_finished || (!id && m_reportedNone))
        return;
    // The flags are set before done is called, so a presenter that comes back into finish() from
    // there finds them already in place. A cancel followed by a successful save gives two calls:
    // first none, then the id.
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
    // The show event comes each time the sheet is shown, but the first reads are wanted once.
    if (m_started)
        return;
    // Must be set before the calls below, because searchChanged() and chosenMaybeChanged() return
    // at once while it is false.
    m_started = true;
    loadShelf();
    searchChanged();
    chosenMaybeChanged();
    if (m_resultsArea->isVisible())
        m_resultsArea->setFocus(Qt::OtherFocusReason);
    m_resultsFocused = true;
}

void ConnectionCatalogSheet::rowShown(const QString &name)
{
    // Only the last row of the All list leads to more, and only while a cursor says there is a
    // next page. The row callbacks can therefore call this freely.
    if (m_state.tab != Tab::all || m_state.all.isEmpty() || m_state.all.constLast().name != name || !m_state.cursor)
        return;
    CatalogResultRow *row = m_list->row(name);
    // A row without a visible widget has no position to test, so in that case the next page is
    // asked for without the check.
    if (row && row->isVisible()) {
        // Brings the row into the viewport's coordinates. In a viewport 400 high, a row starting
        // at 380 overlaps and loads more, while one starting at 400 lies just below and does not.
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
    // Keyed by the search text, with true asking for the list from its beginning and not for a
    // further page.
    m_allTask->run(m_state.search, [this](std::stop_token stop) { return loadAll(true, std::move(stop)); });
}

void ConnectionCatalogSheet::chosenMaybeChanged()
{
    if (!m_started)
        return;
    const std::optional<McpCatalogEntry> picked = chosen();
    // Names never hold a line feed, so it stands for "nothing chosen".
    const QString key = picked ? u"n:"_s + picked->name : u"\n"_s;
    // The key holds only the name, so a redraw that leaves the same server chosen asks with the
    // same key, even if other data in its entry changed.
    m_detailTask->run(key, [this](std::stop_token stop) { return loadDetail(std::move(stop)); });
}

void ConnectionCatalogSheet::listChanged()
{
    // Redraws first, so the list shows the new choice straight away, and then lets the detail
    // follow.
    refresh();
    chosenMaybeChanged();
}

// Drawing.

void ConnectionCatalogSheet::refresh()
{
    // Redraws everything from m_state and may be called after any change. Typed text takes
    // pickEdited() instead, which leaves the toolbar and the results alone.
    refreshToolbar();
    refreshResults();
    refreshDetail();
    refreshFoot();
}

void ConnectionCatalogSheet::refreshToolbar()
{
    // The shelf is counted with an empty search, so the number on the tab does not shrink while
    // the person types.
    const qint64 shelfSize = McpCatalog::shelf(m_state.shelf, QString()).size();
    const QList<KitSegmented::Segment> segments {
        { .value = int(Tab::recommended),
            .title = CatalogSheetWords::recommendedTab.toString(),
            .total = McpCatalog::total(shelfSize) },
        { .value = int(Tab::all),
            .title = CatalogSheetWords::allTab.toString(),
            .total = McpCatalog::total(m_state.catalogTotal) },
    };
    // Compares only what can be seen to change, the totals and titles; the values follow the fixed
    // order of the two tabs.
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
        // With the same segments the control still has to read its selection again, since the tab
        // may have changed.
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
    // The banner is kept while its sentence is unchanged, so a redraw during typing does not
    // replace the button in it. With no failure there is no banner either, and the branch does
    // nothing.
    if (!m_failureBanner || m_failureBanner->props().text != failureText) {
        // The banner's own button may have led to this redraw, so it is taken out of the tree now
        // and deleted later.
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

    // An empty list is only called empty when nothing is being read and nothing failed; otherwise
    // the spinner or the banner speaks for it.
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
    // Compared before the new set is moved into m_tagLibrary below, which is the old value this
    // test needs.
    const bool libraryChanged = library != m_tagLibrary;
    // Holds at most two names. When the pick goes from "a" to "b", "a" may lose its "On the
    // machine" tag and "b" may gain one, and other rows keep theirs.
    QStringList retagged;
    if (m_tagPicked)
        retagged.append(m_tagPicked->name);
    if (picked)
        retagged.append(picked->name);
    // Both tag members are updated before the list gets its entries, because rows made there ask
    // for their tags through them.
    m_tagLibrary = std::move(library);
    m_tagPicked = picked;
    m_list->setEntries(list);
    // A saved or removed connection can change the tag of any row, so all are done again;
    // otherwise the two names suffice.
    if (libraryChanged)
        m_list->retagAll();
    else
        m_list->retag(retagged);
    m_list->setSelected(picked ? std::optional<QString>(picked->name) : std::nullopt);
}

void ConnectionCatalogSheet::refreshFoot()
{
    // Starts from the props in place, so the add and cancel callbacks given in makeFoot() are
    // carried over.
    CatalogSheetFoot::Props props = m_foot->props();
    props.problem = footProblem();
    props.failure = m_state.failure;
    props.sentence = footSentence();
    props.addTitle = addTitle();
    props.addEnabled = canPressAdd();
    m_foot->setProps(std::move(props));
}

// Events.

void ConnectionCatalogSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
    // In the own-server mode the results are behind the other pane, so the focus is left where it
    // is.
    if (!m_state.own)
        m_resultsArea->setFocus(Qt::OtherFocusReason);
}

void ConnectionCatalogSheet::closeEvent(QCloseEvent *event)
{
    // Closed by its presenter: whatever reports later (a save still running) is not heard.
    m_closed = true;
    QWidget::closeEvent(event);
}

// Follows the focus of the results and turns Up, Down and Return into moves through the list.
// Focus events are only noted and still reach their widget.
bool ConnectionCatalogSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_resultsArea || watched == m_resultsArea->viewport()) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_resultsFocused = true;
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
            // A handled key is swallowed so that the area does not scroll as well. An unhandled
            // one, such as Return with no empty field left, goes on as usual.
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
