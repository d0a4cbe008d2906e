/*
 * Builds the title band's controls once and then keeps them current from the shell's models, the
 * preferences and the crumb source. Each change signal leads to refresh(), which rewrites props
 * and visibility and ends in choose(); that compares wideWidth() with the real width and has
 * setWide() lay the row out at once. Collapsing or docking the sidebar first goes through
 * placeIcons() and fadeIcons(), which make, fade and delete the chrome icons. The width sum in
 * wideWidth() mirrors the layout made in the constructor, so a change to one needs the same change
 * in the other.
 */
#include "Shell/ShellTitleBar.h"

#include "AgentWorkspace.h"
#include "Desktop/WindowTitleHandle.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Platform/PlatformSupport.h"
#include "Presentation/VoiceWords.h"
#include "Shell/AppShell.h"
#include "Shell/Board/BoardsModel.h"
#include "Shell/Kit/GlowButton.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Marketplace/Kit/MarketplaceCrumb.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/ShellChromeIcons.h"
#include "Shell/SidebarPeek.h"
#include "Shell/Kit/StatusLight.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/TitleCrumb.h"
#include "Shell/TitleCrumbLabel.h"
#include "Shell/TopBarAction.h"
#include "Shell/Tour/TourTarget.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// One row of the table below. The row's index is also the index into m_actions and m_namedWidths,
// so adding a button means growing those arrays too, and libraryPages in the header lists the same
// pages in the same order.
struct TitleLibraryButton
{
    AppSection::Page page;
    KitGlyph glyph;
    QStringView identifier;
    std::optional<TourTarget> target;
};

// The library buttons of the bar, in its order.
constexpr std::array<TitleLibraryButton, 5> titleLibraryButtons { {
    { AppSection::Page::profiles, KitGlyph::profiles, u"shell-profiles", TourTarget::profilesRow },
    { AppSection::Page::teams, KitGlyph::teams, u"shell-teams", TourTarget::teamsRow },
    { AppSection::Page::skills, KitGlyph::skills, u"shell-skills", TourTarget::skillsRow },
    { AppSection::Page::connections, KitGlyph::connections, u"shell-connections", TourTarget::connectionsRow },
    { AppSection::Page::credentials, KitGlyph::credentials, u"shell-credentials", std::nullopt },
} };

// The text for dictation switched on names the shortcut and its activation, which is why the
// constructor also listens for changes to those two preferences.
QString dictationHelp(const Preferences &preferences)
{
    if (!preferences.dictationEnabled())
        return u"Dictation is off. Click to turn it on."_s;
    return u"Dictation is on: "_s
        + VoiceWords::titlebar(true, preferences.shortcut().display(), preferences.activation())
        + u". Click to turn it off."_s;
}

// A control that opens a page marks the page as picked first.
void titleChoose(AppShell *shell, const AppSection &section)
{
    if (!shell)
        return;
    shell->setChosen(true);
    shell->setSection(section);
}

} // namespace

// Everything is built in the wide form, with named buttons, wide spacing and the docked gap. That
// has to agree with m_wide starting as true, since setWide() rewrites the buttons only when the
// value differs.
ShellTitleBar::ShellTitleBar(AppShell &shell, AppState &dictation, MarketplaceCrumb &crumbs, QWidget *parent)
    : QWidget(parent)
    , m_shell(&shell)
    , m_dictationState(&dictation)
    , m_crumbs(&crumbs)
{
    // The bar's empty stretches drag the window and act on a double click like a title bar.
    m_titleHandle = new WindowTitleHandle(this);
    // Children made from here on stack above the title handle, as Qt puts newer siblings on top,
    // so a press on a control reaches the control and not the handle. The slot stays hidden until
    // placeIcons() fills it.
    m_iconsSlot = new QWidget(this);
    auto *slotRow = new QHBoxLayout(m_iconsSlot);
    slotRow->setSpacing(0);
    m_iconsSlot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_iconsSlot->hide();

    m_crumb = new TitleCrumbLabel({}, this);

    m_library = new QWidget(this);
    m_library->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *libraryRow = new QHBoxLayout(m_library);
    libraryRow->setContentsMargins(0, 0, 0, 0);
    libraryRow->setSpacing(librarySpacing);
    for (size_t i = 0; i < titleLibraryButtons.size(); ++i) {
        const TitleLibraryButton &button = titleLibraryButtons[i];
        const AppSection section = AppSection::of(button.page);
        // The action holds a guarded pointer to the shell, and titleChoose() does nothing once the
        // shell is gone.
        auto *action = new TopBarAction(
            { .title = section.title(),
                .glyph = button.glyph,
                .on = false,
                .named = true,
                .dot = std::nullopt,
                .action = [shell = QPointer<AppShell>(&shell), section] { titleChoose(shell, section); } },
            m_library);
        KitIdentity::setIdentifier(*action, button.identifier.toString());
        tourTarget(action, button.target);
        action->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Measured while the button still has its name. wideWidth() needs this figure even when
        // the names are dropped, so it cannot be read from the button later.
        m_namedWidths[i] = action->sizeHint().width();
        m_actions[i] = action;
        libraryRow->addWidget(action);
    }

    m_divider = new QWidget(this);
    m_divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *dividerRow = new QHBoxLayout(m_divider);
    dividerRow->setContentsMargins(dividerMargin, 0, dividerMargin, 0);
    auto *rule = new KitRule({ .dashed = false, .strong = false, .vertical = true }, m_divider);
    rule->setFixedSize(1, dividerHeight);
    dividerRow->addWidget(rule);

    // Tone and texts start out blank here and on the dictation light; the refresh() at the end of
    // the constructor fills them in.
    m_thisMac = new StatusLight(
        { .glyph = KitGlyph::mac,
            .symbol = std::nullopt,
            .tone = ThisMacTone::none,
            .on = false,
            .help = {},
            .value = {},
            .action
            = [shell = QPointer<AppShell>(&shell)] { titleChoose(shell, AppSection::of(AppSection::Page::thisMac)); } },
        this);
    KitIdentity::setIdentifier(*m_thisMac, u"shell-this-mac"_s);
    tourTarget(m_thisMac, TourTarget::thisMacRow);

    m_dictation = new StatusLight({ .glyph = std::nullopt,
                                      .symbol = u"mic"_s,
                                      .tone = ThisMacTone::none,
                                      .on = false,
                                      .help = {},
                                      .value = {},
                                      .action =
                                          [state = QPointer<AppState>(&dictation)] {
                                              // The new value is the opposite of the preference as
                                              // it stands at the click, not of what the light
                                              // shows. The light itself is repainted through
                                              // dictationEnabledChanged and refresh().
                                              if (state)
                                                  state->setDictationEnabled(
                                                      !state->preferences()->dictationEnabled());
                                          } },
        this);

    m_newAgent = new GlowButton({ .title = u"New agent"_s,
                                    .symbol = u"plus"_s,
                                    .small = true,
                                    .action =
                                        [shell = QPointer<AppShell>(&shell)] {
                                            // titleChoose() copes with a null shell, but the
                                            // setLaunchRequested() call after it would not.
                                            if (!shell)
                                                return;
                                            titleChoose(shell, AppSection::of(AppSection::Page::platformAgents));
                                            shell->setLaunchRequested(true);
                                        } },
        this);
    tourTarget(m_newAgent, TourTarget::newAgent);

    m_bar = new QHBoxLayout;
    m_bar->setContentsMargins(0, 0, 0, 0);
    m_bar->setSpacing(wideSpacing);
    m_bar->addWidget(m_crumb);
    // Takes up the slack, which keeps the controls at the trailing edge while the crumb stays at
    // the leading one.
    m_least = new QSpacerItem(wideLeast, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_bar->addSpacerItem(m_least);
    m_bar->addWidget(m_library);
    m_bar->addWidget(m_divider);
    m_bar->addWidget(m_thisMac);
    m_bar->addWidget(m_dictation);
    m_beforeNewAgent = new QSpacerItem(beforeNewAgent, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_bar->addSpacerItem(m_beforeNewAgent);
    KitOutsetItem::add(*m_bar, m_newAgent, 0, Qt::AlignVCenter);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, trailing, 0);
    m_row->setSpacing(0);
    m_row->addWidget(m_iconsSlot);
    m_gap = new QSpacerItem(gapDocked, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_row->addSpacerItem(m_gap);
    // The stretch of 1 hands the bar all the width that the icon slot, the gap and the trailing
    // margin leave over.
    m_row->addLayout(m_bar, 1);

    const auto again = [this] { refresh(); };
    connect(&shell, &AppShell::sectionChanged, this, again);
    // The icons and the gap go first, because refresh() ends by measuring the band and both count
    // towards its width.
    connect(&shell, &AppShell::sidebarCollapsedChanged, this, [this] {
        placeIcons();
        refresh();
    });
    PlatformModel &platform = shell.platform();
    // The braced list deduces a single type, so every signal in it must have the same signature.
    // One with other arguments needs its own connect().
    for (const auto signal : { &PlatformModel::supportChanged, &PlatformModel::agentsChanged,
             &PlatformModel::mcpsChanged, &PlatformModel::signInStatesChanged, &PlatformModel::signingInChanged,
             &PlatformModel::credentialsChanged, &PlatformModel::keysChanged, &PlatformModel::keyOptionalChanged })
        connect(&platform, signal, this, again);
    connect(&shell.thisMac(), &ThisMacModel::statusChanged, this, again);
    connect(&shell.boards(), &BoardsModel::supportChanged, this, again);
    connect(&shell.boards(), &BoardsModel::namingChanged, this, again);
    connect(&dictation, &AppState::settingsTabChanged, this, again);
    Preferences *preferences = dictation.preferences();
    connect(preferences, &Preferences::dictationEnabledChanged, this, again);
    connect(preferences, &Preferences::shortcutChanged, this, again);
    connect(preferences, &Preferences::activationChanged, this, again);
    connect(&crumbs, &MarketplaceCrumb::changed, this, again);

    // Set to the opposite of the real state on purpose: placeIcons() returns early when nothing
    // changed, and this makes its first call go through. A bar created over a collapsed sidebar
    // thus gets its icons straight away, without a fade because it is not visible yet.
    m_collapsed = !shell.sidebarCollapsed();
    placeIcons();
    refresh();
}

ShellTitleBar::~ShellTitleBar() = default;

// Gives an empty crumb once the shell, the crumb source or the dictation state has been destroyed.
// The board's name is looked up only on a board page.
ShellCrumb ShellTitleBar::crumb() const
{
    if (!m_shell || !m_crumbs || !m_dictationState)
        return {};
    const AppSection &section = m_shell->section();
    const std::optional<QString> board
        = section.is(AppSection::Page::board) ? m_shell->boards().name(section.id) : std::nullopt;
    return TitleCrumb::of(section, m_shell->platform().agents(), board, m_dictationState->settingsTab(), *m_crumbs);
}

// Null for a page that has no library button, such as thisMac or board, so callers have to check.
TopBarAction *ShellTitleBar::action(AppSection::Page page) const
{
    for (size_t i = 0; i < titleLibraryButtons.size(); ++i)
        if (titleLibraryButtons[i].page == page)
            return m_actions[i];
    return nullptr;
}

// Rereads everything instead of tracking which signal fired, so it may be called at any time and
// any number of times. Visibility has to be settled before the closing choose(), since wideWidth()
// skips hidden items.
void ShellTitleBar::refresh()
{
    if (!m_shell || !m_dictationState)
        return;
    const AppSection &section = m_shell->section();
    m_crumb->setProps({ crumb() });

    const bool platform = m_shell->platform().support().shown();
    const bool connectionsNeedYou = platform && m_shell->platform().connectionsNeedYou();
    for (size_t i = 0; i < titleLibraryButtons.size(); ++i) {
        TopBarAction::Props props = m_actions[i]->props();
        props.on = section.is(titleLibraryButtons[i].page);
        // Only the connections button can carry a dot, and only while the platform is shown; the
        // others are reset to none on each pass.
        props.dot = titleLibraryButtons[i].page == AppSection::Page::connections && connectionsNeedYou
            ? std::optional(ThisMacTone::amber)
            : std::nullopt;
        m_actions[i]->setProps(std::move(props));
    }
    m_library->setVisible(platform);
    m_divider->setVisible(platform);

    const ThisMacStatus &status = m_shell->thisMac().status();
    StatusLight::Props mac = m_thisMac->props();
    mac.tone = status.tone;
    mac.on = section.is(AppSection::Page::thisMac);
    mac.help = u"This Computer: "_s + status.summary;
    m_thisMac->setProps(std::move(mac));
    m_thisMac->setVisible(status.showsInSidebar);

    const Preferences &preferences = *m_dictationState->preferences();
    StatusLight::Props voice = m_dictation->props();
    voice.tone = preferences.dictationEnabled() ? ThisMacTone::green : ThisMacTone::none;
    voice.help = dictationHelp(preferences);
    voice.value = preferences.dictationEnabled() ? u"On"_s : u"Off"_s;
    m_dictation->setProps(std::move(voice));

    const bool newAgent = platform && !section.is(AppSection::Page::platformAgents);
    m_newAgent->setVisible(newAgent);
    // With the button hidden its extra 4 of space goes too. A spacer's new size counts only after
    // its layout is invalidated, which setWide() does at the end of choose().
    m_beforeNewAgent->changeSize(newAgent ? beforeNewAgent : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);

    choose();
}

// Adds up the wide form from constants and stored widths, never from the present form, so the
// answer is the same in both and the bar cannot flip back and forth at one size.
int ShellTitleBar::wideWidth() const
{
    // isHidden() and not !isVisible(): before the window is first shown no child is visible, yet
    // those not hidden must be counted.
    const auto shown = [this](const QWidget *widget) { return !widget->isHidden(); };
    // Rounded up so that a fraction of a pixel does not cut the crumb: a full width of 100.2
    // counts as 101, plus 12 makes 113.
    int width = int(std::ceil(m_crumb->fullWidth())) + wideLeast;
    int items = 0;
    if (shown(m_library)) {
        for (int named : m_namedWidths)
            width += named;
        // Five buttons have four spaces of 2 between them, so 8; the divider adds its 1-wide rule
        // and two margins of 4, so 9. The two count as two items because refresh() shows and hides
        // them together.
        width += librarySpacing * int(m_namedWidths.size() - 1);
        width += 1 + 2 * dividerMargin;
        items += 2;
    }
    if (shown(m_thisMac)) {
        width += StatusLight::side;
        ++items;
    }
    width += StatusLight::side;
    ++items;
    if (shown(m_newAgent)) {
        // Measured through the same kind of layout item that holds the button in the bar, so the
        // sum agrees with the space it gets.
        width += beforeNewAgent + KitOutsetItem(m_newAgent).sizeHint().width();
        ++items;
    }
    // The spacing falls between the crumb and each item after it.
    width += wideSpacing * items;

    // Icons that are still fading out count as well, as they keep their place until they are
    // deleted.
    if (m_icons)
        width += leadingInset + KitOutsetItem(m_icons).sizeHint().width();
    width += (m_shell && m_shell->sidebarCollapsed() ? gapCollapsed : gapDocked) + trailing;
    return width;
}

// An exact fit is wide: if 900 is needed, a width of 900 shows the names and 899 drops them.
void ShellTitleBar::choose()
{
    setWide(wideWidth() <= width());
}

// The layout is redone even when the form stays the same, because callers may have just shown,
// hidden or resized items.
void ShellTitleBar::setWide(bool wide)
{
    if (wide != m_wide) {
        m_wide = wide;
        for (TopBarAction *action : m_actions) {
            TopBarAction::Props props = action->props();
            props.named = wide;
            action->setProps(std::move(props));
        }
        // The buttons changed size: their row and the bar measure them again now, not on
        // the next pass of the event loop.
        m_library->layout()->invalidate();
        m_library->updateGeometry();
        m_bar->setSpacing(wide ? wideSpacing : compactSpacing);
        m_least->changeSize(wide ? wideLeast : compactLeast, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    }
    m_row->invalidate();
    // Laid out now, so the bar never shows a frame of the other form.
    m_row->activate();
}

void ShellTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose();
}

void ShellTitleBar::placeIcons()
{
    if (!m_shell)
        return;
    const bool collapsed = m_shell->sidebarCollapsed();
    // Makes a repeated signal with the same state harmless; without it the fade would start over.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_gap->changeSize(collapsed ? gapCollapsed : gapDocked, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // If the sidebar collapses again during the fade out, the old icons are still there and are
    // reused.
    if (collapsed && !m_icons) {
        m_icons
            = new ShellChromeIcons(*m_shell, &m_shell->sidebarPeek(), ShellChromeIcons::Place::titleBar, m_iconsSlot);
        const int band = KitOutsetItem::band(*m_icons);
        auto *slotRow = static_cast<QHBoxLayout *>(m_iconsSlot->layout());
        slotRow->setContentsMargins(leadingInset, band, 0, band);
        KitOutsetItem::add(*slotRow, m_icons);
        m_iconsSlot->show();
    }
    fadeIcons(collapsed);
}

// Fades the icons in or out and then runs `settle`, which leaves the final state. Does nothing
// when there are no icons, as on a start with the sidebar docked.
void ShellTitleBar::fadeIcons(bool in)
{
    if (!m_icons)
        return;
    // An animation stopped before its end does not emit finished(), so the old fade's `settle`
    // never runs. Otherwise a fade out cut short could delete the icons now fading back in.
    if (m_iconsFade) {
        m_iconsFade->stop();
        m_iconsFade->deleteLater();
        m_iconsFade = nullptr;
    }
    const auto settle = [this](bool shown) {
        if (!m_icons)
            return;
        // Removing the effect also deletes it, and the icons are then painted directly again.
        m_icons->setGraphicsEffect(nullptr);
        if (!shown) {
            // Gone once faded: only one pair of chrome icons stands in the window at rest.
            delete m_icons;
            m_icons = nullptr;
            m_iconsSlot->hide();
        }
        // The slot may just have given up its width, so the names may fit again.
        m_row->invalidate();
        choose();
    };
    const int ms = KitMotion::duration(iconsFadeMs);
    // With no duration, or nobody to see it, the end state is applied at once and no animation is
    // made.
    if (ms <= 0 || !isVisible()) {
        settle(in);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(m_icons);
    m_icons->setGraphicsEffect(effect);
    auto *const fade = new QVariantAnimation(this);
    m_iconsFade = fade;
    fade->setDuration(ms);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setStartValue(in ? 0.0 : 1.0);
    fade->setEndValue(in ? 1.0 : 0.0);
    // Set before the fade starts, so icons fading in are not painted at full strength first.
    effect->setOpacity(in ? 0.0 : 1.0);
    // The effect is the connection's context: once it is deleted or replaced, no further value
    // reaches it.
    connect(fade, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant &value) { effect->setOpacity(value.toReal()); });
    connect(fade, &QVariantAnimation::finished, this, [this, fade, settle, in] {
        if (m_iconsFade == fade)
            m_iconsFade = nullptr;
        // Deleted later because this runs inside the animation's own signal.
        fade->deleteLater();
        settle(in);
    });
    fade->start();
}

} // namespace quenby
