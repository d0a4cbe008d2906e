/*
 * Shows the settings screen: a head with a row of tabs above a scrolled column that holds a
 * failure banner and one page at a time. The chosen tab lives in AppState: a click writes it
 * there, and the change signal leads to showTab, which builds a page when it is first needed,
 * keeps it and hides the others. Signals about permissions, updates and errors refresh the tab
 * indicators and the banner. Width changes pick the narrow or wide form, and an appearance change
 * discards the built pages so that they are made again.
 */
#include "Settings/SettingsView.h"

#include "Account/LarkwellAccount.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Settings/DictationSettingsView.h"
#include "Settings/GeneralSettingsView.h"
#include "Settings/PrivacySettingsView.h"
#include "Settings/ShortcutsSettingsView.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitCount.h"
#include "Shell/Kit/KitMenus.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/ToneDot.h"
#include "Shell/Terminal/TerminalSettingsView.h"
#include "Terminal/TerminalPreferences.h"
#include "Updates/AppUpdater.h"
#include "Updates/UpdatesSettingsView.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int titleSpaceAbove = 18;
constexpr int headSpacing = 4;
constexpr int tabSpacing = 2;
constexpr int tabHeight = 30;
constexpr int tabPadding = 13;
// Room above and below the capsule inside the button. A tab is 30 + 2 * 8 = 46 points tall, the
// same height the tabs' scroll area gets, so no capsule is cut off.
constexpr int tabMargin = 8;
constexpr int tabItemSpacing = 7;
constexpr qreal tabDotSize = 7;
constexpr int pageSpaceAbove = 6;
constexpr int pageSpaceBelow = 28;
constexpr int bannerSpaceAbove = 14;

constexpr QStringView needsPermission = u"Needs permission";

} // namespace

// One tab of the head: its title, then its count badge or its attention dot, in a capsule
// that fills while selected or under the pointer. The badge and the dot are painted here;
// the button tells assistive technology what the dot means.
class SettingsTabButton final : public QAbstractButton
{
public:
    SettingsTabButton(SettingsTab tab, QWidget *parent)
        : QAbstractButton(parent)
        , m_tab(tab)
    {
        // The object name is built from the title and not from the case name, so the tab for
        // privacy is "settings-tab-Permissions".
        setObjectName(u"settings-tab-"_s + SettingsTabs::title(tab));
        setText(SettingsTabs::title(tab));
        setAccessibleName(SettingsTabs::title(tab));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        restyle();
    }

    [[nodiscard]] SettingsTab tab() const { return m_tab; }
    [[nodiscard]] const SettingsView::TabIndicator &indicator() const { return m_indicator; }

    // refreshTabs calls this on the whole row whenever something changes, so an unchanged state
    // returns early. A real change needs restyle, as the heavier font of a selected title alters
    // the button's width.
    void setSelected(bool selected)
    {
        if (selected == isChecked())
            return;
        setChecked(selected);
        restyle();
    }

    void setIndicator(SettingsView::TabIndicator indicator)
    {
        if (indicator == m_indicator)
            return;
        m_indicator = indicator;
        // A badge or dot that comes or goes changes the width as well as the picture, so the
        // layout has to ask for the size again.
        updateGeometry();
        update();
    }

    // Adds up the same parts that paintEvent lays out, so the two must change together. A title 50
    // points wide with a dot and no badge needs 50 + 2 * 13 + 7 + 7 = 90. A fraction is rounded up
    // so that the last part is not cut.
    [[nodiscard]] QSize sizeHint() const override
    {
        qreal width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * tabPadding;
        if (m_indicator.count)
            width += tabItemSpacing + KitCount::size(*m_indicator.count).width();
        if (m_indicator.needed)
            width += tabItemSpacing + tabDotSize;
        return { int(std::ceil(width)), tabHeight + 2 * tabMargin };
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The view writes the state owner's tab and selects the button from it.
    void nextCheckState() override { }

    // The pointer presses the tab within the capsule's box; the 8 points above and below belong to
    // the button but do not answer a click.
    bool hitButton(const QPoint &position) const override { return capsule().contains(QPointF(position)); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = capsule();
        const bool hovered = underMouse();
        // Being selected wins over the pointer: a selected tab keeps its own fill while hovered.
        if (isChecked() || hovered)
            painter.fillPath(
                KitShape::capsule(box), isChecked() ? WorkspaceTheme::selected() : WorkspaceTheme::hover());
        if (hasFocus())
            KitShape::strokeInside(painter, box, tabHeight / 2.0, WorkspaceTheme::accentRing(), 2);
        painter.setFont(font());
        painter.setPen(isChecked() || hovered ? WorkspaceTheme::ink() : WorkspaceTheme::secondary());
        const qreal titleWidth = QFontMetricsF(font()).horizontalAdvance(text());
        painter.drawText(QRectF(tabPadding, box.top(), titleWidth + 1, tabHeight),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        // Marks where the next item starts. After a title 50 points wide that is 13 + 50 + 7 = 70;
        // a badge 16 wide is drawn there and moves the dot's left edge to 70 + 16 + 7 = 93.
        // Without a badge the dot takes the place at 70.
        qreal left = tabPadding + titleWidth + tabItemSpacing;
        if (m_indicator.count) {
            const qreal badge = KitCount::size(*m_indicator.count).width();
            KitCount::paint(painter, *m_indicator.count, QRectF(left, box.top(), badge, tabHeight));
            left += badge + tabItemSpacing;
        }
        if (m_indicator.needed)
            ToneDot::paint(painter, ThisMacTone::amber, QPointF(left + tabDotSize / 2, box.center().y()), tabDotSize);
    }

private:
    [[nodiscard]] QRectF capsule() const { return QRectF(0, tabMargin, width(), tabHeight); }

    // Takes the weight from the checked state, so it must run after setChecked and not before it.
    void restyle()
    {
        setFont(WorkspaceFont::font(13.5, isChecked() ? QFont::Medium : QFont::Normal));
        updateGeometry();
        update();
    }

    SettingsTab m_tab;
    SettingsView::TabIndicator m_indicator;
};

namespace {

// A tab button to assistive technology: a page tab, selected while chosen, whose value says
// when a permission is missing.
class SettingsTabAccessible final : public QAccessibleWidget
{
public:
    explicit SettingsTabAccessible(SettingsTabButton *button)
        : QAccessibleWidget(button, QAccessible::PageTab)
    {
        // Lets assistive technology see the objects connected to this signal as controlled by the
        // tab.
        addControllingSignal(u"clicked(bool)"_s);
    }

    // Only the value is answered here; the name and the other texts come from the base class,
    // which reads them from the button.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return SettingsView::accessibleValue(tabButton()->indicator());
        return QAccessibleWidget::text(kind);
    }

    // The base state knows nothing of the button's checked flag, so the selection is added to it
    // here.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tabButton()->isChecked();
        return state;
    }

    QStringList actionNames() const override { return { pressAction() }; }

    // click() emits the same signal as a press with the pointer, so this path also goes through
    // setTab and its check that the page exists.
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            tabButton()->click();
    }

private:
    [[nodiscard]] SettingsTabButton *tabButton() const { return static_cast<SettingsTabButton *>(widget()); }
};

// Qt offers this factory objects of many kinds. Returning null for those that are not tab buttons
// lets Qt go on to its other factories. The button class has no Q_OBJECT macro, which qobject_cast
// would need, hence dynamic_cast.
QAccessibleInterface *settingsTabAccessible(const QString &, QObject *object)
{
    if (auto *button = dynamic_cast<SettingsTabButton *>(object))
        return new SettingsTabAccessible(button);
    return nullptr;
}

// The static local runs its initializer once in the life of the program, so making several
// settings views still installs a single factory.
void installTabAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(settingsTabAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// The state and the preferences are used by reference for as long as the view lives, by its pages
// and connections too, so both must outlive it.
SettingsView::SettingsView(AppState &state, Preferences &preferences,
    std::optional<KitBinding<AppAppearance>> appearance, Services services, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_services(std::move(services))
{
    // Comes before the tab buttons are made, so that none of them can be given Qt's default
    // interface first.
    installTabAccessibility();
    setObjectName(u"settings-view"_s);
    setFont(WorkspaceFont::font(13));
    // Without the window's choice the screen shows and edits the stored one.
    m_appearance = appearance ? std::move(*appearance)
                              : KitBinding<AppAppearance> { [this] { return m_preferences.appearance(); },
                                    [this](const AppAppearance &chosen) { m_preferences.setAppearance(chosen); } };

    // The head: the title and the row of tabs.
    m_head = new QWidget(this);
    m_headRow = new QHBoxLayout(m_head);
    auto *headInner = new QWidget(m_head);
    headInner->setObjectName(u"settings-head-column"_s);
    // With the column at 760 points and an inset of 6 on both sides, this comes to 748. The widget
    // has the row's one stretch factor, so it grows to that width before the empty stretches
    // beside it share what is left and centre it.
    headInner->setMaximumWidth(columnWidth - 2 * columnInset);
    m_headRow->addStretch();
    m_headRow->addWidget(headInner, 1);
    m_headRow->addStretch();
    auto *headColumn = new QVBoxLayout(headInner);
    headColumn->setContentsMargins(0, 0, 0, 0);
    headColumn->setSpacing(headSpacing);
    m_title = new QLabel(u"Settings"_s, headInner);
    m_title->setObjectName(u"settings-title"_s);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = WorkspaceFont::display(30, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_title->setFont(titleFont);
    headColumn->addSpacing(titleSpaceAbove);
    headColumn->addWidget(m_title);

    // The six tabs stay on one line; where the head is narrower than they are, the line
    // scrolls sideways without bars, and a plain wheel turns it as well as a sideways one.
    m_tabScroll = new QScrollArea(headInner);
    m_tabScroll->setObjectName(u"settings-tabs-scroll"_s);
    m_tabScroll->setFrameShape(QFrame::NoFrame);
    m_tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setWidgetResizable(true);
    m_tabScroll->setFixedHeight(tabHeight + 2 * tabMargin);
    // Made without a parent, because setWidget below hands it to the scroll area, which then owns
    // it.
    auto *tabRow = new QWidget;
    tabRow->setObjectName(u"settings-tabs"_s);
    auto *tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(tabSpacing);
    for (const SettingsTab tab : SettingsTabs::all()) {
        auto *button = new SettingsTabButton(tab, tabRow);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setTab(tab); });
        tabLayout->addWidget(button, 0, Qt::AlignVCenter);
        // A tab without a page keeps its button, hidden. This is decided once, here, so an updater
        // or a terminal service has to exist before the view is made for its tab to appear.
        button->setVisible(hasPage(tab));
        m_buttons.append(button);
    }
    tabLayout->addStretch(1);
    m_tabScroll->setWidget(tabRow);
    // QScrollArea::setWidget fills the row with the palette's window colour; the head's
    // ground shows through instead.
    tabRow->setAutoFillBackground(false);
    KitScroll::showThrough(*m_tabScroll);
    m_tabScroll->viewport()->installEventFilter(this);
    headColumn->addWidget(m_tabScroll);

    // The page area: the failure banner and the page in one centred column.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"settings-page-scroll"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *area = new QWidget;
    m_pageRow = new QHBoxLayout(area);
    m_column = new QWidget(area);
    m_column->setObjectName(u"settings-column"_s);
    m_column->setMaximumWidth(columnWidth);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    // Dismiss does not hide the banner directly. It clears the error in AppState, and
    // refreshBanner, connected to errorChanged below, works out what is left to show.
    m_banner = new KitBanner({ .tone = KitTone::bad,
        .button = u"Dismiss"_s,
        .buttonRole = KitRole::cancel,
        .action = [this] { m_state.setError(std::nullopt); },
        .size = 12.5 });
    m_banner->setObjectName(u"settings-error"_s);
    // The failure sentence is for reading out and passing on: it can be copied whole.
    auto *copy = new QAction(u"Copy"_s, m_banner);
    copy->setObjectName(u"settings-error-copy"_s);
    // The text is read when the action runs, so it is the sentence on show at that moment. An
    // empty one leaves the clipboard as it was.
    connect(copy, &QAction::triggered, this, [this] {
        if (!m_banner->props().text.isEmpty())
            QGuiApplication::clipboard()->setText(m_banner->props().text);
    });
    // A secondary click offers it in the kit's pop-over, as every menu inside the window.
    auto *bannerMenu = new QMenu(m_banner);
    bannerMenu->setObjectName(u"settings-error-menu"_s);
    bannerMenu->addAction(copy);
    m_banner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_banner, &QWidget::customContextMenuRequested, bannerMenu, [banner = m_banner, bannerMenu](QPoint at) {
        KitMenus::popup(*bannerMenu, banner->mapToGlobal(at));
    });
    // The banner sits in a wrapper that carries the 14 points above it, so hiding the wrapper
    // removes the gap along with the banner.
    m_bannerArea = new QWidget(m_column);
    auto *bannerColumn = new QVBoxLayout(m_bannerArea);
    bannerColumn->setContentsMargins(0, bannerSpaceAbove, 0, 0);
    bannerColumn->addWidget(m_banner);
    // The banner area must stay at index 0 of the column, as showTab inserts pages at index 1.
    m_columnLayout->addWidget(m_bannerArea);
    m_columnLayout->addStretch();
    m_pageRow->addStretch();
    m_pageRow->addWidget(m_column, 1);
    m_pageRow->addStretch();
    m_scroll->setWidget(area);
    KitScroll::showThrough(*m_scroll);
    m_scroll->viewport()->installEventFilter(this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_head);
    root->addWidget(m_scroll, 1);

    // Runs for a tab written to AppState from elsewhere just as for a click here.
    connect(&m_state, &AppState::settingsTabChanged, this, [this] {
        // A shortcut being recorded never outlives its page.
        m_state.endShortcutRecording();
        showTab();
        refreshBanner();
    });
    connect(&m_state, &AppState::errorChanged, this, &SettingsView::refreshBanner);
    connect(&m_state, &AppState::accessibilityGrantedChanged, this, &SettingsView::refreshTabs);
    connect(&m_state, &AppState::microphoneAllowedChanged, this, &SettingsView::refreshTabs);
    // Without an updater there is nothing to connect to, and the tab for updates is hidden as
    // well.
    if (AppUpdater *updates = m_state.updates())
        connect(updates, &AppUpdater::availableVersionChanged, this, &SettingsView::refreshTabs);
    // The appearance is applied to the application by whoever owns the choice; the pages
    // are built again once it is in force.
    connect(&m_preferences, &Preferences::appearanceChanged, this, &SettingsView::restyle, Qt::QueuedConnection);

    styleHead();
    // Comes before showTab so that m_compact is settled when the first page is made. No page
    // exists yet at this point, so the call sets nothing but the flag and the margins.
    applyWidth(width());
    refreshBanner();
    showTab();
}

SettingsView::SettingsView(
    AppState &state, Preferences &preferences, std::optional<KitBinding<AppAppearance>> appearance, QWidget *parent)
    : SettingsView(state, preferences, std::move(appearance), Services {}, parent)
{ }

SettingsView::~SettingsView() = default;

// Must agree with makePage: a tab that gets true here needs a page there. The switch has no
// default branch, so compilers that check enum switches can point out a tab that was left out.
bool SettingsView::hasPage(SettingsTab tab) const
{
    switch (tab) {
    case SettingsTab::general:
        return true;
    case SettingsTab::updates:
        return m_state.updates() != nullptr;
    case SettingsTab::terminal:
        return m_services.terminal != nullptr;
    case SettingsTab::shortcut:
    case SettingsTab::dictation:
    case SettingsTab::privacy:
        return true;
    }
    return false;
}

QList<SettingsTab> SettingsView::tabs() const
{
    QList<SettingsTab> shown;
    for (const SettingsTab tab : SettingsTabs::all())
        if (hasPage(tab))
            shown.append(tab);
    return shown;
}

// The stored tab may be one this view cannot show. If AppState holds updates while there is no
// updater, the answer is general, and the stored choice is left as it is.
SettingsTab SettingsView::tab() const
{
    const SettingsTab chosen = m_state.settingsTab();
    return hasPage(chosen) ? chosen : SettingsTab::general;
}

// A tab without a page is ignored. Nothing is shown from here: the page changes when AppState
// reports the new tab.
void SettingsView::setTab(SettingsTab tab)
{
    if (hasPage(tab))
        m_state.setSettingsTab(tab);
}

SettingsView::TabIndicator SettingsView::indicator(SettingsTab tab, const AppState &state)
{
    switch (tab) {
    case SettingsTab::privacy:
        // The dot shows unless both permissions are there. With accessibility granted and the
        // microphone not allowed, !(true && false) gives true.
        return { std::nullopt, !(state.accessibilityGranted() && state.microphoneAllowed()) };
    case SettingsTab::updates:
        // The badge reads 1 whenever a version is available; it does not count versions.
        if (const AppUpdater *updates = state.updates(); updates && updates->availableVersion())
            return { 1, false };
        return {};
    case SettingsTab::general:
    case SettingsTab::terminal:
    case SettingsTab::shortcut:
    case SettingsTab::dictation:
        break;
    }
    return {};
}

// A count alone gives an empty value; just the missing permission is put into words.
QString SettingsView::accessibleValue(const TabIndicator &indicator)
{
    return indicator.needed ? needsPermission.toString() : QString();
}

// Null until showTab has made the page for the current tab, so callers have to check.
QWidget *SettingsView::page() const
{
    return m_pages.value(tab());
}

// The new page has no parent; showTab gives it one by putting it into the column's layout, and
// keeps the pointer in m_pages. Null means that the tab lacks the object its page is built on.
QWidget *SettingsView::makePage(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: {
        // An account handed in with the services takes the place of the shared one.
        LarkwellAccount &account = m_services.account ? *m_services.account : LarkwellAccount::shared();
        return new GeneralSettingsView(m_state, m_preferences, m_appearance, account, m_services.opener);
    }
    case SettingsTab::updates:
        if (AppUpdater *updates = m_state.updates())
            return new UpdatesSettingsView(*updates);
        return nullptr;
    case SettingsTab::terminal:
        if (m_services.terminal)
            return new TerminalSettingsView(*m_services.terminal);
        return nullptr;
    case SettingsTab::shortcut:
        return new ShortcutsSettingsView(m_state, m_preferences);
    case SettingsTab::dictation:
        return new DictationSettingsView(
            m_state, m_preferences, { .findProgram = m_services.findProgram, .launch = m_services.launch });
    case SettingsTab::privacy:
        return new PrivacySettingsView(m_state);
    }
    return nullptr;
}

// The form is passed on by trying the page classes in turn. A new page class has to be added to
// this chain, or it will stay in the form it was built with.
void SettingsView::applyCompact(QWidget &page, bool compact)
{
    if (auto *general = qobject_cast<GeneralSettingsView *>(&page))
        general->setCompact(compact);
    else if (auto *updates = qobject_cast<UpdatesSettingsView *>(&page))
        updates->setCompact(compact);
    else if (auto *terminal = qobject_cast<TerminalSettingsView *>(&page))
        terminal->setCompact(compact);
    else if (auto *shortcuts = qobject_cast<ShortcutsSettingsView *>(&page))
        shortcuts->setCompact(compact);
    else if (auto *dictation = qobject_cast<DictationSettingsView *>(&page))
        dictation->setCompact(compact);
    else if (auto *privacy = qobject_cast<PrivacySettingsView *>(&page))
        privacy->setCompact(compact);
}

// Brings the screen in line with tab(). Pages are made on first use and afterwards just hidden, so
// a page keeps its widgets while another one is on show, until restyle discards them.
void SettingsView::showTab()
{
    const SettingsTab shown = tab();
    QWidget *current = m_pages.value(shown);
    if (current == nullptr) {
        current = makePage(shown);
        if (current) {
            m_pages.insert(shown, current);
            // Under the banner, above the stretch that keeps short pages at the top.
            m_columnLayout->insertWidget(1, current);
        }
    }
    // If no page could be made, current is null and this loop hides them all.
    for (QWidget *page : std::as_const(m_pages))
        page->setVisible(page == current);
    // applyWidth reaches only the page on show, so a page that was hidden while the window changed
    // size catches up with the narrow or wide form here.
    if (current)
        applyCompact(*current, m_compact);
    // Each tab's page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
    refreshTabs();
    // Sent last, when the page and the tabs already match. It is also sent when restyle builds the
    // same tab again, so a listener must not take it as proof that the tab changed.
    Q_EMIT tabChanged(shown);
}

// Compares with tab() and not with the stored choice, so the general tab is marked when the view
// has fallen back to it.
void SettingsView::refreshTabs()
{
    const SettingsTab shown = tab();
    for (SettingsTabButton *button : std::as_const(m_buttons)) {
        button->setSelected(button->tab() == shown);
        button->setIndicator(indicator(button->tab(), m_state));
    }
}

// No signal for keepingFailure is connected here, so it is read again whenever the view is shown,
// the tab changes or the error changes.
void SettingsView::refreshBanner()
{
    // The last change's failure first; else settings that are not being kept, which stays
    // until a write keeps them all and so offers no Dismiss.
    const std::optional<QString> &error = m_state.error();
    const std::optional<QString> keeping = error ? std::nullopt : m_state.keepingFailure();
    // Starts from the banner's present props, so the tone, the size and the Dismiss action carry
    // over and just the text and the button are replaced.
    KitBanner::Props props = m_banner->props();
    props.text = error.value_or(keeping.value_or(QString()));
    // An error gives its own text with Dismiss. With no error but a keeping failure, the text is
    // that failure and there is no button. With neither, the text is empty and the area is hidden;
    // the button put back then is not seen.
    props.button = keeping ? std::nullopt : std::optional<QString>(u"Dismiss"_s);
    m_banner->setProps(std::move(props));
    m_bannerArea->setVisible(error.has_value() || keeping.has_value());
}

// Measures the page on show in the asked form, which may differ from the present one: it switches
// the page over, reads its minimum width, then switches it back to m_compact. The result adds the
// insets on both sides and leaves out the head, whose tabs can scroll. Without a page it is 0.
int SettingsView::neededWidth(bool compact)
{
    QWidget *shown = page();
    if (shown == nullptr)
        return 0;
    applyCompact(*shown, compact);
    const int width = shown->minimumSizeHint().width();
    applyCompact(*shown, m_compact);
    return width + 2 * (compact ? narrowInset : wideInset);
}

void SettingsView::styleHead()
{
    // The colour is set on the label, so it has to be set again after an appearance change; the
    // tab buttons read theirs while painting.
    KitText::setColor(m_title, WorkspaceTheme::text());
    KitScroll::showThrough(*m_scroll);
}

void SettingsView::restyle()
{
    styleHead();
    // The pages' words took their colours when they were made: they are made again, the
    // one on show now and the others when they are next shown.
    for (QWidget *page : std::as_const(m_pages)) {
        // Deletion waits for the event loop, so the old page is hidden at once to keep it from
        // standing in the column beside the new one.
        page->hide();
        page->deleteLater();
    }
    // Must come before showTab, which would otherwise find the old page in the map and build
    // nothing.
    m_pages.clear();
    showTab();
    update();
}

void SettingsView::applyWidth(int width)
{
    // A width of exactly compactBelow still gets the wide form.
    m_compact = width < compactBelow;
    const int inset = m_compact ? narrowInset : wideInset;
    // The head's column lines up with the page's: both are at most 760 points, centred in
    // the room the page has (less the page's scroll bar when it shows), and the title and
    // the tabs stand 6 points in from the cards.
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // isVisibleTo asks whether the bar would show along with its scroll area, which also works
    // before the window is on screen. The bar takes its width from the page and not from the head,
    // so the head gives up the same amount on the right; otherwise the two columns would be
    // centred differently.
    const int barWidth = bar->isVisibleTo(m_scroll) ? bar->width() : 0;
    m_headRow->setContentsMargins(inset + columnInset, 0, inset + columnInset + barWidth, 0);
    m_pageRow->setContentsMargins(inset, pageSpaceAbove, inset, pageSpaceBelow);
    if (QWidget *shown = page())
        applyCompact(*shown, m_compact);
}

// Watches the two viewports. On a resize of the page's viewport it passes on the view's own width,
// so a scroll bar that appears cannot itself switch between the narrow and the wide form.
bool SettingsView::eventFilter(QObject *watched, QEvent *event)
{
    // The page's scroll bar comes and goes with the page's length; the head follows.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        applyWidth(width());
    if (watched == m_tabScroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Devices without pixel steps report angles, 120 for a usual wheel notch. One notch down
        // is -120 / 4 = -30, and subtracting that moves the tabs 30 pixels onward. The sideways
        // part is used when there is one, the vertical part otherwise.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
        QScrollBar *bar = m_tabScroll->horizontalScrollBar();
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        // The event counts as handled even when the tabs are already at their end, so the scroll
        // area does not act on it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is read at each painting, so the update() in restyle is enough to renew the
    // ground.
    painter.fillRect(rect(), WorkspaceTheme::background());
}

void SettingsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth(width());
}

void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window returns, and are
    // passed over. When the program itself shows the screen, permissions may have changed in the
    // meantime, so they are asked for again, and the banner is brought up to date.
    if (!event->spontaneous()) {
        m_state.refreshPermissions();
        refreshBanner();
    }
}

void SettingsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimizing the window leaves a recording running; it ends when the program hides the screen.
    if (!event->spontaneous())
        m_state.endShortcutRecording();
}

} // namespace quenby
