/*
 * Shows two permission badges, a banner on what the display lacks and a button to clear the latest
 * transcript, all filled from AppState by refresh(). That runs at the end of construction, on
 * three of the state's signals, when the page is shown and after a press of the refresh button.
 * Showing the page, pressing that button and returning to the application while the page is
 * visible also make the state read the system again. The banner's content comes from lacking(), a
 * static function that depends on its arguments alone.
 */
#include "Settings/PrivacySettingsView.h"

#include "Dictation/AppState.h"
#include "Dictation/DisplayAccess.h"
#include "Settings/DictationSettingsWords.h"
#include "Settings/SettingsCompact.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Shell/Kit/KitBadge.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

namespace PrivacyWords = DictationSettingsWords;

constexpr int privacyNoteSpaceAbove = 12;
constexpr int lackingSpaceAbove = 10;
constexpr int refreshSpaceAbove = 8;

KitBadge::Props permissionBadge(bool granted)
{
    return granted ? KitBadge::Props { PrivacyWords::allowed.toString(), KitBadge::Tone::ok }
                   : KitBadge::Props { PrivacyWords::notAllowed.toString(), KitBadge::Tone::warn };
}

// "A", "A and B", "A, B and C".
QString privacyNamed(const QStringList &parts)
{
    // No parts give an empty string and one part gives itself. The return also keeps last() below
    // from being called on an empty list.
    if (parts.size() < 2)
        return parts.join(QString());
    // For three parts, mid(0, 2) joins to "A, B" and " and C" follows; for two, the first part
    // stands alone before " and ", so no comma appears.
    return parts.mid(0, parts.size() - 1).join(u", "_s) + u" and "_s + parts.last();
}

} // namespace

// Names every missing part in the lead and lists in the text what still works. With only XTEST
// missing, the text is keyCombinationsWork and then copiedToPaste; with only the accessibility bus
// missing, it is pastedUnconfirmed alone. A list with none of the three known names leaves the
// text empty.
std::optional<KitBanner::Props> PrivacySettingsView::lacking(bool granted, const QStringList &lacking)
{
    if (granted)
        return std::nullopt;
    // An empty list without the grant means the parts are not known yet. Naming both makes `posts`
    // and `reads` false, so the text is the same as for a display lacking both.
    const QStringList missing = lacking.isEmpty()
        ? QStringList { DisplayAccess::xtest.toString(), DisplayAccess::xinput2.toString() }
        : lacking;
    const bool posts = !missing.contains(DisplayAccess::xtest);
    const bool reads = !missing.contains(DisplayAccess::xinput2);
    const bool readsBack = !missing.contains(DisplayAccess::accessibilityBus);
    QStringList works;
    if (!posts || !reads)
        works.append(PrivacyWords::keyCombinationsWork.toString());
    // One or the other: when XTEST is missing, a missing accessibility bus is still named in the
    // lead but adds no sentence here.
    if (!posts)
        works.append(PrivacyWords::copiedToPaste.toString());
    else if (!readsBack)
        works.append(PrivacyWords::pastedUnconfirmed.toString());
    return KitBanner::Props {
        .tone = KitTone::info,
        .lead = QString(PrivacyWords::displayLacks + privacyNamed(missing)),
        .text = works.join(u' '),
    };
}

PrivacySettingsView::PrivacySettingsView(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(u"privacy-settings"_s);
    build();
    connect(&m_state, &AppState::microphoneAllowedChanged, this, &PrivacySettingsView::refresh);
    connect(&m_state, &AppState::accessibilityGrantedChanged, this, &PrivacySettingsView::refresh);
    connect(&m_state, &AppState::lastTextChanged, this, &PrivacySettingsView::refresh);
    // `this` as the context ends the connection with the page, so the lambda cannot run on a
    // deleted one. A hidden page skips the read, as showEvent() does it when the page appears.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
        if (now == Qt::ApplicationActive && isVisible())
            m_state.refreshSystemStatus();
    });
    // The badges were made with empty props, so this gives them their first words.
    refresh();
}

PrivacySettingsView::~PrivacySettingsView() = default;

void PrivacySettingsView::build()
{
    // The desktop's permissions: reported only, as there is no grant to ask Linux for.
    m_microphone = new KitBadge({});
    m_microphone->setObjectName(u"privacy-microphone"_s);
    auto *microphoneRow = new SettingsRow(
        { PrivacyWords::microphone.toString(), PrivacyWords::microphoneDetail.toString(), false }, m_microphone);
    // The object name is built from the visible word, so changing that word changes the name the
    // row is found by.
    microphoneRow->setObjectName(u"setting-"_s + PrivacyWords::microphone);
    m_accessibility = new KitBadge({});
    m_accessibility->setObjectName(u"privacy-accessibility"_s);
    auto *accessibilityRow = new SettingsRow(
        { PrivacyWords::accessibility.toString(), PrivacyWords::accessibilityDetail.toString(), false },
        m_accessibility);
    accessibilityRow->setObjectName(u"setting-"_s + PrivacyWords::accessibility);
    auto *system = new SettingsSection(
        { PrivacyWords::systemSection.toString() }, { microphoneRow, new SettingsDivider, accessibilityRow });
    system->setObjectName(u"settings-section-permissions"_s);

    // The action does not touch the button; lastTextChanged leads to refresh(), which disables it
    // once the text is empty.
    m_clear = new KitButton({ .title = PrivacyWords::clear.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = [this] { m_state.clearLast(); } });
    m_clear->setObjectName(u"privacy-clear-transcript"_s);
    auto *transcriptRow = new SettingsRow(
        { PrivacyWords::latestTranscript.toString(), PrivacyWords::latestTranscriptDetail.toString(), true }, m_clear);
    transcriptRow->setObjectName(u"setting-"_s + PrivacyWords::latestTranscript);
    auto *data = new SettingsSection({ PrivacyWords::dictationData.toString() }, { transcriptRow });
    data->setObjectName(u"settings-section-dictation-data"_s);

    // Its space above goes with it, so a page without it is laid out as before.
    m_lackingHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_lackingHolder);
    holder->setContentsMargins(0, lackingSpaceAbove, 0, 0);
    m_lacking = new KitBanner({}, m_lackingHolder);
    m_lacking->setObjectName(u"privacy-accessibility-lacking"_s);
    holder->addWidget(m_lacking);
    m_lackingHolder->hide();

    auto *note = new SettingsNote({ PrivacyWords::privacyNote.toString() });
    note->setObjectName(u"privacy-note"_s);

    m_refresh = new KitButton({ .title = PrivacyWords::refreshPermissions.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action =
            [this] {
                m_state.refreshSystemStatus();
                // What the display lacks may change while the grant stays as it was.
                refresh();
            } });
    m_refresh->setObjectName(u"privacy-refresh"_s);
    auto *refreshRow = new QHBoxLayout;
    refreshRow->setContentsMargins(0, 0, 0, 0);
    KitOutsetItem::add(*refreshRow, m_refresh, 0, Qt::AlignLeft);
    refreshRow->addStretch();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    // The layout adds no gaps of its own; those around the note are put in one by one below.
    page->setSpacing(0);
    page->addWidget(system);
    page->addWidget(m_lackingHolder);
    page->addWidget(data);
    page->addSpacing(privacyNoteSpaceAbove);
    page->addWidget(note);
    page->addSpacing(refreshSpaceAbove);
    page->addLayout(refreshRow);
}

void PrivacySettingsView::setCompact(bool compact)
{
    m_compact = compact;
    SettingsCompact::apply(*this, compact);
}

void PrivacySettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a window restored after being
    // minimized. Only shows made by the application itself, such as turning to this page, are
    // handled here.
    if (!event->spontaneous()) {
        // The read comes first because refresh() only copies what the state holds.
        m_state.refreshSystemStatus();
        refresh();
    }
}

void PrivacySettingsView::refresh()
{
    m_microphone->setProps(permissionBadge(m_state.microphoneAllowed()));
    m_accessibility->setProps(permissionBadge(m_state.accessibilityGranted()));
    std::optional<KitBanner::Props> banner = lacking(m_state.accessibilityGranted(), m_state.accessibilityLacking());
    // Without a banner the old props stay in the hidden widget.
    if (banner)
        m_lacking->setProps(std::move(*banner));
    // Moving the contents out does not empty the optional, so has_value() still tells whether
    // there was a banner.
    m_lackingHolder->setVisible(banner.has_value());
    m_clear->setEnabled(!m_state.lastText().isEmpty());
}

} // namespace quenby
