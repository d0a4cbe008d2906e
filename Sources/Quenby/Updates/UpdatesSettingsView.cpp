/*
 * Shows the updater's state as a settings page and passes the person's actions back. build()
 * creates every widget once, then refresh() rewrites texts, visibility and enabled states from the
 * updater, at the end of construction and after each connected signal. Both check buttons call the
 * updater, while the two switches write to its driver and read back from the updater. The page
 * keeps no copy of update state, so what it shows changes only through refresh().
 */
#include "Updates/UpdatesSettingsView.h"

#include "Design/LarkwellBrand.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsToggle.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitPanel.h"
#include "Shell/Kit/KitText.h"
#include "Updates/AppUpdater.h"
#include "Updates/UpdateDriver.h"
#include "Updates/UpdatesPageWords.h"
#include "Desktop/UrlOpener.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

namespace Words = UpdatesPageWords;

constexpr int panelSpaceAbove = 18;
constexpr int panelSpaceBelow = 8;
constexpr QMargins panelPadding(18, 16, 18, 16);
constexpr int panelRowSpacing = 14;
constexpr int panelTextSpacing = 3;
constexpr int panelTitleSpacing = 8;
constexpr int controlSpacing = 8;
constexpr int noteSpaceBelow = 10;

// A column holding `child` with space under it, for the notes under a section's rows.
QWidget *withSpaceBelow(QWidget *child, int below)
{
    // The holder is made without a parent, for the caller to place; its column layout makes the
    // child belong to it.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, below);
    column->setSpacing(0);
    column->addWidget(child);
    return holder;
}

} // namespace

UpdatesSettingsView::Services UpdatesSettingsView::Services::system()
{
    // The time zone is read once, when the page is made, and that value formats the last-checked
    // time for the page's whole life.
    return { UrlOpener::system(), QTimeZone::systemTimeZone(), QUrl(LarkwellBrand::releaseHistory.toString()) };
}

UpdatesSettingsView::UpdatesSettingsView(AppUpdater &updates, QWidget *parent)
    : UpdatesSettingsView(updates, Services::system(), parent)
{ }

UpdatesSettingsView::UpdatesSettingsView(AppUpdater &updates, Services services, QWidget *parent)
    : QWidget(parent)
    , m_updates(updates)
    , m_services(std::move(services))
{
    setObjectName(u"updates-settings"_s);
    // The widgets must exist before the first refresh(), which uses them without null checks.
    build();

    // One loop can connect them all because these signals share one member-pointer type. An
    // updater property that refresh() starts to read needs its signal added here, or the page will
    // show an old value until some other signal arrives.
    for (auto changed : { &AppUpdater::availableVersionChanged, &AppUpdater::canCheckChanged,
             &AppUpdater::sessionInProgressChanged, &AppUpdater::automaticChecksChanged,
             &AppUpdater::automaticDownloadsChanged, &AppUpdater::lastCheckedChanged, &AppUpdater::statusChanged,
             &AppUpdater::hasErrorChanged, &AppUpdater::isInstallingChanged })
        connect(&m_updates, changed, this, &UpdatesSettingsView::refresh);
    // Signals tell only of later changes, so the state the updater already has must be read once
    // by hand.
    refresh();
}

UpdatesSettingsView::~UpdatesSettingsView() = default;

void UpdatesSettingsView::build()
{
    // Both check buttons get a copy of this action. It reaches the updater through a reference, so
    // the updater must outlive the page.
    const auto check = [this] { m_updates.check(); };

    // The ready panel.
    m_readyTitle = KitText::label({}, WorkspaceFont::font(15, QFont::DemiBold), WorkspaceTheme::text());
    m_readyTitle->setObjectName(u"updates-ready-title"_s);
    auto *newBadge = new KitBadge({ Words::newBadge.toString(), KitBadge::Tone::tag });
    newBadge->setObjectName(u"updates-new-badge"_s);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(panelTitleSpacing);
    titleRow->addWidget(m_readyTitle, 0, Qt::AlignVCenter);
    titleRow->addWidget(newBadge, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);

    auto *youHave = KitText::label(
        Words::youHave(LarkwellBrand::version()), WorkspaceFont::font(12.5), WorkspaceTheme::secondary());
    youHave->setObjectName(u"updates-ready-detail"_s);
    youHave->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(panelTextSpacing);
    texts->addLayout(titleRow);
    texts->addWidget(youHave);

    m_panelBusy = new BusyIndicator;
    m_panelBusy->setObjectName(u"updates-panel-busy"_s);
    m_review = new KitButton({ .title = Words::reviewUpdate.toString(),
        .style = KitButton::Style::ink,
        .size = KitButton::Size::md,
        .action = check });
    m_review->setObjectName(u"updates-review"_s);

    auto *panelContent = new QWidget;
    auto *panelRow = new QHBoxLayout(panelContent);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->setSpacing(panelRowSpacing);
    // The texts take all the spare width, which keeps the busy mark and the button at the trailing
    // edge.
    panelRow->addLayout(texts, 1);
    panelRow->addWidget(m_panelBusy, 0, Qt::AlignVCenter);
    KitOutsetItem::add(*panelRow, m_review, 0, Qt::AlignVCenter);

    m_readyPanel = new KitPanel({ false, false, panelPadding }, panelContent);
    m_readyPanel->setObjectName(u"updates-ready-panel"_s);
    // The panel's outer margins belong to this wrapper, so hiding the wrapper removes the space
    // above and below along with the panel.
    m_readyArea = new QWidget;
    auto *readyColumn = new QVBoxLayout(m_readyArea);
    readyColumn->setContentsMargins(0, panelSpaceAbove, 0, panelSpaceBelow);
    readyColumn->addWidget(m_readyPanel);

    // Software update.
    m_readyBadge = new KitBadge({ Words::readyBadge.toString(), KitBadge::Tone::tag });
    m_readyBadge->setObjectName(u"updates-ready-badge"_s);
    m_rowBusy = new BusyIndicator;
    m_rowBusy->setObjectName(u"updates-row-busy"_s);
    // The settings pages' standard button is the outlined small one.
    m_check = new KitButton({ .title = Words::checkForUpdates.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = check });
    m_check->setObjectName(u"updates-check"_s);
    auto *versionControl = new QWidget;
    auto *controlRow = new QHBoxLayout(versionControl);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(controlSpacing);
    controlRow->addWidget(m_readyBadge, 0, Qt::AlignVCenter);
    controlRow->addWidget(m_rowBusy, 0, Qt::AlignVCenter);
    KitOutsetItem::add(*controlRow, m_check, 0, Qt::AlignVCenter);
    m_versionRow = new SettingsRow({ Words::product(LarkwellBrand::version()), std::nullopt, true }, versionControl);
    m_versionRow->setObjectName(u"updates-version-row"_s);

    m_errorBanner = new KitBanner({ .tone = KitTone::bad, .lead = Words::couldNotCheck.toString(), .size = 12.5 });
    m_errorBanner->setObjectName(u"updates-error-banner"_s);
    m_statusNote = new SettingsNote({});
    m_statusNote->setObjectName(u"updates-status-note"_s);
    m_statusArea = new QWidget;
    auto *statusColumn = new QVBoxLayout(m_statusArea);
    statusColumn->setContentsMargins(0, 0, 0, noteSpaceBelow);
    statusColumn->setSpacing(0);
    statusColumn->addWidget(m_errorBanner);
    statusColumn->addWidget(m_statusNote);

    m_softwareSection = new SettingsSection({ Words::softwareUpdate.toString() }, { m_versionRow, m_statusArea });
    m_softwareSection->setObjectName(u"updates-section-software-update"_s);

    // Automatic. The driver keeps both settings; the switches show what the updater last
    // saw of them, so a write shows once the driver has taken it.
    m_checkToggle
        = new SettingsToggle({ Words::checkAutomatically.toString(), Words::checkAutomaticallyDetail.toString(),
            { [this] { return m_updates.automaticChecks(); },
                [this](bool on) {
                    // There is no driver until the updater has started; a switch turned before
                    // then writes nothing, and the switch's value still comes from the updater.
                    if (UpdateDriver *driver = m_updates.controller())
                        driver->setAutomaticallyChecksForUpdates(on);
                } } });
    m_downloadToggle
        = new SettingsToggle({ Words::downloadInBackground.toString(), Words::downloadInBackgroundDetail.toString(),
            { [this] { return m_updates.automaticDownloads(); },
                [this](bool on) {
                    if (UpdateDriver *driver = m_updates.controller())
                        driver->setAutomaticallyDownloadsUpdates(on);
                } } });
    m_automaticSection = new SettingsSection(
        { Words::automatic.toString() }, { m_checkToggle, new SettingsDivider, m_downloadToggle });
    m_automaticSection->setObjectName(u"updates-section-automatic"_s);

    // About updates.
    auto *open = new KitButton({ .title = Words::open.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] { openReleaseHistory(); } });
    open->setObjectName(u"updates-release-history-open"_s);
    m_historyRow
        = new SettingsRow({ Words::releaseHistory.toString(), Words::releaseHistoryDetail.toString(), true }, open);
    m_historyRow->setObjectName(u"updates-release-history-row"_s);
    auto *aboutNote = new SettingsNote({ Words::aboutNote(LarkwellBrand::webHost) });
    aboutNote->setObjectName(u"updates-about-note"_s);
    m_aboutSection = new SettingsSection(
        { Words::aboutUpdates.toString() }, { m_historyRow, withSpaceBelow(aboutNote, noteSpaceBelow) });
    m_aboutSection->setObjectName(u"updates-section-about"_s);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_readyArea);
    page->addWidget(m_softwareSection);
    page->addWidget(m_automaticSection);
    page->addWidget(m_aboutSection);
    // Takes up spare height at the bottom, so the sections stay together at the top.
    page->addStretch(1);
}

void UpdatesSettingsView::setCompact(bool compact)
{
    m_compact = compact;
    for (SettingsSection *section : { m_softwareSection, m_automaticSection, m_aboutSection })
        section->setCompact(compact);
    // The casts give the list a single element type, since the switches are rows of a derived
    // class.
    for (SettingsRow *row : { m_versionRow, static_cast<SettingsRow *>(m_checkToggle),
             static_cast<SettingsRow *>(m_downloadToggle), m_historyRow })
        row->setCompact(compact);
}

void UpdatesSettingsView::refresh()
{
    const std::optional<QString> offered = m_updates.availableVersion();
    // Applies to both check buttons: an install under way blocks them even if the updater says a
    // check is possible.
    const bool checkBlocked = !m_updates.canCheck() || m_updates.isInstalling();
    // A session alone does not count as busy. If one is in progress but canCheck is true, no busy
    // mark shows and, unless an install is running, the buttons stay enabled.
    const bool busy = m_updates.sessionInProgress() && !m_updates.canCheck();

    m_readyArea->setVisible(offered.has_value());
    // With nothing offered the title gets an empty version, which is not seen because the area
    // around it is hidden.
    m_readyTitle->setText(Words::product(offered.value_or(QString())));
    m_panelBusy->setVisible(busy);
    m_review->setEnabled(!checkBlocked);

    const std::optional<QDateTime> checked = m_updates.lastChecked();
    // The props are replaced as a whole, so the unchanged title is passed again. Before any check
    // there is no moment to format, and the row gets no detail text.
    m_versionRow->setProps({ Words::product(LarkwellBrand::version()),
        checked ? std::optional(Words::lastChecked(*checked, m_services.timeZone)) : std::nullopt, true });
    m_readyBadge->setVisible(offered.has_value());
    // An offer moves the activity to the panel: the row then shows only the ready badge, and the
    // panel has the busy mark and the button. Without an offer the row shows its check button,
    // with the busy mark beside it while busy.
    m_rowBusy->setVisible(!offered && busy);
    m_check->setVisible(!offered);
    m_check->setEnabled(!checkBlocked);

    const QString status = m_updates.status();
    const bool failed = m_updates.hasError();
    // The same status sentence goes to the banner and to the note, and the error flag picks which
    // one is visible. A failure with an empty status still shows the banner with its lead.
    m_errorBanner->setProps(
        { .tone = KitTone::bad, .lead = Words::couldNotCheck.toString(), .text = status, .size = 12.5 });
    m_errorBanner->setVisible(failed);
    m_statusNote->setProps({ status });
    m_statusNote->setVisible(!failed && !status.isEmpty());
    // Hidden when neither banner nor note is visible, so the area's bottom margin leaves no gap
    // under the version row.
    m_statusArea->setVisible(failed || !status.isEmpty());

    // Each switch reads its value again through the getter given in build(), which picks up a
    // change made elsewhere.
    m_checkToggle->refresh();
    m_downloadToggle->refresh();
    // Background download can be switched only while automatic checks are on. Disabling the switch
    // does not write to the setting, so its value is kept.
    m_downloadToggle->setEnabled(m_updates.automaticChecks());
}

void UpdatesSettingsView::openReleaseHistory()
{
    // Without an opener in the services, the button does nothing.
    if (m_services.opener)
        m_services.opener->open(m_services.releaseHistory);
}

} // namespace quenby
