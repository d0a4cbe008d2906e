/*
 * Shows a person's credentials as a table or as cards, with search, filters, a side panel, value
 * sheets, a delete dialog and an add form. Model signals and the person's choices lead to
 * redraw(), which works out the groups afresh and brings the widgets in line with them. Rows,
 * cards, sheets and the dialog are kept while a key, form or face compares equal, and made again
 * when it differs. Menu choices pass through run() and act(), which set a flag or start an
 * operation. Coroutines test guarded pointers after a wait, and serial numbers tell a late answer
 * from a current one.
 */
#include "Shell/Credentials/CredentialsPage.h"

#include "Agentd/AgentdCredentialsClient.h"
#include "Credentials/CredentialFacts.h"
#include "Credentials/CredentialListing.h"
#include "Credentials/CredentialRow.h"
#include "Credentials/CredentialWords.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Desktop/UrlOpener.h"
#include "Files/PlatformGitHubWords.h"
#include "Files/StartRepository.h"
#include "Presentation/EmptyWords.h"
#include "Shell/Agent/AgentsSheetHost.h"
#include "Shell/AppSection.h"
#include "Shell/Credentials/AddCredentialSheet.h"
#include "Shell/Credentials/ConnectPanel.h"
#include "Shell/Credentials/CredentialHead.h"
#include "Shell/Credentials/CredentialRowView.h"
#include "Shell/Credentials/CredentialSidePanel.h"
#include "Shell/Credentials/CredentialTile.h"
#include "Shell/Credentials/MonogramTile.h"
#include "Shell/Credentials/ReplaceValueSheet.h"
#include "Shell/Credentials/SaveAgainSheet.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitNarrowScroll.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPageAdd.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Agents/AgentsPanelSlot.h"
#include "Shell/Kit/SidePanelCard.h"
#include "Shell/Kit/LetterTile.h"
#include "Shell/Library/LibraryCard.h"
#include "Shell/Library/LibraryGrid.h"
#include "Shell/Library/LibraryLayouts.h"
#include "Shell/Library/LibraryMenu.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/LibraryPills.h"
#include "Shell/Library/LibraryState.h"
#include "Shell/Library/LibraryTools.h"
#include "Shell/Library/LibraryViewSwitch.h"
#include "Shell/Library/PageHead.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/AppShell.h"
#include "Shell/Models/CredentialsPageModel.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/MemoryDefaultsStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The border goes over the rows, so it is its own layer above them.
class CredentialsTableBorder final : public QWidget
{
public:
    static constexpr qreal radius = 16;

    explicit CredentialsTableBorder(QWidget *parent)
        : QWidget(parent)
    {
        // The layer covers the whole table, so without this it would take the clicks meant for the
        // rows beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(WorkspaceTheme::line(), 1));
        painter.setBrush(Qt::NoBrush);
        // The one-pixel pen is centred on its path, so the path is moved in by half a pixel. In a
        // frame 100 wide it runs from 0.5 to 99.5 and the stroke stays within 0 to 100 instead of
        // losing its outer half.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CredentialsTableBorder::radius,
            CredentialsTableBorder::radius);
    }
};

// The table's frame: the surface in a rounded rectangle, its rows clipped to it, with a
// one-point border inside the edge.
class CredentialsTableFrame final : public QWidget
{
public:
    static constexpr qreal radius = CredentialsTableBorder::radius;

    CredentialsTableFrame()
        : m_border(new CredentialsTableBorder(this))
    { }

    // Keeps the border over the rows after they were laid again.
    void raiseBorder() { m_border->raise(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        painter.fillPath(shape, WorkspaceTheme::surface());
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        // Painting a rounded surface does not clip child widgets, so a mask cuts the rows at the
        // corners. The mask is a fixed shape in whole pixels and has to be made again at each new
        // size.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        m_border->setGeometry(rect());
        m_border->raise();
    }

private:
    CredentialsTableBorder *m_border = nullptr;
};

// A section's head line in the table: the title on the head surface over a dashed rule.
class CredentialsSectionHead final : public QWidget
{
public:
    static constexpr int minimumHeight = 34;
    static constexpr int inset = 14;

    CredentialsSectionHead(const CredentialSection &section, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_title(section.title())
    {
        setToolTip(section.note().value_or(QString()));
        // The title is painted and not held by a label, so assistive tools would find no text here
        // without this name.
        setAccessibleName(m_title);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(minimumHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::surfaceHead());
        QPen dashed(WorkspaceTheme::line(), 1, Qt::DashLine);
        painter.setPen(dashed);
        // At the fixed height of 34 the rule is drawn at y 33.5, inside the last pixel row, so the
        // row below does not cover it.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
        painter.setPen(WorkspaceTheme::text3());
        painter.setFont(WorkspaceFont::font(12.5, QFont::Medium));
        painter.drawText(rect().adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }

private:
    QString m_title;
};

// An expiry still ahead warns and one already past is bad. A status not named here, a new one
// included, gets no tone.
LibraryState::Tone credentialStateTone(const CredentialStatus &status)
{
    switch (status.value()) {
    case CredentialStatus::ok:
        return LibraryState::Tone::ok;
    case CredentialStatus::noValue:
    case CredentialStatus::expiresIn:
        return LibraryState::Tone::warn;
    case CredentialStatus::expired:
    case CredentialStatus::vaultFailed:
        return LibraryState::Tone::bad;
    default:
        return LibraryState::Tone::none;
    }
}

// Lays a widget that belongs to no layout over the whole page. A null layer is allowed, as
// resizeEvent() calls this whether or not a dialog is open. The explicit show is needed because a
// child made after its parent is on screen starts hidden.
void coverCredentialsPage(QWidget &page, QWidget *layer)
{
    if (!layer)
        return;
    layer->setGeometry(page.rect());
    layer->raise();
    layer->show();
}

} // namespace

// What a card shows, kept to tell whether a new reading changes it.
struct CredentialsPage::CardFace
{
    CredentialLine line;
    bool selected = false;
    QList<RowAction> menu;
    // Compares member by member, so a field added to this struct also becomes a reason for
    // drawCards() to make the card again.
    friend bool operator==(const CardFace &, const CardFace &) = default;
};

// Makes the lasting widgets once, then connects the models, then draws. The order matters:
// redraw() uses the widgets without testing them. A platform is required, since it is read without
// a null test, while thisMac may be null and a missing page model is replaced by the shared one.
CredentialsPage::CredentialsPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_page(m_props.page ? m_props.page : &CredentialsPageModel::shared())
{
    // Named as every page of the shell is, so the window's probes find it by its section.
    KitIdentity::set(*this, u"shell-page-"_s + AppSection::of(AppSection::Page::credentials).key(),
        CredentialWords::pageTitle());
    // Three sources are tried in turn: the caller's store, the shared layouts' store, then one in
    // memory. m_defaults is therefore set from here on, which viewLayout() and setViewLayout()
    // rely on.
    m_defaults = m_props.defaults ? m_props.defaults : LibraryLayouts::shared().defaults();
    if (!m_defaults)
        m_defaults = std::make_shared<MemoryDefaultsStore>();
    setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_head = new PageHead({ .title = CredentialWords::pageTitle(),
        .tabs = {},
        .selection = { [] { return QVariant(0); }, [](const QVariant &) {} },
        .trailing = {} });
    outer->addWidget(m_head);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Up and down only: a piece wider than the list is clipped at its edge; the table has a
    // sideways scroller of its own.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(listMargins);
    m_column->setSpacing(spacing);
    m_scroll->setWidget(content);
    KitScroll::showThrough(*m_scroll);
    m_body = new QWidget;
    auto *bodyRow = new QHBoxLayout(m_body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    bodyRow->addWidget(m_scroll, 1);
    // Starts with empty props; drawSidePanel() fills them before the slot is first asked to show a
    // line's details.
    m_sidePanel = new CredentialSidePanel({});
    m_sideCard = new SidePanelCard({ .width = sidePanelWidth }, m_sidePanel);
    // Beside the list at the trailing edge: the slot widens to the card's fixed width as the
    // card comes, so it moves in from that edge and fades in, and the list gives way with it.
    m_sideSlot = new AgentsPanelSlot(m_sideCard);
    bodyRow->addWidget(m_sideSlot);
    outer->addWidget(m_body, 1);

    m_failureBanner = new KitBanner({ .tone = KitTone::bad });
    KitIdentity::setIdentifier(*m_failureBanner, u"credentials-failure"_s);
    m_connectPanel = new ConnectPanel({ .credentials = {}, .connect = [this](ConnectRuntime runtime) {
                                           connectRuntime(runtime);
                                       } });
    auto *gitHubRow = new QWidget;
    m_gitHubPanel = new KitPanel({ .soft = false, .dashed = false, .padding = QMargins(14, 12, 14, 12) }, gitHubRow);
    KitIdentity::setIdentifier(*m_gitHubPanel, u"credentials-github"_s);
    m_adoptBanner = new KitBanner({ .tone = KitTone::info });
    KitIdentity::setIdentifier(*m_adoptBanner, u"credentials-adopt"_s);

    // The menus handle plain QVariants. Each option wraps an enum value and the setter unwraps it
    // with value(), so both sides have to name the same enum type.
    QList<LibraryMenu::Option> kinds;
    for (const CredentialsFilter::Kind kind : CredentialsFilter::allKinds)
        kinds.append({ QVariant::fromValue(kind), CredentialsFilter::title(kind) });
    QList<LibraryMenu::Option> sorts;
    for (const CredentialsFilter::Sort sort : CredentialsFilter::allSorts)
        sorts.append({ QVariant::fromValue(sort), CredentialsFilter::title(sort) });
    auto *kindMenu = new LibraryMenu({ .label = CredentialWords::kindMenu(),
        .options = kinds,
        .selection = { [this] { return QVariant::fromValue(m_kind); },
            [this](const QVariant &value) { setKind(value.value<CredentialsFilter::Kind>()); } } });
    auto *sortMenu = new LibraryMenu({ .label = CredentialWords::sortMenu(),
        .options = sorts,
        .selection = { [this] { return QVariant::fromValue(m_sort); },
            [this](const QVariant &value) { setSort(value.value<CredentialsFilter::Sort>()); } } });
    m_tools = new LibraryTools({ .prompt = CredentialWords::searchPrompt(),
        .search = { [this] { return m_search; }, [this](const QString &text) { setSearch(text); } },
        .filters = { kindMenu, sortMenu } });
    m_pills = new LibraryPills({ .pills = {},
        .selection = { [this] { return QVariant::fromValue(m_pill); },
            [this](const QVariant &value) { setPill(value.value<CredentialsFilter::Pill>()); } } });
    m_nothing = KitText::label(
        CredentialWords::nothingMatches(), WorkspaceFont::font(13), &WorkspaceTheme::text3);
    m_nothing->setContentsMargins(0, 18, 0, 18);

    m_table = new CredentialsTableFrame;
    KitIdentity::setIdentifier(*m_table, u"credentials-table"_s);
    m_tableColumn = new QVBoxLayout(m_table);
    m_tableColumn->setContentsMargins(0, 0, 0, 0);
    m_tableColumn->setSpacing(0);
    // The column heads stay at index 0 of this layout. drawTable() clears from index 1 and counts
    // one extra item because of them.
    m_tableColumn->addWidget(new CredentialHead);
    m_tableScroll = kitScrollsWhenNarrow(m_table, tableMinWidth);
    // The page scrolls, never the table up and down: it keeps the height its rows need.
    m_tableScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_cards = new QWidget;
    KitIdentity::setIdentifier(*m_cards, u"credentials-cards"_s);
    m_cardsColumn = new QVBoxLayout(m_cards);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsColumn->setSpacing(spacing);

    m_empty = new KitEmptyPage({ .glyph = KitGlyph::credentials,
        .words = EmptyWords::credentials(),
        .primaryGlyph = KitGlyph::plus,
        .primaryRole = KitRole::pageAdd,
        .primary = [this] { add(); },
        .second = {} });
    KitIdentity::setIdentifier(*m_empty, u"credentials-empty"_s);

    // The order of this list is the order on screen from top to bottom. The casts give the
    // elements one common type, without which the braced list could not be looped over.
    for (QWidget *part : { static_cast<QWidget *>(m_failureBanner), static_cast<QWidget *>(m_connectPanel),
             static_cast<QWidget *>(m_gitHubPanel), static_cast<QWidget *>(m_adoptBanner),
             static_cast<QWidget *>(m_tools), static_cast<QWidget *>(m_pills), static_cast<QWidget *>(m_nothing),
             static_cast<QWidget *>(m_tableScroll), m_cards })
        m_column->addWidget(part);
    // While the empty view is shown its stretch of 1 gives it the spare height. When it is hidden,
    // the spacer after it takes up the rest and the other parts stay at the top.
    m_column->addWidget(m_empty, 1);
    m_column->addStretch(0);

    PlatformModel *platform = m_props.platform;
    // Each of these can change a line, a notice or the number of groups, so all lead to the same
    // full redraw. With this page as the receiver, Qt drops the connections when the page is
    // destroyed.
    for (auto signal : { &PlatformModel::credentialsChanged, &PlatformModel::keysChanged,
             &PlatformModel::unreadableCredentialsChanged, &PlatformModel::profileDocumentsChanged,
             &PlatformModel::agentsChanged, &PlatformModel::mcpsChanged, &PlatformModel::failureChanged,
             &PlatformModel::githubChanged })
        connect(platform, signal, this, &CredentialsPage::redraw);
    if (m_props.thisMac)
        connect(m_props.thisMac, &ThisMacModel::changed, this, &CredentialsPage::redraw);
    for (auto signal : { &CredentialsPageModel::factsChanged, &CredentialsPageModel::exportsChanged,
             &CredentialsPageModel::copiesChanged, &CredentialsPageModel::selectedChanged })
        connect(m_page, signal, this, &CredentialsPage::redraw);
    // Opening and creating also change the item named in the crumb, so these two signals need more
    // than the plain redraw the others get.
    connect(m_page, &CredentialsPageModel::openedChanged, this, [this] {
        crumb();
        redraw();
    });
    connect(m_page, &CredentialsPageModel::creatingChanged, this, [this] {
        crumb();
        redraw();
    });
    // Draws what the models already hold; the loading itself waits for showEvent().
    redraw();
}

CredentialsPage::~CredentialsPage() = default;

// Holds the id of the line whose menu drawTable() draws open, shared by all pages. It is handed
// out as a plain reference, so writing to it redraws nothing by itself: the next redraw() picks it
// up.
std::optional<QString> &CredentialsPage::renderMenu()
{
    static std::optional<QString> line;
    return line;
}

// ---- Derived values ------------------------------------------------------------------------

QDateTime CredentialsPage::now() const
{
    // A fixed time in the model takes the place of the clock, so expiry words can be drawn for a
    // known moment. Otherwise the time is the current one in UTC.
    return model().fixedNow().value_or(QDateTime::currentDateTimeUtc());
}

// Until the facts have been loaded the platform's list is returned as it is, so the page can draw
// before they arrive.
QList<PlatformCredential> CredentialsPage::credentials() const
{
    if (model().facts())
        return CredentialFacts::apply(*model().facts(), m_props.platform->credentials());
    return m_props.platform->credentials();
}

// Works from the platform's own list, not the one with the facts applied. The order of the names
// matters: drawTable() lays the value lines out in it.
QStringList CredentialsPage::unused() const
{
    QStringList names;
    for (const CloudKey &key : m_props.platform->keys())
        names.append(key.name);
    return CredentialRow::unusedValues(
        names, m_props.platform->credentials(), m_props.platform->unreadableCredentials());
}

// No list and an empty list mean different things: none says that this computer is not ready to be
// asked, an empty one that it was asked and holds nothing.
std::optional<QList<AgentdCredentialItem>> CredentialsPage::mac() const
{
    if (!m_props.thisMac || m_props.thisMac->status().phase != ThisMacStatus::Phase::ready)
        return std::nullopt;
    return m_props.thisMac->localItems();
}

// Worked out anew on each call, and by lineOf() as well. A pointer into the result dies with the
// returned list, so callers keep either the list or a copy of the line. Without facts the listing
// is told that the agents' uses are unknown, so that missing data is not taken for no use.
QList<CredentialGroup> CredentialsPage::groups() const
{
    const PlatformModel &platform = *m_props.platform;
    return CredentialListing::groups(credentials(), platform.profileDocuments(), platform.agents(), platform.keys(),
        unused(), mac(), model().exports(), model().copies(), now(), platform.mcps(),
        model().facts() ? CredentialListing::AgentUses::known : CredentialListing::AgentUses::unknown);
}

// The same filter that drawBody() applies to the groups it is handed; a new filter argument has to
// be added in both places.
QList<CredentialGroup> CredentialsPage::filtered() const
{
    return CredentialsFilter::apply(groups(), m_pill, m_kind, m_search, m_sort);
}

// Looks through the unfiltered groups, so a line hidden by the search or a pill is still found.
// The side panel therefore stays open when its line drops out of the list.
std::optional<CredentialLine> CredentialsPage::lineOf(const QString &id) const
{
    for (const CredentialGroup &group : groups())
        for (const CredentialLine &line : group.rows)
            if (line.id() == id)
                return line;
    return std::nullopt;
}

// A selected id that matches no line gives nothing but stays selected in the model, so the panel
// comes back if the line does.
std::optional<CredentialLine> CredentialsPage::chosen() const
{
    if (!model().selected())
        return std::nullopt;
    return lineOf(*model().selected());
}

// Only the stored word cards gives cards; a missing or unknown word falls back to the list.
LibraryViews::Layout CredentialsPage::viewLayout() const
{
    return m_defaults->string(QString::fromLatin1(layoutKey)) == u"cards"_s ? LibraryViews::Layout::cards
                                                                           : LibraryViews::Layout::list;
}

void CredentialsPage::setViewLayout(LibraryViews::Layout layout)
{
    // Stored before the redraw, because drawBody() reads the layout back from the store and not
    // from a member.
    m_defaults->set(QString::fromLatin1(layoutKey),
        JSONValue(layout == LibraryViews::Layout::cards ? u"cards"_s : u"list"_s));
    redraw();
}

CredentialInspector CredentialsPage::inspector(const CredentialLine &line) const
{
    const PlatformModel &platform = *m_props.platform;
    return CredentialInspector::of(
        line, platform.profileDocuments(), platform.agents(), platform.keys(), mac(), now(), platform.mcps());
}

// The order is open, then the inspector's actions, then delete. A busy line offers open alone, so
// no second change can be started from its menu. Actions other than replacing a value travel as
// custom items that carry only their words, and run() finds them again by those words, so two
// actions of a line must not share a title.
QList<RowAction> CredentialsPage::menuActions(const CredentialLine &line) const
{
    const CredentialInspector inspected = inspector(line);
    QList<RowAction> menu { RowAction::open };
    if (inspected.busy)
        return menu;
    for (const CredentialInspector::Action action : inspected.actions) {
        if (action == CredentialInspector::Action::replaceValue)
            menu.append(RowAction::replaceValue);
        else
            menu.append(RowAction::customTitled(CredentialInspector::words(action)));
    }
    if (inspected.deletes)
        menu.append(RowAction::delete_);
    return menu;
}

DeleteWords CredentialsPage::deleteWords() const
{
    // An entry being deleted goes before a value. An entry with no name, or an empty one, is asked
    // about by its id, so the question is never about a blank.
    if (m_deletingEntry) {
        const QString name = m_deletingEntry->name.value_or(QString());
        return DeleteWords::asking(name.isEmpty() ? m_deletingEntry->id : name, CredentialWords::deleteEntryNoun(),
            CredentialWords::deleteEntryMessage(), {}, false, CredentialWords::deleteVerb());
    }
    return DeleteWords::asking(m_deletingValue.value_or(QString()), CredentialWords::deleteValueNoun(),
        CredentialWords::deleteValueMessage(), {}, true, CredentialWords::deleteVerb());
}

// ---- The person's choices --------------------------------------------------------------------

void CredentialsPage::setSearch(const QString &search)
{
    // The same text again changes nothing on the page, so the work of a redraw is spared.
    if (search == m_search)
        return;
    m_search = search;
    redraw();
}

void CredentialsPage::setPill(CredentialsFilter::Pill pill)
{
    m_pill = pill;
    // The pills read their selection through a binding and are told to read it again, as the
    // choice may have come from code and not from a click on them.
    m_pills->refresh();
    redraw();
}

void CredentialsPage::setKind(CredentialsFilter::Kind kind)
{
    m_kind = kind;
    // The tools hold their filters as plain widgets, so the menus are picked out by type. Both are
    // refreshed, though only one choice changed.
    for (QWidget *filter : m_tools->filters())
        if (auto *menu = qobject_cast<LibraryMenu *>(filter))
            menu->refresh();
    redraw();
}

void CredentialsPage::setSort(CredentialsFilter::Sort sort)
{
    m_sort = sort;
    for (QWidget *filter : m_tools->filters())
        if (auto *menu = qobject_cast<LibraryMenu *>(filter))
            menu->refresh();
    redraw();
}

// Carries out a menu choice for a line that the caller has just looked up. Opening only selects
// the line, which brings up the side panel.
void CredentialsPage::run(const RowAction &action, const CredentialLine &line)
{
    switch (action.value()) {
    case RowAction::open:
        model().setSelected(line.id());
        return;
    case RowAction::replaceValue:
        act(CredentialInspector::Action::replaceValue, line);
        return;
    case RowAction::delete_:
        delete_(line);
        return;
    case RowAction::custom:
        // The line may have changed since its menu was made: the words are looked up again.
        for (const CredentialInspector::Action offered : inspector(line).actions) {
            // Matched by title against what the line offers now. If the action is no longer among
            // them, for instance because another choice already settled it, the loop ends and
            // nothing is done.
            if (CredentialInspector::words(offered) == action.title()) {
                act(offered, line);
                return;
            }
        }
        return;
    default:
        return;
    }
}

void CredentialsPage::act(CredentialInspector::Action action, const CredentialLine &line)
{
    // The line is selected first because drawSheets() takes its credential from chosen(), not from
    // this argument.
    model().setSelected(line.id());
    // A line that stands for a bare value has no credential, so it is selected and nothing more is
    // done.
    const PlatformCredential *credential = line.credential();
    if (!credential)
        return;
    using Action = CredentialInspector::Action;
    switch (action) {
    case Action::replaceValue:
    // The form follows from where the value is kept: with no vault key but a keyring item the
    // save-again form opens. With a key, or with neither, it is the replace form.
    case Action::addValue:
        // Kept only in this computer's keyring: its value is saved there again.
        if (!credential->key && credential->keychainItem)
            m_savingAgain = true;
        else
            m_replacing = true;
        drawSheets();
        return;
    case Action::saveAgain:
        m_savingAgain = true;
        drawSheets();
        return;
    case Action::alsoSaveToVault:
    case Action::tryAgain:
        // The task is dropped on purpose: the copy goes on by itself, and the page model's signals
        // bring the redraws.
        copy(*credential);
        return;
    }
}

// Only asks; confirmDelete() does the deleting. The entry or name is copied into a member, so the
// dialog keeps its subject even if a new reading changes the list while it is open.
void CredentialsPage::delete_(const CredentialLine &line)
{
    model().setSelected(line.id());
    if (const PlatformCredential *credential = line.credential())
        m_deletingEntry = *credential;
    else if (const CloudKey *value = line.value())
        m_deletingValue = value->name;
    drawDialog();
}

void CredentialsPage::add()
{
    // An opened item is closed first, so the page does not hold both states. The form itself is
    // made by drawBody() once creating is set.
    model().setOpened(std::nullopt);
    model().setCreating(true);
}

// Clears the subject of the question; drawDialog() then finds nothing to ask about and takes the
// dialog away.
void CredentialsPage::cancelDelete()
{
    if (m_deletingEntry)
        m_deletingEntry.reset();
    else
        m_deletingValue.reset();
    drawDialog();
}

// Deletes the subject after the dialog has gone. The subject is cleared before the operation
// starts, so a second confirm finds nothing left to delete.
void CredentialsPage::confirmDelete()
{
    if (m_deletingEntry) {
        // Copied out because the reset on the next line destroys the entry it belongs to.
        const QString id = m_deletingEntry->id;
        m_deletingEntry.reset();
        // Line ids carry a prefix for their sort: the entry with id a1 is the line entry:a1. If
        // that line is the opened one it is closed, since it is about to go.
        if (model().opened() == u"entry:"_s + id)
            model().setOpened(std::nullopt);
        drawDialog();
        storeFailure(m_props.platform->deleteCredential(id));
        return;
    }
    if (!m_deletingValue)
        return;
    const QString name = *m_deletingValue;
    m_deletingValue.reset();
    if (model().opened() == u"value:"_s + name)
        model().setOpened(std::nullopt);
    drawDialog();
    // The task runs on unattended, and any failure reaches the banner through storeFailure().
    storeFailure(m_props.platform->deleteValue(name));
}

void CredentialsPage::connectRuntime(ConnectRuntime runtime)
{
    // One connect sheet at a time: an earlier one is let go before another is made.
    if (m_connectSheet)
        m_connectSheet->deleteLater();
    // Recorded before the factory is looked for, so the chosen runtime is known even when no sheet
    // can be made.
    m_connecting = runtime;
    if (!m_props.connectSheet)
        return;
    const QPointer<CredentialsPage> self(this);
    const QPointer<PlatformModel> platform(m_props.platform);
    QWidget *sheet = m_props.connectSheet(
        runtime,
        [platform] {
            // Started and left to finish on its own: the list shows the new credential.
            if (platform)
                static_cast<void>(platform->refresh());
        },
        [self] {
            if (!self)
                return;
            self->m_connecting.reset();
            // Deleted later and not at once, because this callback may be running inside a handler
            // of the sheet itself.
            if (self->m_connectSheet)
                self->m_connectSheet->deleteLater();
        },
        this);
    m_connectSheet = sheet;
}

void CredentialsPage::adopt()
{
    // A press while this computer is still at work is ignored, so two adoptions cannot overlap.
    if (!m_props.thisMac || m_props.thisMac->working())
        return;
    // The items are read at the press, not when the banner was drawn.
    static_cast<void>(m_props.thisMac->adoptSavedCredentials(
        AgentdCredentialItem::adoptable(m_props.thisMac->localItems(), m_props.platform->credentials())));
}

void CredentialsPage::connectGitHub()
{
    storeFailure(m_props.platform->connectGitHub());
}

void CredentialsPage::disconnectGitHub()
{
    storeFailure(m_props.platform->disconnectGitHub());
}

// Waits for an operation that is already under way, since QCoro tasks start when they are called.
// If the page goes meanwhile, the operation still runs to its end and only its answer is dropped.
QCoro::Task<void> CredentialsPage::storeFailure(QCoro::Task<std::optional<QString>> operation)
{
    const QPointer<CredentialsPage> self(this);
    std::optional<QString> failure = co_await std::move(operation);
    if (!self)
        co_return;
    // The last operation to end writes the banner; a success clears it.
    self->m_failure = std::move(failure);
    self->redraw();
}

// Takes the credential by value because the line it came from may be gone before the copy ends.
// Nothing of the page is read after the wait, so the page itself may go too.
QCoro::Task<void> CredentialsPage::copy(PlatformCredential credential)
{
    // Stays null when this computer offers no credential service; the page model is then asked to
    // copy without a keyring.
    std::shared_ptr<AgentdCredentialStore> keychain;
    if (m_props.thisMac && m_props.thisMac->services().credentials)
        keychain = std::make_shared<AgentdCredentialsClient>(*m_props.thisMac->services().credentials);
    const QPointer<CredentialsPageModel> page(m_page);
    co_await page->copyToVault(std::move(credential), QPointer<PlatformModel>(m_props.platform), std::move(keychain));
}

// ---- Drawing -------------------------------------------------------------------------------

void CredentialsPage::redraw()
{
    // May run more often than needed: the head, the sheets and the dialog return early when their
    // key or form is unchanged, and the table and cards reuse their widgets. It relies on the
    // constructor having made the lasting parts.
    const QList<CredentialGroup> all = groups();
    drawHead();
    drawNotices(all);
    drawBody(all);
    drawSidePanel();
    drawSheets();
    drawDialog();
}

void CredentialsPage::drawHead()
{
    // The head's controls are left out on an empty page, which has an add button of its own, and
    // while an item is opened or being created.
    const bool controls = !groups().isEmpty() && !model().creating() && !model().opened();
    const QString key = controls ? u"controls"_s : u"bare"_s;
    if (key == m_headKey)
        return;
    // Recorded now although the change is only queued, so further redraws before it runs do not
    // queue it again. If the state flips there and back first, the queued calls run in order and
    // the last one stands.
    m_headKey = key;
    // The head's controls are made again only here, after the click that asked for the change
    // is over, never under their own click.
    QMetaObject::invokeMethod(
        this,
        [this, controls] {
            PageHead::Props props = m_head->props();
            // The head calls this to get new widgets each time, so none are shared between two
            // sets of controls.
            props.trailing = [this, controls](QWidget *) {
                QList<QWidget *> made;
                if (!controls)
                    return made;
                auto *layoutSwitch = new LibraryViewSwitch({ .layout = { [this] { return viewLayout(); },
                                                                 [this](const LibraryViews::Layout &chosen) {
                                                                     setViewLayout(chosen);
                                                                 } } });
                KitIdentity::setIdentifier(*layoutSwitch, u"credentials-layout"_s);
                made.append(layoutSwitch);
                KitButton *adding = KitPageAdd::make(CredentialWords::addCredential(), [this] { add(); });
                KitIdentity::setIdentifier(*adding, u"credentials-add"_s);
                made.append(adding);
                return made;
            };
            m_head->setProps(std::move(props));
        },
        Qt::QueuedConnection);
}

void CredentialsPage::drawNotices(const QList<CredentialGroup> &)
{
    const PlatformModel &platform = *m_props.platform;
    // The failure of the person's own last operation goes before one the platform reports from its
    // loading.
    const std::optional<QString> failure = m_failure ? m_failure : platform.failure();
    if (failure) {
        KitBanner::Props props { .tone = KitTone::bad, .lead = std::nullopt, .text = *failure, .size = 12.5 };
        // A banner already on screen with the same text is left alone, so repeated redraws do not
        // build it again.
        if (m_failureBanner->props().text != props.text || m_failureBanner->isHidden())
            m_failureBanner->setProps(std::move(props));
    }
    // Shown only after the text is set, so the banner never appears with the words of an earlier
    // failure.
    m_failureBanner->setVisible(failure.has_value());

    m_connectPanel->setProps({ .credentials = credentials(), .connect = [this](ConnectRuntime runtime) {
                                  connectRuntime(runtime);
                              } });

    const std::optional<PlatformGitHubStatus> &github = platform.github();
    m_gitHubPanel->setVisible(github.has_value());
    if (github) {
        // Stands for everything the row shows. Without a manage address the third part is empty,
        // so gaining one changes the key. Anything new the row displays has to be added here, or
        // the row will not follow it.
        const QString key = u"%1|%2|%3"_s.arg(github->connected)
                                .arg(PlatformGitHubWords::status(*github))
                                .arg(github->manage ? github->manage->toString() : QString());
        if (key != m_gitHubKey) {
            m_gitHubKey = key;
            QWidget *row = m_gitHubPanel->content();
            // The old widgets are deleted first and then the layout, with the items it still
            // holds. A widget takes only one layout, so the new one could not be set while the old
            // is in place.
            qDeleteAll(row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
            delete row->layout();
            auto *line = new QBoxLayout(QBoxLayout::LeftToRight, row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(gitHubSpacing);
            auto *lead = new QWidget(row);
            auto *leadRow = new QHBoxLayout(lead);
            leadRow->setContentsMargins(0, 0, 0, 0);
            leadRow->setSpacing(12);
            leadRow->addWidget(new MonogramTile({ .letter = u"G"_s, .color = WorkspaceTheme::ink(), .follow = &WorkspaceTheme::ink, .size = 32 }));
            auto *words = new QVBoxLayout;
            words->setSpacing(3);
            words->addWidget(
                KitText::label(CredentialWords::gitHub(), WorkspaceFont::font(13.5, QFont::DemiBold), &WorkspaceTheme::ink));
            QLabel *status = KitText::label(
                PlatformGitHubWords::status(*github), WorkspaceFont::font(12), &WorkspaceTheme::secondary);
            status->setWordWrap(true);
            words->addWidget(status);
            leadRow->addLayout(words, 1);
            line->addWidget(lead, 1);
            const QPointer<CredentialsPage> self(this);
            // The buttons are items of the row as the words are, each at its natural size and
            // spaced by their capsules, not their focus rings.
            auto *buttons = new QHBoxLayout;
            buttons->setSpacing(gitHubSpacing);
            // The button goes in as a layout item through addItem(), which does not give it a
            // parent as addWidget() would. The row has to be its parent, both to show it and so
            // that the next rebuild finds and deletes it among the direct children.
            const auto kept = [row](QWidget *button) {
                button->setParent(row);
                return new KitOutsetItem(button);
            };
            if (github->connected) {
                if (github->manage) {
                    // Copied for the button's action, since the status it comes from may be
                    // replaced before the click.
                    const QUrl address = *github->manage;
                    auto *manage = new KitButton({ .title = StartRepository::manage(),
                        .glyph = KitGlyph::open,
                        .style = KitButton::Style::ghost,
                        .size = KitButton::Size::sm,
                        .action = [self, address] {
                            // Only web addresses are handed to the opener; any other scheme, or no
                            // opener at all, makes the click do nothing.
                            if (self && self->m_props.opener
                                && (address.scheme() == u"https"_s || address.scheme() == u"http"_s))
                                self->m_props.opener->open(address);
                        } });
                    KitIdentity::setIdentifier(*manage, u"credentials-github-manage"_s);
                    buttons->addItem(kept(manage));
                }
                auto *disconnect = new KitButton({ .title = CredentialWords::disconnectGitHub(),
                    .style = KitButton::Style::outline,
                    .size = KitButton::Size::sm,
                    .action = [self] {
                        if (self)
                            self->disconnectGitHub();
                    } });
                KitIdentity::setIdentifier(*disconnect, u"credentials-github-disconnect"_s);
                buttons->addItem(kept(disconnect));
            } else {
                auto *connecting = new KitButton({ .title = CredentialWords::connectGitHub(),
                    .style = KitButton::Style::ink,
                    .size = KitButton::Size::sm,
                    .action = [self] {
                        if (self)
                            self->connectGitHub();
                    } });
                KitIdentity::setIdentifier(*connecting, u"credentials-github-connect"_s);
                buttons->addItem(kept(connecting));
            }
            line->addLayout(buttons, 0);
        }
    }

    const ThisMacModel *thisMac = m_props.thisMac;
    // Left empty when there is no computer to ask or it makes no offer. A list with items
    // therefore also means that thisMac is not null, which the use of it further down depends on.
    QList<AgentdCredentialItem> adoptable;
    if (thisMac && thisMac->adoptOffered())
        adoptable = AgentdCredentialItem::adoptable(thisMac->localItems(), platform.credentials());
    m_adoptBanner->setVisible(!adoptable.isEmpty());
    if (!adoptable.isEmpty()) {
        QStringList labels;
        for (const AgentdCredentialItem &item : std::as_const(adoptable))
            labels.append(item.label);
        // Changes the button's words, and with them the comparison below, so the banner is set
        // again when an adoption starts or ends.
        const bool adopting = thisMac->working() == ThisMacModel::Working::adopting;
        KitBanner::Props props { .tone = KitTone::info,
            .lead = CredentialWords::adoptLead() + labels.join(u", "_s),
            .text = CredentialWords::adoptText(),
            .button = CredentialWords::adoptButton(adopting),
            .buttonRole = KitRole::primary,
            .action = [this] { adopt(); },
            .size = 12.5 };
        // Compares just the parts that vary. The action is left out because functions cannot be
        // compared, and it does the same thing each time.
        const KitBanner::Props &before = m_adoptBanner->props();
        if (before.lead != props.lead || before.button != props.button || before.text != props.text)
            m_adoptBanner->setProps(std::move(props));
    }
}

void CredentialsPage::drawBody(const QList<CredentialGroup> &all)
{
    const bool creating = model().creating();
    // The list is hidden and not destroyed while the add form is open, so the search, filters and
    // rows are still there afterwards.
    m_body->setVisible(!creating);
    if (creating) {
        // Made once for each time of creating. Later redraws find the form and leave it, with
        // whatever has been typed into it.
        if (!m_addForm) {
            // The answer carries this number so that addDone() can tell the form now open from an
            // earlier one whose work ended late.
            const quint64 serial = ++m_addSerial;
            const QPointer<CredentialsPage> self(this);
            auto done = [self, serial](std::optional<QString> id) {
                if (self)
                    self->addDone(serial, std::move(id));
            };
            const bool onThisMac
                = m_props.thisMac && m_props.thisMac->status().phase == ThisMacStatus::Phase::ready;
            QWidget *form = nullptr;
            if (m_props.addForm) {
                form = m_props.addForm(onThisMac, std::move(done));
            } else {
                std::shared_ptr<AgentdCredentialStore> keychain;
                if (m_props.thisMac && m_props.thisMac->services().credentials)
                    keychain = std::make_shared<AgentdCredentialsClient>(*m_props.thisMac->services().credentials);
                form = new AddCredentialSheet({ .platform = m_props.platform,
                    .onThisMac = onThisMac,
                    .keychain = std::move(keychain),
                    .files = m_props.files,
                    .opener = m_props.opener,
                    .done = std::move(done),
                    .inPage = true });
            }
            m_addForm = form;
            if (form) {
                KitIdentity::setIdentifier(*form, u"credentials-add-form"_s);
                // The cast holds because the constructor gives the page a vertical layout. The
                // stretch of 1 lets the form fill the room the hidden body leaves.
                static_cast<QVBoxLayout *>(layout())->addWidget(form, 1);
                form->show();
            }
        }
        return;
    }
    if (m_addForm) {
        // Taken away after the click that closed it is over.
        m_addForm->hide();
        m_addForm->deleteLater();
        // Cleared at once, although the form lives a little longer, so that the next time of
        // creating makes a new one.
        m_addForm = nullptr;
    }

    // Judged by the unfiltered groups. A search without hits is not an empty page: the tools stay,
    // so that the person can change the search, and only the words for no match appear.
    const bool empty = all.isEmpty();
    m_empty->setVisible(empty);
    m_tools->setVisible(!empty);
    m_pills->setVisible(!empty);
    if (empty) {
        m_nothing->hide();
        m_tableScroll->hide();
        m_cards->hide();
        return;
    }
    // Taken from all groups and not the filtered ones, so choosing one pill does not alter what
    // the others offer. The selection binding is carried over because setProps() replaces the
    // props as a whole.
    m_pills->setProps({ .pills = LibraryPills::items(CredentialsFilter::pills(all)), .selection = m_pills->props().selection });
    const QList<CredentialGroup> shown = CredentialsFilter::apply(all, m_pill, m_kind, m_search, m_sort);
    m_nothing->setVisible(shown.isEmpty());
    const bool cards = viewLayout() == LibraryViews::Layout::cards;
    m_tableScroll->setVisible(!shown.isEmpty() && !cards);
    m_cards->setVisible(!shown.isEmpty() && cards);
    // Only the chosen layout is brought up to date; the other catches up when it is chosen, since
    // setViewLayout() redraws. This also runs when nothing matched, which clears away the old rows
    // or cards.
    if (cards)
        drawCards(shown);
    else
        drawTable(shown);
}

// Makes a new widget on each call, without a parent, for the row or card that takes it. A status
// that can be acted on becomes a button, and one that cannot is shown as a plain state mark.
QWidget *CredentialsPage::statusCell(const CredentialLine &line)
{
    const CredentialStatus &status = line.status;
    // The line is captured by value, as the button outlives the list the line came from. Passing
    // no action gives a button that does nothing when pressed.
    const auto button = [this, line](const QString &title, KitButton::Style style,
                            std::optional<CredentialInspector::Action> action) {
        const QPointer<CredentialsPage> self(this);
        auto *made = new KitButton({ .title = title,
            .style = style,
            .size = KitButton::Size::sm,
            .action = [self, action, line] {
                if (self && action)
                    self->act(*action, line);
            } });
        made->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return made;
    };
    using Action = CredentialInspector::Action;
    switch (status.value()) {
    case CredentialStatus::savingToVault: {
        // Shown as a disabled button, not as a mark, so the cell keeps the look of the button it
        // replaces while the save runs.
        KitButton *saving = button(status.words(), KitButton::Style::outline, std::nullopt);
        saving->setEnabled(false);
        return saving;
    }
    case CredentialStatus::saveAgain:
        return button(status.words(), KitButton::Style::ink, Action::saveAgain);
    case CredentialStatus::alsoSaveToVault:
        return button(status.words(), KitButton::Style::outline, Action::alsoSaveToVault);
    case CredentialStatus::vaultFailed: {
        // The one status that needs two parts: the state says what went wrong and the button
        // beside it offers another try.
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(new LibraryState(status.words(), LibraryState::Tone::bad));
        row->addWidget(button(CredentialInspector::words(Action::tryAgain), KitButton::Style::ink, Action::tryAgain));
        return cell;
    }
    default:
        return new LibraryState(status.words(), credentialStateTone(status));
    }
}

// Brings the table in line with the groups in three steps: find or make a widget for each head and
// line, remove the rows no longer wanted, then lay everything out again only if the order changed.
// Widgets that stay are the same objects as before.
void CredentialsPage::drawTable(const QList<CredentialGroup> &shown)
{
    const QStringList names = unused();
    QStringList order;
    QList<QWidget *> placed;
    QSet<QString> kept;
    for (const CredentialGroup &group : shown) {
        const int section = int(group.section.value());
        // Heads are kept for each section once made, and are hidden rather than deleted while
        // their section has no place in the list.
        QWidget *head = m_sectionHeads.value(section);
        if (!head) {
            head = new CredentialsSectionHead(group.section);
            m_sectionHeads.insert(section, head);
        }
        placed.append(head);
        // Holds pointers into the groups passed in, which outlive this loop. Credentials keep the
        // order the filter gave them.
        QList<const CredentialLine *> lines;
        for (const CredentialLine &line : group.rows)
            if (line.credential())
                lines.append(&line);
        // Values follow the credentials, in the order of `unused`, whatever the sort.
        if (group.section.value() == CredentialSection::nothingUses) {
            // Walks the names on the outside so that they decide the order: for the names beta and
            // alpha, value:beta comes first even if the sort put alpha ahead. A name the filter
            // removed matches no line and is skipped.
            for (const QString &name : names) {
                for (const CredentialLine &line : group.rows)
                    if (line.id() == u"value:"_s + name)
                        lines.append(&line);
            }
        }
        for (const CredentialLine *line : std::as_const(lines)) {
            const QString id = line->id();
            CredentialRowView::Props props { .line = *line,
                .on = model().selected() == id,
                .menu = menuActions(*line),
                .drawnMenu = renderMenu() == id,
                .run = [this, id](const RowAction &action) {
                    // The callbacks keep the id, not the line, and look it up when used, so they
                    // act on the newest reading. If the line has gone by then, nothing happens.
                    if (const std::optional<CredentialLine> now = lineOf(id))
                        run(action, *now);
                },
                .click = [this, id] { select(id); } };
            CredentialRowView *row = m_rows.value(id);
            if (!row) {
                row = new CredentialRowView(std::move(props), statusCell(*line));
                KitIdentity::setIdentifier(*row, u"credential-row-"_s + id);
                m_rows.insert(id, row);
                m_rowStatus.insert(id, line->status);
                // Counts rows and cards that were made, not those reused, so it stays still when a
                // redraw changes only props.
                ++m_itemsMade;
            } else {
                row->setProps(std::move(props));
                // The trailing cell is replaced only when the status differs, so an unrelated
                // redraw does not swap a button while it is being pressed.
                if (m_rowStatus.value(id) != line->status) {
                    row->setTrailing(statusCell(*line));
                    m_rowStatus.insert(id, line->status);
                }
            }
            order.append(id);
            kept.insert(id);
            placed.append(row);
        }
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // Hidden at once but deleted later, because a button inside this row may have started the
        // redraw. Its status goes too, so a line that returns under the same id starts afresh.
        it.value()->hide();
        it.value()->deleteLater();
        m_rowStatus.remove(it.key());
        // Erasing gives back the next position; stepping from the erased one would not be valid.
        it = m_rows.erase(it);
    }
    for (auto it = m_sectionHeads.begin(); it != m_sectionHeads.end(); ++it)
        it.value()->setVisible(placed.contains(it.value()));
    // The count catches what the row order misses. Two rows under two heads make 4 parts and, with
    // the column heads, 5 items. If both rows move under one head in the same order, 3 parts call
    // for 4 items, and the table is laid again.
    if (order != m_rowOrder || m_tableColumn->count() != placed.size() + 1) {
        // Only the order is laid again; the rows themselves stay.
        while (m_tableColumn->count() > 1)
            delete m_tableColumn->takeAt(1);
        // The old items are deleted above, but not their widgets, so the kept rows and heads can
        // be added again here.
        for (QWidget *part : std::as_const(placed)) {
            m_tableColumn->addWidget(part);
            part->show();
        }
        m_rowOrder = order;
    }
    // The row whose menu is drawn lies over its neighbours.
    for (CredentialRowView *row : std::as_const(m_rows))
        if (row->props().drawnMenu)
            row->raise();
    // Has to follow the raising and adding of rows, since each of those can put a row above the
    // border. The cast holds because the constructor makes m_table with this type.
    static_cast<CredentialsTableFrame *>(m_table)->raiseBorder();
    // The table sits in a sideways scroller, which hears nothing of its rows: it is told.
    m_table->updateGeometry();
    m_tableScroll->updateGeometry();
}

QWidget *CredentialsPage::card(const QString &id) const
{
    for (LibraryGrid *grid : m_grids)
        if (QWidget *found = grid->card(id))
            return found;
    return nullptr;
}

// Called by a grid for an id it has no card for. It builds from m_cardFaces alone, so drawCards()
// must have stored the face before; an id without one gets no card.
QWidget *CredentialsPage::makeCard(const QString &id)
{
    const std::shared_ptr<CardFace> face = m_cardFaces.value(id);
    if (!face)
        return nullptr;
    ++m_itemsMade;
    const CredentialLine &line = face->line;
    LibraryItem item;
    item.title = line.name;
    item.description = CredentialWords::cardUse(line.usedBy);
    item.chips = LibraryViews::chips(line.users, 2);
    item.menu = face->menu;
    // Keeps only the id, as the table rows do, so a choice acts on the line as it is at the click.
    item.runMenu = [this, id](const RowAction &action) {
        if (const std::optional<CredentialLine> now = lineOf(id))
            run(action, *now);
    };
    item.attention = line.status.attention();
    // Part of the face, so selecting another line makes two cards again: the one that loses the
    // mark and the one that gains it.
    item.selected = face->selected;
    item.open = [this, id] { select(id); };
    LibraryItemViews views;
    views.tile = CredentialTile::make(line.name, 32);
    views.meta = new LibraryMeta(line.kind + u" · "_s + line.kept);
    views.state = statusCell(line);
    auto *card = new LibraryCard({ .item = std::move(item), .onOpen = nullptr }, views);
    KitIdentity::setIdentifier(*card, u"credential-card-"_s + id);
    return card;
}

// Keeps one title and one grid for each section. For each line it compares the new face with the
// stored one: an equal face keeps its card, a changed one has its card taken out of the grids, so
// that setItems() asks makeCard() for another.
void CredentialsPage::drawCards(const QList<CredentialGroup> &shown)
{
    QHash<QString, std::shared_ptr<CardFace>> faces;
    QSet<int> sections;
    int index = 0;
    for (const CredentialGroup &group : shown) {
        const int section = int(group.section.value());
        sections.insert(section);
        QLabel *title = m_cardTitles.value(section);
        LibraryGrid *grid = m_grids.value(section);
        // The title and the grid are made and stored together, so finding one means that the other
        // exists as well.
        if (!title) {
            title = KitText::label(group.section.title(), WorkspaceFont::font(12.5, QFont::Medium), &WorkspaceTheme::text3);
            title->setToolTip(group.section.note().value_or(QString()));
            m_cardTitles.insert(section, title);
            grid = new LibraryGrid([this](const QString &id) { return makeCard(id); });
            m_grids.insert(section, grid);
        }
        QStringList ids;
        for (const CredentialLine &line : group.rows) {
            const QString id = line.id();
            auto face = std::make_shared<CardFace>(
                CardFace { .line = line, .selected = model().selected() == id, .menu = menuActions(line) });
            const std::shared_ptr<CardFace> before = m_cardFaces.value(id);
            if (before && *before == *face) {
                // The earlier object is kept when nothing changed, so the face on record is still
                // the one its card was built from.
                face = before;
            } else if (before) {
                // A changed card is made again: it keeps none of its words to take new ones.
                for (LibraryGrid *other : std::as_const(m_grids))
                    if (QWidget *old = other->take(id))
                        old->deleteLater();
            }
            faces.insert(id, face);
            ids.append(id);
        }
        // The grid asks for its new cards' faces while it takes the ids.
        for (const QString &id : std::as_const(ids))
            m_cardFaces.insert(id, faces.value(id));
        // A card that moved from another section's grid leaves that one first.
        for (LibraryGrid *other : std::as_const(m_grids))
            if (other != grid)
                for (const QString &id : std::as_const(ids))
                    if (QWidget *old = other->take(id))
                        old->deleteLater();
        // Comes after the faces are stored and after stale cards have left, because the grid makes
        // its missing cards during this call.
        grid->setItems(ids);
        // A widget already in the layout is moved, not doubled. The running index puts the first
        // section at 0 and 1 and the second at 2 and 3, whatever their order was before.
        m_cardsColumn->insertWidget(index++, title);
        m_cardsColumn->insertWidget(index++, grid);
        title->show();
        grid->show();
    }
    // Replaces the whole record, so faces of lines that are no longer shown are dropped.
    m_cardFaces = faces;
    for (auto it = m_grids.begin(); it != m_grids.end(); ++it) {
        if (sections.contains(it.key()))
            continue;
        // A section that lost its lines keeps its empty grid, hidden, and uses it again when lines
        // return.
        it.value()->setItems({});
        it.value()->hide();
        m_cardTitles.value(it.key())->hide();
    }
}

void CredentialsPage::drawSidePanel()
{
    // The panel gives way to the add form while one is open, though the selection itself is kept
    // and shows again afterwards.
    const std::optional<CredentialLine> line = model().creating() ? std::nullopt : chosen();
    // When there is no line the function stops here and leaves the old props, so the panel still
    // has its content while the slot closes.
    m_sideSlot->setShown(line.has_value());
    if (!line)
        return;
    const PlatformModel &platform = *m_props.platform;
    const QString id = line->id();
    m_sidePanel->setProps({ .line = *line,
        .profiles = platform.profileDocuments(),
        .agents = platform.agents(),
        .keys = platform.keys(),
        .mac = mac(),
        .now = now(),
        .mcps = platform.mcps(),
        .act =
            [this, id](CredentialInspector::Action action) {
                // Looked up at the press, as for the rows, because the panel may have been drawn
                // from an older reading.
                if (const std::optional<CredentialLine> now = lineOf(id))
                    act(action, *now);
            },
        .delete_ =
            [this, id] {
                if (const std::optional<CredentialLine> now = lineOf(id))
                    delete_(*now);
            },
        .open =
            [this](const CredentialInspector::User::Opens &opens) {
                // Without a shell there is nowhere to go, so the link does nothing. An agent opens
                // at its chat, and anything else is treated as a profile and opens at its access
                // part.
                if (!m_props.shell)
                    return;
                if (opens.kind == CredentialInspector::User::Opens::Kind::agent)
                    m_props.shell->openAgent(opens.id, AgentPageTab::chat);
                else
                    m_props.shell->openProfile(opens.id, u"access"_s);
            } });
}

// Turns the two flags into the form that should be open and changes the sheet only if that differs
// from the one recorded in m_sheetForm. If both flags are set, saving again wins.
void CredentialsPage::drawSheets()
{
    const std::optional<CredentialLine> line = chosen();
    const PlatformCredential *credential = line ? line->credential() : nullptr;
    std::optional<CredentialValueSheet::Form> wanted;
    if (m_savingAgain)
        wanted = CredentialValueSheet::Form::saveAgain;
    else if (m_replacing)
        wanted = CredentialValueSheet::Form::replaceValue;
    // A line that stopped being a credential (deleted elsewhere) closes its sheet.
    if (wanted && !credential) {
        m_savingAgain = false;
        m_replacing = false;
        wanted.reset();
    }
    // A sheet already open in the wanted form is left as it is, with whatever has been typed. A
    // form on record without a host goes on and is made again.
    if (wanted == m_sheetForm && (m_valueSheetHost || !wanted))
        return;
    if (m_valueSheetHost) {
        m_valueSheetHost->hide();
        m_valueSheetHost->deleteLater();
        m_valueSheetHost = nullptr;
        m_valueSheet = nullptr;
    }
    m_sheetForm = wanted;
    if (!wanted)
        return;
    // Each sheet gets its own number, which its done callback hands back to sheetDone().
    const quint64 serial = ++m_sheetSerial;
    const QPointer<CredentialsPage> self(this);
    std::shared_ptr<AgentdCredentialStore> keychain;
    // Only the save-again form is given the keyring client; replacing a value goes through the
    // platform and does not use one.
    if (*wanted == CredentialValueSheet::Form::saveAgain && m_props.thisMac && m_props.thisMac->services().credentials)
        keychain = std::make_shared<AgentdCredentialsClient>(*m_props.thisMac->services().credentials);
    CredentialValueSheet::Props props { .platform = m_props.platform,
        .credential = *credential,
        .keychain = std::move(keychain),
        .files = m_props.files,
        .done = [self, serial] {
            if (self)
                self->sheetDone(serial);
        } };
    const CredentialValueSheet::Form form = *wanted;
    // Copied so that the function given to the host does not have to read the page's props when it
    // runs.
    auto factory = m_props.valueSheet;
    AgentsSheetHost *host = AgentsSheetHost::agentsSheet(*this, true, 0, true,
        [self, factory, form, props = std::move(props)]() -> QWidget * {
            QWidget *sheet = nullptr;
            if (factory)
                sheet = factory(form, props);
            else if (form == CredentialValueSheet::Form::saveAgain)
                sheet = new SaveAgainSheet(props);
            else
                sheet = new ReplaceValueSheet(props);
            if (self)
                self->m_valueSheet = sheet;
            return sheet;
        });
    m_valueSheetHost = host;
    if (host)
        m_valueSheet = host->sheet();
}

void CredentialsPage::sheetDone(quint64 serial)
{
    // Only the sheet shown now closes the sheet: an older one's answer finds another open.
    if (serial != m_sheetSerial || !m_sheetForm)
        return;
    // Both flags must be cleared here. If one stayed set, the next redraw would find a form still
    // wanted and open the sheet again.
    m_replacing = false;
    m_savingAgain = false;
    // The answer comes from inside the sheet's own code, so the host that holds it is deleted only
    // after that code has returned.
    if (m_valueSheetHost)
        m_valueSheetHost->deleteLater();
    m_valueSheetHost = nullptr;
    m_valueSheet = nullptr;
    m_sheetForm.reset();
}

// Sorts an answer into three cases. From the form now open, it closes that form and selects the
// new entry. With no form open, it still selects the entry. While a different form is open, it is
// dropped.
void CredentialsPage::addDone(quint64 serial, std::optional<QString> id)
{
    const bool current = serial == m_addSerial && m_addForm && model().creating();
    if (current) {
        model().setCreating(false);
    } else if (model().creating()) {
        // Another form is open, with what the person typed there: the late answer leaves it.
        return;
    }
    // The form answers with a credential's id, while the selection takes a line's id: a1 becomes
    // entry:a1. Without an id the selection stays as it was.
    if (id)
        model().setSelected(u"entry:"_s + *id);
}

void CredentialsPage::drawDialog()
{
    const bool asking = m_deletingEntry || m_deletingValue;
    // The title stands for the question. While it stays the same an open dialog is kept, so
    // redraws do not rebuild it under the pointer; a different title replaces it.
    const QString key = asking ? deleteWords().title : QString();
    if (key == m_dialogKey && (m_deleteDialog || !asking))
        return;
    m_dialogKey = key;
    if (m_deleteDialog) {
        m_deleteDialog->hide();
        m_deleteDialog->deleteLater();
        m_deleteDialog = nullptr;
    }
    if (!asking)
        return;
    const QPointer<CredentialsPage> self(this);
    // Both answers are queued because they end in drawDialog(), which takes this dialog away, and
    // that must not happen inside its own click. The page is the target of the queued call, so Qt
    // drops the call if the page is destroyed first.
    auto *dialog = new KitDeleteDialog({ .words = deleteWords(),
                                           .working = false,
                                           .scrim = true,
                                           .glyph = KitGlyph::trash,
                                           .cancel =
                                               [self] {
                                                   if (self)
                                                       QMetaObject::invokeMethod(
                                                           self, [self] { self->cancelDelete(); }, Qt::QueuedConnection);
                                               },
                                           .confirm =
                                               [self] {
                                                   if (self)
                                                       QMetaObject::invokeMethod(
                                                           self, [self] { self->confirmDelete(); }, Qt::QueuedConnection);
                                               } },
        this);
    KitIdentity::setIdentifier(*dialog, u"credential-delete"_s);
    m_deleteDialog = dialog;
    // The dialog is in no layout, so its size is set by hand here, and again in resizeEvent() for
    // as long as it is open.
    coverCredentialsPage(*this, dialog);
}

KitDeleteDialog *CredentialsPage::deleteDialog() const
{
    return qobject_cast<KitDeleteDialog *>(m_deleteDialog.data());
}

// Creating goes before an opened item. An opened id that matches no line leaves the crumb without
// an item, and passing none clears what an earlier call set.
void CredentialsPage::crumb()
{
    std::optional<QString> item;
    if (model().creating())
        item = CredentialWords::newCredential();
    else if (model().opened())
        if (const std::optional<CredentialLine> line = lineOf(*model().opened()))
            item = line->name;
    MarketplaceCrumb::shared().setCredentials(std::move(item));
}

void CredentialsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A second show event with no hide between them is not a new visit, so it does not start the
    // loading again.
    if (m_shown)
        return;
    m_shown = true;
    crumb();
    // The raised number marks this visit, and the loading carries it along to notice when the
    // visit is over.
    appearing(++m_visit);
}

void CredentialsPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    // The loading belongs to the page being on screen: its later steps see another visit.
    ++m_visit;
}

void CredentialsPage::select(const QString &id)
{
    model().setSelected(id);
}

void CredentialsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    coverCredentialsPage(*this, m_deleteDialog);
}

// Loads in steps, one after the other, and tests after each wait that the page, its model objects
// and the visit are still the same. If visit 5 is hidden and the page shown again, m_visit is 7:
// the old loading stops at its next test and only the new one goes on.
QCoro::Task<void> CredentialsPage::appearing(quint64 visit)
{
    const QPointer<CredentialsPage> self(this);
    const QPointer<PlatformModel> platform(m_props.platform);
    const QPointer<ThisMacModel> thisMac(m_props.thisMac);
    const QPointer<CredentialsPageModel> page(m_page);
    co_await platform->refresh();
    // The page is tested first, since reading its visit number needs it alive; the platform is
    // tested because the next step calls it.
    if (!self || !platform || self->m_visit != visit)
        co_return;
    co_await platform->refreshGitHub();
    if (!self || !platform || !page || self->m_visit != visit)
        co_return;
    co_await page->load(platform, thisMac);
}

} // namespace quenby
