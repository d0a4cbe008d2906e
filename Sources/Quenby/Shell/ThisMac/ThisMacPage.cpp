/*
 * Shows how this computer stands with the account, lists the account's devices, and turns the
 * person's choices into operations of the model. Change signals of the model, the platform model
 * and the account all lead to redraw(), which picks the invitation or the main body, builds it on
 * first need, fills it, and then brings the dialogs and alerts in line with the state that asks
 * for them. Operations are started and not waited for; what they change comes back through the
 * same signals. The model is watched from the page's show event to its hide event or its deletion.
 */
#include "Shell/ThisMac/ThisMacPage.h"

#include "Account/LarkwellAccount.h"
#include "Agentd/ThisMac.h"
#include "Agentd/ThisMacReady.h"
#include "Agentd/ThisMacTexts.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Presentation/AgentGroups.h"
#include "Presentation/EmptyWords.h"
#include "Shell/AppSection.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitDeleteDialog.h"
#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitScrim.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SheetFrame.h"
#include "Shell/Library/LibraryMeta.h"
#include "Shell/Library/PageHead.h"
#include "Shell/Models/PlatformModel.h"
#include "Shell/Models/ThisMacModel.h"
#include "Shell/ThisMac/FolderConfirmView.h"
#include "Shell/ThisMac/ThisMacAlerts.h"
#include "Shell/ThisMac/ThisMacCommandsSection.h"
#include "Shell/ThisMac/ThisMacDevicesTable.h"
#include "Shell/ThisMac/ThisMacDisconnectDialog.h"
#include "Shell/ThisMac/ThisMacFoldersSection.h"
#include "Shell/ThisMac/ThisMacReadyBoxes.h"
#include "Shell/ThisMac/ThisMacStatePanel.h"
#include "Support/Clock.h"
#include "Support/RelativeTime.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr int kThisMacInvitationSpacing = 22;
constexpr int kThisMacInvitationInset = 24;
constexpr int kThisMacOthersWidth = 760;
constexpr QMargins kThisMacMainMargins { 32, 22, 32, 22 };
constexpr int kThisMacSectionSpacing = 22;
// How far the folder sheet keeps from the page's top.
constexpr int kThisMacSheetTop = 40;

// The soft tone has no counterpart among the row tones and becomes none. The switch has no default
// label, so a compiler can point out a tone added later; the return after it covers a value
// outside the enumeration.
LibraryState::Tone thisMacBadgeTone(ThisMacStatus::BadgeTone tone)
{
    switch (tone) {
    case ThisMacStatus::BadgeTone::soft:
        return LibraryState::Tone::none;
    case ThisMacStatus::BadgeTone::moving:
        return LibraryState::Tone::running;
    case ThisMacStatus::BadgeTone::ok:
        return LibraryState::Tone::ok;
    case ThisMacStatus::BadgeTone::warn:
        return LibraryState::Tone::warn;
    case ThisMacStatus::BadgeTone::bad:
        return LibraryState::Tone::bad;
    }
    return LibraryState::Tone::none;
}

// Fire and forget: the page never waits for the work it starts nor cancels it; the outcome
// comes back through the model. The task has started already; it runs on after its handle
// goes.
void thisMacStart(QCoro::Task<void>)
{ }

// An overlay goes once the button that closed it has returned: its own click may be what
// runs this.
template<typename T> void dropOverlay(QPointer<T> &overlay)
{
    // The caller has checked that the overlay exists. The pointer is emptied before hiding, so a
    // drawOverlays() that runs in the meantime sees no overlay and does not close this one twice.
    T *closing = overlay.data();
    overlay = nullptr;
    closing->hide();
    closing->deleteLater();
}

} // namespace

// The model must be given, since the constructor and each redraw use it unchecked; the platform
// model, the account and the clock may be null, and a null clock means the system's.
ThisMacPage::ThisMacPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
    , m_clock(m_props.clock ? m_props.clock : Clock::system())
{
    KitIdentity::set(
        *this, u"shell-page-"_s + AppSection::of(AppSection::Page::thisMac).key(), Devices::title.toString());
    setAutoFillBackground(false);
    m_head = new PageHead({ .title = Devices::title.toString() }, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_head);
    m_stack = new QStackedLayout;
    column->addLayout(m_stack, 1);

    ThisMacModel *model = m_props.model;
    connect(model, &ThisMacModel::changed, this, &ThisMacPage::redraw);
    if (PlatformModel *platform = m_props.platform) {
        // Agents feed the device rows and the counts, support gives the runtimes, and credentials
        // tell whether one is signed in. The three signals need the same signature to stand in one
        // list.
        for (auto signal :
            { &PlatformModel::agentsChanged, &PlatformModel::supportChanged, &PlatformModel::credentialsChanged })
            connect(platform, signal, this, &ThisMacPage::redraw);
    }
    if (m_props.account)
        connect(m_props.account, &LarkwellAccount::userChanged, this, &ThisMacPage::redraw);
    // The signals announce later changes only, so the first drawing is asked for here, once the
    // stack that takes the bodies exists.
    redraw();
}

ThisMacPage::~ThisMacPage()
{
    // A page deleted while shown gets no hide event of its own: its watch ends here.
    if (m_watching && m_props.model)
        m_props.model->unwatch();
}

// Tells the phases that offer "disconnect" in the menu and show the introduction, the ready boxes,
// the banner and the folder and command sections. Trouble such as a failed image, low disk or
// being offline still counts as attached. A phase not listed, including one added later, counts as
// not attached.
bool ThisMacPage::attached(ThisMacStatus::Phase phase)
{
    using Phase = ThisMacStatus::Phase;
    switch (phase) {
    case Phase::refused:
    case Phase::preparing:
    case Phase::imageFailed:
    case Phase::diskLow:
    case Phase::offline:
    case Phase::ready:
        return true;
    default:
        return false;
    }
}

DeleteWords ThisMacPage::removalWords(const PlatformDevice &device)
{
    return DeleteWords::asking(device.name, Devices::noun(Devices::kind(device.os)),
        ThisMac::removeDeviceMessage.toString(), {}, false, u"Delete"_s);
}

// Being online wins over the time: a device online now with a last-seen time an hour old reads
// "Online". "Never connected" needs both offline and no time.
QString ThisMacPage::seen(bool online, const std::optional<QDateTime> &lastSeen, const QDateTime &now)
{
    if (online)
        return u"Online"_s;
    if (!lastSeen)
        return u"Never connected"_s;
    return u"Last seen "_s + RelativeTime::phrase(*lastSeen, now);
}

// "Check again" is offered in each phase. choose() tells the two entries apart by title, so an
// entry added here needs its own case there, or it will act as "Check again".
QList<RowAction> ThisMacPage::headerMenu(ThisMacStatus::Phase phase)
{
    QList<RowAction> items;
    if (attached(phase))
        items.append(RowAction::customTitled(ThisMac::disconnectItem.toString()));
    items.append(RowAction::customTitled(u"Check again"_s));
    return items;
}

QDateTime ThisMacPage::now() const
{
    return m_clock->now();
}

// No value stands both for a page without an account and for an account with no user.
std::optional<QString> ThisMacPage::email() const
{
    if (!m_props.account || !m_props.account->user())
        return std::nullopt;
    return m_props.account->user()->email;
}

// While the model knows no device for this computer, there is nothing to leave out and the whole
// list is returned. Otherwise the devices keep their order, less the one with this computer's id.
QList<PlatformDevice> ThisMacPage::otherMacs() const
{
    const ThisMacModel &model = *m_props.model;
    if (!model.device())
        return model.devices();
    QList<PlatformDevice> others;
    for (const PlatformDevice &device : model.devices()) {
        if (device.id != model.device()->id)
            others.append(device);
    }
    return others;
}

// Turns the devices into what the table shows, one look for each row. Whatever is read here must
// also be part of tableInputs(), or a change of it would not reach the table.
QList<ThisMacDeviceRow::Look> ThisMacPage::looks(bool invitation) const
{
    const ThisMacModel &model = *m_props.model;
    const QList<PlatformAgent> agents = m_props.platform ? m_props.platform->agents() : QList<PlatformAgent>();
    const std::optional<QString> here = model.device() ? std::optional(model.device()->id) : std::nullopt;
    // The invitation leaves this computer out and passes no local facts; the main body passes the
    // whole list with this computer's id, name, system and chip.
    const QList<Devices::Row> rows = invitation
        ? Devices::rows(otherMacs(), std::nullopt, std::nullopt, agents)
        : Devices::rows(model.devices(), here, Devices::Local { model.macName(), model.macOS(), model.chip() }, agents);
    const QDateTime at = now();
    const bool working = model.working().has_value();
    QList<ThisMacDeviceRow::Look> looks;
    looks.reserve(rows.size());
    for (const Devices::Row &row : rows) {
        ThisMacDeviceRow::Look look { .row = row };
        if (row.isThis) {
            // Without a badge the look keeps its default state and tone, and gets no status
            // identifier.
            if (!model.status().badge.isEmpty()) {
                look.state = model.status().badge;
                look.tone = thisMacBadgeTone(model.status().badgeTone);
                look.stateIdentifier = u"this-mac-status"_s;
            }
            look.menu = headerMenu(model.status().phase);
            look.menuLabel = u"More for "_s + row.name;
            look.menuIdentifier = u"this-mac-disconnect"_s;
            // Held back while the model is working, so that disconnecting or checking again is not
            // started from this menu in the middle of another operation.
            look.menuEnabled = !working;
        } else {
            // Other devices have no phase to show, just whether they are online, judged at the one
            // moment taken before the loop so that all rows agree.
            look.state = seen(row.online, row.lastSeen, at);
            look.tone = row.online ? LibraryState::Tone::ok : LibraryState::Tone::none;
            look.menu = { RowAction(RowAction::removeItem) };
            look.menuLabel = u"Actions for "_s + row.name;
            look.menuHelp = u"Remove "_s + row.name
                + u" from your account. Agents still placed there keep it from being removed."_s;
            look.menuIdentifier = u"this-mac-device-menu-"_s + row.id;
        }
        looks.append(std::move(look));
    }
    return looks;
}

// A snapshot of all that looks() depends on, compared by drawTable() to skip needless work. Time
// enters in whole minutes: 125 and 179 seconds both give 2, 180 gives 3, so a "Last seen" phrase
// can be renewed when a redraw falls in a new minute, and redraws within the same minute leave the
// table alone.
ThisMacPage::TableInputs ThisMacPage::tableInputs(bool invitation) const
{
    const ThisMacModel &model = *m_props.model;
    return TableInputs { .invitation = invitation,
        .devices = model.devices(),
        .device = model.device() ? std::optional(model.device()->id) : std::nullopt,
        .macName = model.macName(),
        .macOS = model.macOS(),
        .chip = model.chip(),
        .agents = m_props.platform ? m_props.platform->agents() : QList<PlatformAgent>(),
        .badge = model.status().badge,
        .tone = model.status().badgeTone,
        .phase = model.status().phase,
        .working = model.working().has_value(),
        .minute = now().toSecsSinceEpoch() / 60 };
}

// Fills a table unless its inputs are those drawn last. Both bodies' tables share the one
// remembered snapshot; that works because the invitation flag is part of it, so going from one
// table to the other counts as a change.
void ThisMacPage::drawTable(ThisMacDevicesTable &table, bool invitation)
{
    TableInputs inputs = tableInputs(invitation);
    if (m_drawnTable == inputs)
        return;
    m_drawnTable = std::move(inputs);
    table.setLooks(looks(invitation));
}

// isVisibleTo() asks whether the table would show if the page did, so the answer is the same while
// the page itself is hidden. The other devices' table is null here until the invitation is built,
// and while there are no other devices.
ThisMacDevicesTable *ThisMacPage::devicesTable() const
{
    if (m_body == Body::main)
        return m_devices;
    return m_others && m_others->isVisibleTo(this) ? m_others : nullptr;
}

// The main body stays built after a switch to the invitation, so that the label exists says
// nothing; it must belong to the body chosen now and not be hidden in it. The getters for the
// other parts of the main body follow the same rule.
LibraryMeta *ThisMacPage::checkedLabel() const
{
    return m_body == Body::main && m_checked && m_checked->isVisibleTo(this) ? m_checked : nullptr;
}

ThisMacStatePanel *ThisMacPage::statePanel() const
{
    return m_body == Body::main && m_panel && m_panel->isVisibleTo(this) ? m_panel : nullptr;
}

ThisMacReadyBoxes *ThisMacPage::readyBoxes() const
{
    return m_body == Body::main && m_ready && m_ready->isVisibleTo(this) ? m_ready : nullptr;
}

ThisMacFoldersSection *ThisMacPage::foldersSection() const
{
    // Visibility is asked of the container, which drawMain() shows and hides; the folders section
    // is not hidden on its own by this page.
    return m_body == Body::main && m_sections && m_sections->isVisibleTo(this) ? m_folders : nullptr;
}

ThisMacCommandsSection *ThisMacPage::commandsSection() const
{
    // isVisibleTo() takes in the parents up to the page, so this gives null both when the
    // container is hidden and when the section hides itself.
    return m_body == Body::main && m_commands && m_commands->isVisibleTo(this) ? m_commands : nullptr;
}

KitBanner *ThisMacPage::awayBanner() const
{
    return m_body == Body::main && m_away && m_away->isVisibleTo(this) ? m_away : nullptr;
}

ThisMacDisconnectDialog *ThisMacPage::disconnectDialog() const
{
    // Null from the moment the dialog is dropped, although the widget itself lives until the event
    // loop deletes it.
    return m_disconnect.data();
}

KitDeleteDialog *ThisMacPage::removalDialog() const
{
    return m_removal.data();
}

FolderConfirmView *ThisMacPage::folderConfirmView() const
{
    // The sheet is a plain widget holding a scrim and a frame, so the view is looked up among its
    // descendants.
    return m_folderSheet ? m_folderSheet->findChild<FolderConfirmView *>() : nullptr;
}

QMessageBox *ThisMacPage::folderAlert() const
{
    return m_folderAlert.data();
}

QMessageBox *ThisMacPage::replaceAlert() const
{
    return m_replaceAlert.data();
}

// A grant opens the sheet and no grant takes it down. Setting the member shows nothing by itself;
// the call to drawOverlays() acts on it.
void ThisMacPage::confirmFolder(std::optional<FolderGrant> grant)
{
    m_confirmingFolder = std::move(grant);
    drawOverlays();
}

// Carries out a device row's menu entry, where the row is named by its device id. Custom entries
// belong to this computer's row and ignore the id; the fixed remove entry concerns the device with
// that id, and other actions do nothing.
void ThisMacPage::choose(const QString &row, const RowAction &action)
{
    ThisMacModel &model = *m_props.model;
    if (action.value() == RowAction::custom) {
        if (action.title() == ThisMac::disconnectItem) {
            // Cleared before the dialog is asked for: the dialog reads this member through its
            // binding, and a choice left from an earlier opening must not carry over to the new
            // one.
            m_removeFiles = false;
            model.setConfirmingDisconnect(true);
        } else {
            // Any custom entry but the disconnect one ends here, which is "Check again" in the
            // menu that headerMenu() makes.
            thisMacStart(model.refresh());
        }
        return;
    }
    if (action.value() != RowAction::removeItem)
        return;
    // The device may have left the account since the menu opened: then nothing opens.
    for (const PlatformDevice &device : model.devices()) {
        if (device.id == row) {
            // Kept as a copy, so the dialog's name and id hold even if the model replaces its
            // device list while the question is open.
            m_removingMac = device;
            break;
        }
    }
    drawOverlays();
}

// The one way from a change to the screen. It may run often, as at each change of the model, so
// the steps below compare with what is shown before rebuilding costly parts.
void ThisMacPage::redraw()
{
    ++m_redraws;
    const Body body = m_props.model->status().phase == ThisMacStatus::Phase::notSetUp ? Body::invitation : Body::main;
    // On the first run no body has been chosen, whatever value m_body holds, so the flag forces
    // the choice. Later runs enter here when the phase moves into or out of notSetUp.
    if (!m_bodyChosen || body != m_body) {
        m_body = body;
        m_bodyChosen = true;
        // Each body is built once, when first needed, and kept through later switches, so its
        // widgets and their state are there again on return.
        if (body == Body::invitation && !m_invitation)
            buildInvitation();
        if (body == Body::main && !m_scroll)
            buildMain();
        m_stack->setCurrentWidget(body == Body::invitation ? m_invitation : static_cast<QWidget *>(m_scroll));
    }
    if (body == Body::invitation)
        drawInvitation();
    else
        drawMain();
    // Last, so that dialogs are raised above a body that was built or switched to just now.
    drawOverlays();
}

// Builds the parts that stay: a stretch, the failure sentence, the other devices' table and a
// closing stretch. The two stretches keep the group in the middle of the height. The panel is
// missing here because drawInvitation() makes it from the current words.
void ThisMacPage::buildInvitation()
{
    m_invitation = new QWidget;
    m_inviteColumn = new QVBoxLayout(m_invitation);
    m_inviteColumn->setContentsMargins(
        kThisMacInvitationInset, kThisMacInvitationInset, kThisMacInvitationInset, kThisMacInvitationInset);
    m_inviteColumn->setSpacing(kThisMacInvitationSpacing);
    m_inviteColumn->addStretch(1);
    m_inviteFailure = KitText::label(QString(), WorkspaceFont::font(12.5), &WorkspaceTheme::bad, m_invitation);
    m_inviteFailure->setWordWrap(true);
    m_inviteFailure->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Across the column, so the sentence wraps over as many lines as it needs.
    m_inviteColumn->addWidget(m_inviteFailure);
    m_others = new ThisMacDevicesTable(
        Devices::othersTitle.toString(), [this](const QString &id, const RowAction &action) { choose(id, action); },
        m_invitation);
    m_others->setMaximumWidth(kThisMacOthersWidth);
    m_inviteColumn->addWidget(m_others, 0, Qt::AlignHCenter);
    m_inviteColumn->addStretch(1);
    m_stack->addWidget(m_invitation);
}

void ThisMacPage::drawInvitation()
{
    ThisMacModel &model = *m_props.model;
    const EmptyWords words = EmptyWords::thisMac(model.status());
    // The panel is made anew when its words differ and is otherwise left in place, so a redraw
    // with the same status does not disturb its button.
    if (!m_empty || m_empty->props().words != words) {
        auto *panel
            = new KitEmptyPanel({ .glyph = KitGlyph::mac,
                                    .words = words,
                                    .primaryRole = KitRole::primary,
                                    .primary = [this] { m_props.model->perform(ThisMacStatus::Action::setUp); } },
                m_invitation);
        if (m_empty) {
            // replaceWidget() hands back the old layout item, which the caller owns. Deleting that
            // item does not delete the panel it held, so the panel goes separately.
            delete m_inviteColumn->replaceWidget(m_empty, panel);
            delete m_empty;
        } else {
            // Place 0 is the leading stretch, so place 1 puts the panel above the failure sentence
            // and the table.
            m_inviteColumn->insertWidget(1, panel, 0, Qt::AlignHCenter);
        }
        m_empty = panel;
    }
    m_inviteFailure->setText(model.failure().value_or(QString()));
    m_inviteFailure->setVisible(model.failure().has_value());
    const std::optional<PlatformDevice> &here = model.device();
    // The same test as otherMacs(), without building the list: with no device known for this
    // computer, one device in the account is enough to show the table.
    const bool others = std::any_of(model.devices().begin(), model.devices().end(),
        [&here](const PlatformDevice &device) { return !here || device.id != here->id; });
    m_others->setVisible(others);
    if (others)
        drawTable(*m_others, true);
}

// Builds the main body once, from top to bottom: devices, title with introduction, status panel,
// ready boxes, banner, then folders and commands. Nothing is filled in here beyond fixed words;
// drawMain() decides what shows and with which values.
void ThisMacPage::buildMain()
{
    m_scroll = new QScrollArea;
    // The content takes the viewport's width, so long text wraps; with the horizontal bar off
    // there would be no way to reach anything wider.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kThisMacMainMargins);
    column->setSpacing(kThisMacSectionSpacing);

    m_devices = new ThisMacDevicesTable(
        std::nullopt, [this](const QString &id, const RowAction &action) { choose(id, action); }, content);
    column->addWidget(m_devices);

    m_headRow = new QWidget(content);
    auto *head = new QVBoxLayout(m_headRow);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(12);
    QLabel *title = KitText::label(Devices::thisTitle.toString(),
        WorkspaceFont::tracked(WorkspaceFont::font(17, QFont::DemiBold), -0.51), &WorkspaceTheme::ink, m_headRow);
    // Title and checked time have different type sizes, so they are lined up by baseline. The time
    // takes the rest of the line and is shortened at its end.
    titleRow->addWidget(title, 0, Qt::AlignBaseline);
    m_checked = new LibraryMeta(QString(), Qt::ElideRight, m_headRow);
    titleRow->addWidget(m_checked, 1, Qt::AlignBaseline);
    head->addLayout(titleRow);
    m_intro = KitText::label(
        ThisMacReady::introduction.toString(), WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, m_headRow);
    m_intro->setWordWrap(true);
    head->addWidget(m_intro);
    column->addWidget(m_headRow);

    m_panel = new ThisMacStatePanel({}, content);
    // Up to its widest, then left-aligned: a widget item bounded by its maximum keeps to the left.
    column->addWidget(m_panel);
    m_ready = new ThisMacReadyBoxes({}, content);
    column->addWidget(m_ready);
    m_away = new KitBanner({ .tone = KitTone::info,
                               .lead = ThisMac::awayLead.toString(),
                               .text = ThisMac::awayText.toString(),
                               .size = 12.5 },
        content);
    column->addWidget(m_away);
    // The folders and host commands, in the attached phases only; the commands section keeps
    // itself hidden while no agent has asked to run commands here.
    m_sections = new QWidget(content);
    auto *sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(kThisMacSectionSpacing);
    // Both sections are children of one container, so a single setVisible() governs them, while
    // the commands section can still hide itself inside it.
    m_folders = new ThisMacFoldersSection({ .model = m_props.model,
                                              .platform = m_props.platform,
                                              .shell = m_props.shell,
                                              .confirm = [this](FolderGrant grant) { confirmFolder(std::move(grant)); } },
        m_sections);
    sections->addWidget(m_folders);
    m_commands = new ThisMacCommandsSection({ .model = m_props.model, .platform = m_props.platform }, m_sections);
    sections->addWidget(m_commands);
    column->addWidget(m_sections);
    // Takes up the spare height in a tall window, so the sections stay together at the top.
    column->addStretch(1);

    // The content is handed over after its layout is set, since the scroll area sizes it by that
    // layout. The scroll area owns it from here on.
    m_scroll->setWidget(content);
    KitScroll::showThrough(*m_scroll);
    m_stack->addWidget(m_scroll);
}

// Fills the main body from the model's present status. Parts that do not apply are hidden, not
// deleted, and hidden parts keep their last values until they are shown and filled again.
void ThisMacPage::drawMain()
{
    ThisMacModel &model = *m_props.model;
    const ThisMacStatus &status = model.status();
    const bool attachedNow = attached(status.phase);
    drawTable(*m_devices, false);
    drawHead();

    m_panel->setVisible(status.showsPanel);
    // A popover whose button has gone is closed: it does not open again by itself when the
    // button comes back.
    if (!status.showsPanel || !status.actions.contains(ThisMacStatus::Action::whatHappened))
        m_explaining = false;
    // The same for the agent chooser. Both flags are settled before the panel gets its properties,
    // so the bindings handed over below already read the right value.
    if (!status.showsPanel || !status.actions.contains(ThisMacStatus::Action::moveToCloud))
        m_choosingAgent = false;
    if (status.showsPanel) {
        const std::optional<QString> here = model.device() ? std::optional(model.device()->id) : std::nullopt;
        // The callbacks hold the page weakly and test it on each call, so one that outlives the
        // page does nothing.
        const QPointer<ThisMacPage> self(this);
        // The two open states live in the page and not in the panel: the panel reads and writes
        // them through these pairs, so they last through each new set of properties.
        m_panel->setProps({ .status = status,
            .failure = model.failure(),
            .working = model.working(),
            .account = email(),
            .agentsHere
            = ThisMac::agentsHere(m_props.platform ? m_props.platform->agents() : QList<PlatformAgent>(), here),
            .explaining = { [self] { return self && self->m_explaining; },
                [self](const bool &on) {
                    if (self)
                        self->m_explaining = on;
                } },
            .choosingAgent = { [self] { return self && self->m_choosingAgent; },
                [self](const bool &on) {
                    if (self)
                        self->m_choosingAgent = on;
                } },
            .perform =
                [self](ThisMacStatus::Action action) {
                    if (self)
                        self->m_props.model->perform(action);
                },
            .move =
                [self](const QString &agent) {
                    // Moving agents needs the platform model as well; without one the choice does
                    // nothing.
                    if (self && self->m_props.platform)
                        thisMacStart(self->m_props.model->moveToCloud({ agent }, *self->m_props.platform));
                } });
    }

    // These three share the one condition, so they come and go together as the phase changes.
    m_ready->setVisible(attachedNow);
    m_away->setVisible(attachedNow);
    m_sections->setVisible(attachedNow);
    if (attachedNow) {
        // Without a platform model the boxes are drawn with no runtimes and as not signed in.
        const QList<PlatformRuntime> runtimes
            = m_props.platform ? ThisMacReady::catalog(m_props.platform->support()) : QList<PlatformRuntime>();
        const bool signedIn = m_props.platform && ThisMacReady::signedIn(m_props.platform->credentials());
        ThisMacReady ready = ThisMacReady::of(
            model.agentd(), status, model.macOS(), model.chip(), model.checkedAt(), runtimes, signedIn, now());
        // The box counts the agents the Devices row above it counts, by the same groups.
        if (m_props.platform) {
            const std::optional<QString> here = model.device() ? std::optional(model.device()->id) : std::nullopt;
            ready.countAgents(
                ThisMac::agentsHere(m_props.platform->agents(), here), AgentGroups::online(model.devices()));
        }
        // Handed over on each redraw while attached, because the result depends on the present
        // time as well as on the model.
        m_ready->setReady(std::move(ready));
    }
}

void ThisMacPage::drawHead()
{
    const ThisMacModel &model = *m_props.model;
    const bool attachedNow = attached(model.status().phase);
    // The time of the last check is shown in the attached phases alone. With no value the label is
    // hidden and its old text stays in it unseen; the title beside it remains in each phase.
    const std::optional<QString> checked
        = attachedNow ? ThisMacReady::checked(model.checkedAt(), now()) : std::optional<QString>();
    if (checked)
        m_checked->setText(*checked);
    m_checked->setVisible(checked.has_value());
    m_intro->setVisible(attachedNow);
}

// Brings five overlays in line with the state behind each: the disconnect dialog, the removal
// dialog, the folder sheet and two alerts. State without an overlay opens one, an overlay without
// its state is closed, and where both or neither exist nothing is opened or closed. Callbacks
// therefore change the state and leave the closing to a run of this method, which can be repeated
// at no harm.
void ThisMacPage::drawOverlays()
{
    ThisMacModel &model = *m_props.model;
    const QPointer<ThisMacPage> self(this);

    // The disconnect dialog follows the model's flag, so it shows again on a page shown anew.
    const std::optional<QString> here = model.device() ? std::optional(model.device()->id) : std::nullopt;
    const QList<PlatformAgent> agents = m_props.platform ? m_props.platform->agents() : QList<PlatformAgent>();
    if (!model.confirmingDisconnect() && m_disconnect) {
        dropOverlay(m_disconnect);
    } else if (model.confirmingDisconnect()) {
        // The offer is worked out from the agents as they are now, so agents that move away while
        // the dialog is open change what it says.
        ThisMacDisconnectDialog::Props props { .offer = ThisMac::disconnect(model.macName(), agents, here),
            .agents = agents,
            .removeFiles = { [self] { return self && self->m_removeFiles; },
                [self](const bool &on) {
                    if (self)
                        self->m_removeFiles = on;
                } },
            .scrim = true,
            .close =
                [self] {
                    // The dialog is not closed here: clearing the model's flag is what lets the
                    // next run drop it.
                    if (self)
                        self->m_props.model->setConfirmingDisconnect(false);
                },
            .moveToCloud =
                [self](const QList<QString> &ids) {
                    if (self && self->m_props.platform)
                        thisMacStart(self->m_props.model->moveToCloud(QStringList(ids), *self->m_props.platform));
                },
            .disconnect =
                [self](bool removeFiles) {
                    // The page does not clear the flag itself at this point; the dialog stays
                    // until the model reports that it is no longer confirming.
                    if (self)
                        thisMacStart(self->m_props.model->disconnect(removeFiles));
                } };
        if (m_disconnect) {
            // Only the offer and the agents can differ between runs, since the callbacks do the
            // same each time. Comparing them spares an open dialog from being reset at each change
            // of the model.
            if (m_disconnect->props().offer != props.offer || m_disconnect->props().agents != props.agents)
                m_disconnect->setProps(std::move(props));
        } else {
            m_disconnect = new ThisMacDisconnectDialog(std::move(props), this);
            KitIdentity::setIdentifier(*m_disconnect, u"this-mac-disconnect-dialog"_s);
            m_disconnect->show();
        }
    }

    // This question hangs on the page's own copy of the device, not on a flag of the model. Once
    // open, the dialog keeps the words it was made with.
    if (!m_removingMac && m_removal) {
        dropOverlay(m_removal);
    } else if (m_removingMac && !m_removal) {
        const PlatformDevice device = *m_removingMac;
        m_removal = new KitDeleteDialog({ .words = removalWords(device),
                                            .scrim = true,
                                            .glyph = KitGlyph::trash,
                                            .cancel =
                                                [self] {
                                                    if (!self)
                                                        return;
                                                    self->m_removingMac.reset();
                                                    self->drawOverlays();
                                                },
                                            .confirm =
                                                [self, id = device.id] {
                                                    if (!self)
                                                        return;
                                                    // The dialog is gone before the removal runs.
                                                    self->m_removingMac.reset();
                                                    self->drawOverlays();
                                                    thisMacStart(self->m_props.model->removeDevice(id));
                                                } },
            this);
        m_removal->show();
    }

    if (!m_confirmingFolder && m_folderSheet) {
        dropOverlay(m_folderSheet);
    } else if (m_confirmingFolder && !m_folderSheet) {
        // Copied, since the callbacks below need the grant's id after confirmFolder() has emptied
        // the member.
        const FolderGrant grant = *m_confirmingFolder;
        auto *sheet = new QWidget(this);
        // Made before the frame, so it lies beneath it: later siblings are stacked on top. Both
        // belong to the sheet and go when it is dropped.
        auto *scrim = new KitScrim(sheet);
        scrim->setObjectName(u"this-mac-folder-scrim"_s);
        // A click outside the sheet dismisses it, which clears the folder too.
        connect(scrim, &KitScrim::clicked, this, [self] {
            if (self)
                self->confirmFolder(std::nullopt);
        });
        // A grant without a path is shown by its name instead.
        auto *view = new FolderConfirmView({ .path = grant.path.value_or(grant.name),
            .use =
                [self, id = grant.id] {
                    if (!self)
                        return;
                    // Two methods of one name: the page's, given no grant, closes the sheet; the
                    // model's then confirms the grant by its id.
                    self->confirmFolder(std::nullopt);
                    thisMacStart(self->m_props.model->confirmFolder(id));
                },
            .cancel =
                [self] {
                    if (self)
                        self->confirmFolder(std::nullopt);
                } });
        new SheetFrame({ .width = FolderConfirmView::viewWidth }, {}, view, {}, sheet);
        m_folderSheet = sheet;
        sheet->show();
        // After the sheet is shown, so that keys go to the confirmation and not to what had the
        // focus beneath it.
        view->setFocus();
    }

    if (!model.folderFailure() && m_folderAlert) {
        QMessageBox *closing = m_folderAlert;
        m_folderAlert = nullptr;
        // The handler is cut off first: the model has already dropped the failure, so nothing the
        // box emits while it closes should write to the model again.
        closing->disconnect(this);
        closing->hide();
        closing->deleteLater();
    } else if (model.folderFailure() && !m_folderAlert) {
        QMessageBox *box = ThisMacAlerts::folderFailure(model.folderFailure()->sentence, this);
        m_folderAlert = box;
        // However the alert closes, the failure has been shown.
        connect(box, &QMessageBox::finished, this, [self] {
            if (self)
                self->m_props.model->setFolderFailure(std::nullopt);
        });
        // open() shows the box modal to its window and returns at once, so the page goes on
        // following the model; the answer arrives through finished.
        box->open();
    }

    if (!model.askingToReplace() && m_replaceAlert) {
        QMessageBox *closing = m_replaceAlert;
        m_replaceAlert = nullptr;
        // Cut off as above, so a question withdrawn by the model is not taken for an answer from
        // the person.
        closing->disconnect(this);
        closing->hide();
        closing->deleteLater();
    } else if (model.askingToReplace() && !m_replaceAlert) {
        QMessageBox *box = ThisMacAlerts::replace(this);
        m_replaceAlert = box;
        connect(box, &QMessageBox::finished, this, [self, box] {
            if (!self)
                return;
            // The answer is read before the flag is cleared, since clearing it lets drawOverlays()
            // take the box down. The button is known by its object name; closing the box with no
            // button clicked, or with another one, counts as no.
            const bool confirmed
                = box->clickedButton() && box->clickedButton()->objectName() == u"this-mac-replace-connect"_s;
            // The question is over before the replacement starts, so a redraw during the
            // replacement does not find it still pending.
            self->m_props.model->setAskingToReplace(false);
            if (confirmed)
                self->m_props.model->replaceOtherAccount();
        });
        box->open();
    }
    // An overlay made in this run has no geometry of its own yet, and no layout holds it, so it is
    // placed here.
    placeOverlays();
}

// Spreads the dialogs and the sheet over the whole page and raises them in turn, which leaves the
// folder sheet topmost. The two alerts are windows of their own and need no placing.
void ThisMacPage::placeOverlays()
{
    for (QWidget *layer : { static_cast<QWidget *>(m_disconnect.data()), static_cast<QWidget *>(m_removal.data()) }) {
        if (layer) {
            layer->setGeometry(rect());
            layer->raise();
        }
    }
    if (QWidget *sheet = m_folderSheet.data()) {
        sheet->setGeometry(rect());
        sheet->raise();
        if (auto *scrim = sheet->findChild<KitScrim *>())
            scrim->setGeometry(sheet->rect());
        if (auto *frame = sheet->findChild<SheetFrame *>()) {
            const QSize size = frame->sizeHint();
            // Centred across: a frame 480 wide on a page 1000 wide starts at 260. It begins the
            // band's height above the 40 mark and has that height added to its limit, so on a page
            // at least 40 high its bottom stays within the page. On a page 200 high, a frame
            // wanting 300 gets at most 160 plus the band. Below 40 the max() keeps the limit from
            // shrinking under the band.
            frame->setGeometry((width() - size.width()) / 2, kThisMacSheetTop - SheetFrame::band, size.width(),
                std::min(size.height(), std::max(height() - kThisMacSheetTop, 0) + SheetFrame::band));
        }
    }
}

void ThisMacPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window returns, and
    // leave the watch as it is. The flag keeps each watch() matched by one unwatch().
    if (m_watching || event->spontaneous())
        return;
    ThisMacModel &model = *m_props.model;
    QStringList names;
    if (m_props.platform) {
        for (const PlatformRuntime &runtime : ThisMacReady::catalog(m_props.platform->support()))
            names.append(runtime.name);
    }
    // Given before the watch begins, so the model has the runtimes' names from its start; without
    // a platform model the list is empty.
    model.setRuntimeNames(names);
    m_watching = true;
    model.watch();
}

void ThisMacPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The counterpart of showEvent(): a minimised window keeps its watch, and a page that is not
    // watching has nothing to end.
    if (!m_watching || event->spontaneous())
        return;
    m_watching = false;
    m_props.model->unwatch();
}

void ThisMacPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The overlays are in no layout, so they follow the page's size through this call.
    placeOverlays();
}

} // namespace quenby
