/*
 * Builds the bar's widgets once and then refreshes them in place from the page's props and the
 * shared models. setProps() stores the props, reconnects the model signals, places the tab keys
 * and calls apply(), and a model signal calls apply() alone. Callbacks read m_props at the moment
 * of a click or key press, so they follow the latest props without being rebuilt. The bar changes
 * no page state itself: a pick goes to the page, and the bar shows it once new props arrive.
 */
#include "AgentPageHeaderBar.h"

#include "Board/BoardCardState.h"
#include "Board/BoardsSupport.h"
#include "Conversation/CardMetrics.h"
#include "Placement/PlatformLocation.h"
#include "Platform/PlatformWords.h"
#include "Presentation/AgentPageHeader.h"
#include "Presentation/AgentPageTabs.h"
#include "Presentation/AgentsTable.h"
#include "Presentation/TileFace.h"
#include "Shell/Agent/AgentHeaderIconButton.h"
#include "Shell/Agent/AgentPageHeaderRules.h"
#include "Shell/Agent/AgentRepositoriesPanel.h"
#include "Shell/Agent/AgentTile.h"
#include "Shell/Agent/PlainToolTip.h"
#include "Shell/Agent/AgentRepositoriesPanel.h"
#include "Shell/Agent/AgentRepositoryLine.h"
#include "Shell/AgentSettings/AgentSettingsLines.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/LibraryLine.h"
#include "Shell/Models/ConversationStore.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitSegmented.h"
#include "Shell/Kit/KitTabs.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/PlaceText.h"
#include "Shell/Kit/RuntimeTag.h"
#include "Shell/Kit/StateChip.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Support/Clock.h"
#include "Support/TextRules.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QLabel>
#include <QShortcut>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace quenby {

namespace {

constexpr int barSpacing = 12;
constexpr int barPadX = 20;
constexpr int barPadY = 12;
constexpr qreal barTileSize = 34;
constexpr qreal barNameSize = 17;
constexpr qreal barNameTracking = -0.3;
constexpr qreal barMetaSize = 12.5;
constexpr qreal barCopySize = 12;
constexpr qreal barFailureSize = 11.5;
constexpr qreal barChipSize = 13;
// Four keys, Ctrl+1 to Ctrl+4, one for each case that barTabGlyph() names.
constexpr int barTabKeys = 4;

QFont barNameFont()
{
    return WorkspaceFont::tracked(WorkspaceFont::font(barNameSize, QFont::DemiBold), barNameTracking);
}

// One line that shortens with an ellipsis as the row narrows.
LibraryLine *barOneLine(const QFont &font, KitText::Token color)
{
    return new LibraryLine({ .font = font, .color = std::move(color) });
}

// Plain text is set because a QLabel otherwise guesses the format, and a failure sentence with
// markup-like characters in it would be drawn as rich text.
QLabel *barLine(const QFont &font, KitText::Token color)
{
    QLabel *label = KitText::label(QString(), font, std::move(color));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The switch has no default, so a compiler can warn about a tab left out; the return after it
// covers a value outside the named cases.
KitGlyph barTabGlyph(AgentPageTab tab)
{
    switch (tab.value()) {
    case AgentPageTab::chat:
        return KitGlyph::chat;
    case AgentPageTab::shell:
        return KitGlyph::terminal;
    case AgentPageTab::web:
        return KitGlyph::globe;
    case AgentPageTab::files:
        return KitGlyph::folder;
    }
    return KitGlyph::chat;
}

KitGlyph barModeGlyph(AgentChatMode mode)
{
    return mode == AgentChatMode::terminal ? KitGlyph::terminal : KitGlyph::chat;
}

// Wraps a layout in a widget of its own, so a whole row can be nested in another layout and shown
// or hidden with one call, as apply() does with m_place and m_runtimeRow.
QWidget *barHolder(KitLayout::Box box)
{
    auto *holder = new QWidget;
    box.attachTo(holder);
    return holder;
}

} // namespace

AgentPageHeaderBar::AgentPageHeaderBar(Props props, QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"agent-page-header-bar"_s);

    // The page's own back action wins over the shell's history. Both are looked up at the click,
    // because m_props is still empty while this button is being made.
    m_back = new AgentHeaderIconButton({ .mark = AgentHeaderIconButton::Props::Mark::back,
        .action = [this] {
            if (m_props.back)
                m_props.back();
            else if (m_props.shell)
                m_props.shell->goBack();
        } });
    KitIdentity::setIdentifier(*m_back, u"agent-page-back"_s);
    m_tile = new AgentTile({ .size = barTileSize });
    m_name = barOneLine(barNameFont(), &WorkspaceTheme::ink);
    KitIdentity::setIdentifier(*m_name, u"agent-page-name"_s);

    m_chip = new StateChip({ .size = barChipSize });
    KitIdentity::setIdentifier(*m_chip, u"agent-page-state"_s);
    m_restarted = new KitBadge({ .text = u"Restarted"_s, .tone = KitBadge::Tone::warn });
    m_placeText = new PlaceText({ .size = barMetaSize });
    KitIdentity::setIdentifier(*m_placeText, u"agent-page-place"_s);
    // State chip, restart badge and place share a holder: apply() hides all three together when
    // there is no agent record, and can still hide the badge or the place alone.
    m_place = barHolder(Row({ Aligned { m_chip, Qt::AlignVCenter }, Aligned { m_restarted, Qt::AlignVCenter },
                                   Aligned { m_placeText, Qt::AlignVCenter } },
        10));

    m_runtime = new RuntimeTag({ .size = barMetaSize });
    m_model = barOneLine(WorkspaceFont::font(barMetaSize), &WorkspaceTheme::secondary);
    KitIdentity::setIdentifier(*m_model, u"agent-page-model"_s);
    m_connection = barLine(WorkspaceFont::font(barMetaSize), &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*m_connection, u"agent-page-connection"_s);
    m_runtimeRow = barHolder(Row({ Aligned { m_runtime, Qt::AlignVCenter }, Aligned { m_model, Qt::AlignVCenter },
                                        Aligned { m_connection, Qt::AlignVCenter }, Stretch {} },
        6));

    m_repository = new AgentRepositoryLine({});
    m_copyReady = barOneLine(WorkspaceFont::font(barCopySize), &WorkspaceTheme::text3);
    KitIdentity::setIdentifier(*m_copyReady, u"agent-page-copy-ready"_s);
    m_presyncFailure = barLine(WorkspaceFont::font(barFailureSize), &WorkspaceTheme::bad);
    m_presyncFailure->setWordWrap(true);
    KitIdentity::setIdentifier(*m_presyncFailure, u"agent-page-copy-failure"_s);
    m_settings = new AgentSettingsLines({});

    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QWidget *titleRow = barHolder(
        Row({ Aligned { m_name, Qt::AlignVCenter }, Aligned { m_place, Qt::AlignVCenter }, Stretch {} }, 10));
    auto *title = barHolder(Column(
        { titleRow, m_runtimeRow, m_repository, m_copyReady, m_presyncFailure, m_settings }, 2));
    // The title column keeps its width before the controls beside it.
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    title->setMinimumWidth(0);

    // The click is tested against m_props.starting as well as the button being disabled in
    // apply(), so a second click during a start does not call the page again.
    m_start = new KitButton({ .style = KitButton::Style::ink, .size = KitButton::Size::sm,
        .action = [this] {
            if (m_props.start && !m_props.starting)
                m_props.start();
        } });
    KitIdentity::setIdentifier(*m_start, u"agent-page-start"_s);

    // A segment carries its mode as an int, since the selection travels in a QVariant. The setter
    // casts that int back to AgentChatMode::Case, so both sides must use the same enum value.
    QList<KitSegmented::Segment> segments;
    for (const AgentChatMode mode : AgentChatMode::allCases)
        segments.append({ .value = int(mode.value()),
            .title = AgentPageHeaderRules::modeTitle(mode),
            .glyph = barModeGlyph(mode) });
    m_modeSwitch = new KitSegmented({ .segments = segments,
        .selection = { .get = [this] { return QVariant(int(m_props.mode.value())); },
            .set =
                [this](const QVariant &value) {
                    if (m_props.chooseMode)
                        m_props.chooseMode(AgentChatMode(AgentChatMode::Case(value.toInt())));
                } } });
    KitIdentity::setIdentifier(*m_modeSwitch, u"agent-chat-switch"_s);

    // Made without an action; apply() supplies it along with the label and the mark for the
    // current size.
    m_full = new AgentHeaderIconButton({ .mark = AgentHeaderIconButton::Props::Mark::widen });
    KitIdentity::setIdentifier(*m_full, u"agent-panel-full"_s);

    m_tabs = new KitTabs({ .grouped = true });
    KitIdentity::setIdentifier(*m_tabs, u"agent-page-tabs"_s);
    m_more = new AgentPageMoreMenu({});

    // The controls stay at their size hints. With the title column as the one part given a stretch
    // factor, a wider or narrower bar changes the title and not the buttons.
    for (QWidget *fixed : std::initializer_list<QWidget *> { m_start, m_modeSwitch, m_full, m_tabs, m_more })
        fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    Row({ Aligned { m_back, Qt::AlignVCenter }, Aligned { m_tile, Qt::AlignVCenter },
            Aligned { title, Qt::AlignVCenter, 1 },
            Aligned { m_start, Qt::AlignVCenter }, Aligned { m_modeSwitch, Qt::AlignVCenter },
            Aligned { m_full, Qt::AlignVCenter }, Aligned { m_tabs, Qt::AlignVCenter },
            Aligned { m_more, Qt::AlignVCenter } },
        barSpacing, QMargins(barPadX, barPadY, barPadX, barPadY))
        .attachTo(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // This comes last because apply() writes to nearly all the children without null checks, so
    // they must exist by now.
    setProps(std::move(props));
}

AgentPageHeaderBar::~AgentPageHeaderBar() = default;

// m_props has to be stored first: the three calls below take no arguments and read their models,
// key host and tabs from it.
void AgentPageHeaderBar::setProps(Props props)
{
    m_props = std::move(props);
    watch();
    placeKeys();
    apply();
}

QList<AgentPageMoreItem> AgentPageHeaderBar::moreItems() const
{
    return m_moreItems;
}

// A seeded time wins over a given clock, and a given clock over the system one. The card state and
// the ready copy both take their time from here, so a fixed time reaches both.
QDateTime AgentPageHeaderBar::now() const
{
    if (m_props.seedNow)
        return *m_props.seedNow;
    if (m_props.clock)
        return m_props.clock->now();
    return Clock::system()->now();
}

// A live shell wins over seeded boards. With neither, the answer is absent, which is kept apart
// from a present but empty list.
BoardsSupport AgentPageHeaderBar::boards() const
{
    if (m_props.shell)
        return m_props.shell->boards().support();
    if (m_props.seedBoards)
        return BoardsSupport::present(*m_props.seedBoards);
    return BoardsSupport::absent();
}

// The toggle needs both the record and the platform model. This computer's device id may be
// missing and is then passed on as none.
std::optional<PresyncToggle> AgentPageHeaderBar::presync() const
{
    if (!m_props.agent || !m_props.model)
        return std::nullopt;
    const PlatformModel &model = *m_props.model;
    const std::optional<QString> device = m_props.thisMac ? m_props.thisMac->status().device : std::nullopt;
    return AgentPageHeaderRules::presyncToggle(*m_props.agent, model.moves(), model.devices(),
        model.profileDocuments(), model.credentials(), device, now());
}

// Old connections are dropped before new ones are made. Otherwise they would pile up: after three
// setProps() calls with the same model, one signal would run apply() three times. The stored
// connection handles are used for this because m_props already holds the new models. The models
// are plain pointers, so they must stay alive for as long as these props are in use.
void AgentPageHeaderBar::watch()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_watching))
        disconnect(connection);
    m_watching.clear();
    const auto again = [this] { apply(); };
    if (PlatformModel *model = m_props.model) {
        // The braces deduce a single pointer type, so a signal can join this list only if its
        // signature matches the others.
        for (auto signal : { &PlatformModel::agentsChanged, &PlatformModel::devicesChanged, &PlatformModel::restartsUnderWayChanged,
                 &PlatformModel::movesChanged, &PlatformModel::credentialsChanged,
                 &PlatformModel::profileDocumentsChanged })
            m_watching.append(connect(model, signal, this, again));
    }
    if (ConversationStore *store = m_props.store) {
        m_watching.append(connect(store, &ConversationStore::modelChanged, this, again));
        m_watching.append(connect(store, &ConversationStore::connectedChanged, this, again));
    }
    if (ThisMacModel *thisMac = m_props.thisMac)
        m_watching.append(connect(thisMac, &ThisMacModel::statusChanged, this, again));
    if (AppShell *shell = m_props.shell) {
        m_watching.append(connect(&shell->boards(), &BoardsModel::supportChanged, this, again));
        // The back button depends on the shell's history, so a section change has to refresh the
        // bar even when no agent data changed.
        m_watching.append(connect(shell, &AppShell::sectionChanged, this, again));
    }
}

// The shortcuts are children of the host, so another host needs new ones. With the same host they
// are kept: a key's own activation can lead through the page's choose action back into setProps(),
// and deleting the keys then would destroy the one still emitting its signal.
void AgentPageHeaderBar::placeKeys()
{
    QWidget *host = m_props.keyHost ? m_props.keyHost.data() : this;
    if (host != m_keysOn || m_keys.isEmpty()) {
        qDeleteAll(m_keys);
        m_keys.clear();
        m_keysOn = host;
        for (int digit = 1; digit <= barTabKeys; ++digit) {
            // The key code is counted up from Key_0, so digit 1 gives Key_1. Qt maps Qt::CTRL to
            // the Command key on macOS by default.
            auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit)), host);
            // The key works while the focus is in the host or one of its children, so the choice
            // of host decides how far the keys reach.
            key->setContext(Qt::WidgetWithChildrenShortcut);
            // The tab is looked up when the key is pressed, so a changed tab list needs no new
            // connection. The bar is the context object, which ends the connection with the bar
            // even if the host lives on.
            connect(key, &QShortcut::activated, this, [this, digit] {
                const std::optional<AgentPageTab> tab = AgentPageHeaderRules::tabForKey(m_props.tabs, digit);
                if (tab && m_props.choose)
                    m_props.choose(*tab);
            });
            m_keys.append(key);
        }
    }
    // A key with no tab behind it is off, so it does not swallow the digit for anyone else.
    for (int index = 0; index < m_keys.size(); ++index)
        m_keys.at(index)->setEnabled(index < m_props.tabs.size());
}

// Can run any number of times: it derives the bar's content anew from m_props and the models.
// Parts that need an agent record are filled inside the branch below; back, tile, name, mode
// switch, full size and tabs are handled with or without one.
void AgentPageHeaderBar::apply()
{
    const std::optional<PlatformAgent> &agent = m_props.agent;
    AppShell *shell = m_props.shell;
    PlatformModel *model = m_props.model;
    const QList<PlatformDevice> devices = model ? model->devices() : QList<PlatformDevice> {};
    const std::optional<QString> thisDevice = m_props.thisMac ? m_props.thisMac->status().device : std::nullopt;
    // Taken once, so the back title, the board name in the subtitle and the menu's boards all come
    // from the same answer within one pass.
    const BoardsSupport boardList = boards();

    // Back, to the last page behind.
    const bool hasBehind = shell && !shell->history().behind.isEmpty();
    // Visibility follows the shell's history alone. A page that sets its own back action but has
    // no shell, or has nothing behind it, shows no button.
    m_back->setVisible(hasBehind);
    if (hasBehind) {
        const QString title = AgentPageHeaderRules::backName(
            shell->history().behind.last(), model ? model->agents() : QList<PlatformAgent> {}, boardList);
        // Props left out of the braces take their defaults, so the action made in the constructor
        // is handed in again; without that the button would lose it.
        m_back->setProps({ .mark = AgentHeaderIconButton::Props::Mark::back,
            .label = title,
            .action = m_back->props().action });
    }

    // The name comes from the platform: taken once by the rule for texts from elsewhere for the
    // tile, the line, its tooltip and the menu's label, so a name of many marks stalls none of
    // their layouts.
    const QString name = TextRules::decidingLine(agent ? agent->name : m_props.id);
    // While the record is missing, the name is the page's id and the face is the awake one.
    m_tile->setProps({ .name = name,
        .size = barTileSize,
        .face = agent ? TileFace::forState(agent->state) : TileFace(TileFace::awake) });
    m_name->setText(name);
    m_name->setToolTip(PlainToolTip::of(name));

    m_place->setVisible(agent.has_value());
    m_runtimeRow->setVisible(agent.has_value());
    // These parts start hidden and are shown again below if they have content. With no record the
    // branch is skipped, so nothing of an earlier agent stays visible, and the cleared menu items
    // match that.
    m_repository->setVisible(false);
    m_copyReady->setVisible(false);
    m_presyncFailure->setVisible(false);
    m_settings->setVisible(agent.has_value());
    m_start->setVisible(false);
    m_more->setVisible(agent.has_value());
    m_moreItems.clear();

    if (agent) {
        const std::optional<ConversationModel::Status> status = m_props.store
            ? std::optional<ConversationModel::Status>(m_props.store->model().status())
            : std::nullopt;
        const BoardCardState card
            = BoardCardState::of(*agent, status, devices, thisDevice, m_props.credits, std::nullopt, now());
        // Computed once for both the chip and the menu, so the two cannot disagree about a restart
        // under way.
        const bool restarting = model && model->restartsUnderWay().contains(agent->id);
        const AgentPageHeaderRules::Chip chip = AgentPageHeaderRules::chip(card, restarting);
        m_chip->setProps({ .chip = chip.chip, .word = chip.word, .size = barChipSize });
        m_restarted->setVisible(card.restarted);
        const bool ended = agent->state.isEnded();
        // An ended agent keeps its state chip but shows no place.
        m_placeText->setVisible(!ended);
        m_placeText->setProps({ .text = card.place, .tone = card.placeTone, .size = barMetaSize });
        const QString help = AgentPageHeaderRules::placeHelp(*agent, devices, thisDevice, m_props.grants);
        m_placeText->setToolTip(PlainToolTip::of(help));
        // The tooltip's text is also set as the description, so a screen reader can reach it
        // without hovering.
        m_placeText->setAccessibleDescription(help);

        m_runtime->setProps({ .type = agent->runtimeType,
            .text = AgentPageHeader::subtitle(agent->runtimeType, AgentsTable::boardName(agent->board, boardList)),
            .size = barMetaSize });
        const std::optional<QString> modelName
            = m_props.store ? CardMetrics::of(m_props.store->model()).model : std::nullopt;
        m_model->setVisible(modelName.has_value());
        // The dot is part of the text, so it disappears with the label: a model named "abc" reads
        // "· abc", and without a model no lone separator is left in the row.
        m_model->setText(modelName ? u"· "_s + *modelName : QString());
        // A seeded model counts as connected, because sample data may come without a store that
        // could report a connection.
        const bool connected = (m_props.store && m_props.store->connected()) || (model && model->seeded());
        const std::optional<QString> word = PlatformWords::connection(connected, agent->state);
        m_connection->setVisible(word.has_value());
        m_connection->setText(word ? u"· "_s + *word : QString());

        // The open state and its callback belong to the repository line, so they are read back
        // from its current props. Leaving them out would reset both on each model signal.
        m_repository->setProps({ .agent = *agent, .model = model, .open = m_repository->props().open,
            .toggled = m_repository->props().toggled });
        // Asked after setProps(), so the answer is about this agent and not the one shown before.
        m_repository->setVisible(!m_repository->empty());

        // One toggle feeds the ready line, its tooltip and the menu, so they describe the same
        // moment even though it depends on the time.
        const std::optional<PresyncToggle> toggle = presync();
        const std::optional<QString> copy = AgentPageHeaderRules::copyReadyLine(toggle);
        m_copyReady->setVisible(copy.has_value());
        m_copyReady->setText(copy.value_or(QString()));
        m_copyReady->setToolTip(PlainToolTip::of(toggle ? toggle->help : QString()));
        m_presyncFailure->setVisible(m_props.presyncFailure.has_value());
        m_presyncFailure->setText(m_props.presyncFailure.value_or(QString()));
        // At most two lines of the failure.
        m_presyncFailure->setMaximumHeight(QFontMetrics(m_presyncFailure->font()).lineSpacing() * 2);

        m_settings->setProps({ .agent = *agent, .model = model, .startupRow = std::nullopt });

        const std::optional<QString> startTitle = AgentPageHeaderRules::startTitle(*agent, m_props.starting);
        m_start->setVisible(startTitle.has_value());
        if (startTitle) {
            // The current props are copied and the title alone is replaced, which keeps the style,
            // size and click action from the constructor.
            KitButton::Props button = m_start->props();
            button.title = *startTitle;
            m_start->setProps(button);
            m_start->setEnabled(!m_props.starting);
        }

        AgentPageMoreItems::Inputs inputs {
            .agent = *agent,
            .presync = toggle,
            .boards = boardList.boards(),
            .hasShell = shell != nullptr,
            .parent = m_props.parent,
            .restartUnderWay = restarting,
            .devices = devices,
        };
        // Moves need both the platform's data and this computer's status. If either is missing,
        // inputs.moves keeps its default and the other menu inputs still count.
        if (model && m_props.thisMac) {
            inputs.moves = PlatformLocation::moves(*agent, model->moves(), devices, m_props.thisMac->status(),
                PlatformLocation::granted(*agent, model->profileDocuments(), model->credentials()));
        }
        m_moreItems = AgentPageMoreItems::of(inputs);
        m_more->setProps({ .items = m_moreItems, .label = u"More for "_s + name, .actions = m_props.more });
        // An ended agent off every board has nothing to offer: no button that opens nothing.
        m_more->setVisible(!m_moreItems.isEmpty());
    }

    // The rule gets the optional record itself, so it also decides the case where there is none.
    m_modeSwitch->setVisible(AgentPageHeaderRules::showsModeSwitch(agent, m_props.tab));
    // The segments are fixed at construction, so a changed mode needs no new props: the
    // selection's getter reads m_props.mode.
    m_modeSwitch->refresh();

    m_full->setVisible(AgentPageHeaderRules::showsFullSize(m_props.tab));
    m_full->setProps({ .mark = m_props.panelFull ? AgentHeaderIconButton::Props::Mark::narrow
                                                  : AgentHeaderIconButton::Props::Mark::widen,
        .label = AgentPageHeaderRules::fullSizeHelp(m_props.panelFull),
        .action =
            [this] {
                if (m_props.togglePanelFull)
                    m_props.togglePanelFull();
            },
        .fadesIn = true });

    // The tab buttons are made again only when the visible tabs change: a pick calls the
    // page, which re-applies these props while the picked button is still handling its click.
    QList<QVariant> shownTabs;
    for (const KitTabs::Tab &tab : m_tabs->props().tabs)
        shownTabs.append(tab.value);
    // Tabs are compared by their int values in order, so a reordered list counts as a change.
    // Title and glyph follow from the value and need no comparison.
    QList<QVariant> wantedTabs;
    for (const AgentPageTab tab : m_props.tabs)
        wantedTabs.append(int(tab.value()));
    // On the first pass the tabs have no getter yet, and the second test makes sure they get one
    // even if both lists are empty. Later, moving from chat to files with the same tabs leaves the
    // lists equal, so the buttons survive and the else branch runs.
    if (shownTabs != wantedTabs || !m_tabs->props().selection.get) {
        QList<KitTabs::Tab> tabs;
        for (const AgentPageTab tab : m_props.tabs)
            tabs.append({ .value = int(tab.value()), .title = AgentPageTabs::title(tab), .glyph = barTabGlyph(tab) });
        m_tabs->setProps({ .tabs = tabs,
            .selection = { .get = [this] { return QVariant(int(m_props.tab.value())); },
                .set =
                    [this](const QVariant &value) {
                        if (m_props.choose)
                            m_props.choose(AgentPageTab(AgentPageTab::Case(value.toInt())));
                    } },
            .grouped = true });
    } else {
        m_tabs->refresh();
    }
    // Lines shown or hidden above change the bar's height, and its vertical policy is Fixed, so
    // the surrounding layout has to be told to read the size hint again.
    updateGeometry();
}

} // namespace quenby
