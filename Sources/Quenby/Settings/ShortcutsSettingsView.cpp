/*
 * Builds the settings page with two sections, one for the dictation shortcut and how it is
 * activated, one listing the window's own keys. The widgets are made once in the constructor;
 * afterwards the signals of the state owner and the preferences lead back to one function that
 * reads the present values and writes them into those widgets. Clicks change the owner or the
 * preferences, not the widgets, so the display follows from the signals. While a recording runs,
 * the page keeps a child recorder that takes the keys, and drops it when the recording ends. The
 * key list is laid out again when the page changes between its narrow and wide forms.
 */
#include "Settings/ShortcutsSettingsView.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Settings/DictationSettingsWords.h"
#include "Settings/LoneKeyBanner.h"
#include "Settings/SettingsCompact.h"
#include "Settings/SettingsControlWidth.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsKeys.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/ShortcutRecorder.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitClampedText.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitSegmented.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

namespace ShortcutsWords = DictationSettingsWords;

constexpr int recordSpacing = 8;
constexpr qreal activationWidth = 260;
constexpr int shortcutNoteSpaceBelow = 10;
constexpr int loneKeyBannerSpace = 4;
constexpr int keyGridSpaceAbove = 4;
constexpr int keyColumnSpacing = 30;
constexpr int keyRowSpacing = 12;
constexpr int keyRowPadding = 7;
constexpr int keyLabelRoom = 12;

QString nativeKeys(const QKeySequence &keys)
{
    return keys.toString(QKeySequence::NativeText);
}

// A row that answers to several sequences shows them in the order given, so Ctrl+[ and Ctrl+] read
// as "Ctrl+[ / Ctrl+]".
QString nativeKeys(std::initializer_list<QKeySequence> keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts.append(nativeKeys(key));
    return texts.join(u" / "_s);
}

} // namespace

ShortcutsSettingsView::ShortcutsSettingsView(AppState &state, Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_preferences(preferences)
{
    setObjectName(u"shortcuts-settings"_s);
    // The widgets have to exist before the connections, as each slot writes to them. The closing
    // refresh() fills in what build() leaves blank, such as the button's title, and makes the
    // recorder if a recording is already under way.
    build();
    connect(&m_state, &AppState::shortcutRecordingChanged, this, &ShortcutsSettingsView::refresh);
    connect(&m_state, &ChatDictation::availabilityChanged, this, &ShortcutsSettingsView::refresh);
    connect(&m_preferences, &Preferences::shortcutChanged, this, &ShortcutsSettingsView::refresh);
    connect(&m_state, &AppState::accessibilityGrantedChanged, this, &ShortcutsSettingsView::refresh);
    connect(&m_preferences, &Preferences::activationChanged, this, [this] { m_activation->refresh(); });
    refresh();
}

// A recorder still present is a child of this page and goes with it; its own destructor takes its
// event filter off the application.
ShortcutsSettingsView::~ShortcutsSettingsView() = default;

// This is text for display and binds nothing: a key changed where it is handled must be changed
// here too. Copy, paste and select all are asked for as standard keys, so they read as the
// platform binds them. The order here is the order of the cells in the grid.
QList<ShortcutsSettingsView::AppKey> ShortcutsSettingsView::appKeys()
{
    // The keys the window's menus and pages answer.
    return {
        { ShortcutsWords::search.toString(), nativeKeys(QKeySequence(Qt::CTRL | Qt::Key_K)) },
        { ShortcutsWords::settings.toString(), nativeKeys(QKeySequence(Qt::CTRL | Qt::Key_Comma)) },
        { ShortcutsWords::backForward.toString(),
            nativeKeys(
                { QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), QKeySequence(Qt::CTRL | Qt::Key_BracketRight) }) },
        { ShortcutsWords::closeWindow.toString(), nativeKeys(QKeySequence(Qt::CTRL | Qt::Key_W)) },
        { ShortcutsWords::minimize.toString(), nativeKeys(QKeySequence(Qt::CTRL | Qt::Key_M)) },
        { ShortcutsWords::fullScreen.toString(), nativeKeys(QKeySequence(Qt::Key_F11)) },
        { ShortcutsWords::copyPasteSelectAll.toString(),
            nativeKeys({ QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::Paste),
                QKeySequence(QKeySequence::SelectAll) }) },
    };
}

// Runs once, from the constructor: a second call would append the key entries to m_keyEntries
// again.
void ShortcutsSettingsView::build()
{
    // The shortcut and the button that records a new one.
    auto *recordControl = new QWidget;
    auto *recordLayout = new QHBoxLayout(recordControl);
    recordLayout->setContentsMargins(0, 0, 0, 0);
    recordLayout->setSpacing(recordSpacing);
    m_keys = new SettingsKeys({}, recordControl);
    m_keys->setObjectName(u"dictation-shortcut-keys"_s);
    recordLayout->addWidget(m_keys, 0, Qt::AlignVCenter);
    m_record = new KitButton(
        { .style = KitButton::Style::outline, .size = KitButton::Size::sm, .action = [this] { recordClicked(); } },
        recordControl);
    m_record->setObjectName(u"dictation-shortcut-recorder"_s);
    KitOutsetItem::add(*recordLayout, m_record, 0, Qt::AlignVCenter);
    recordLayout->addStretch();
    m_recordRow = new SettingsRow(
        { ShortcutsWords::recordShortcut.toString(), ShortcutsWords::idleDetail.toString(), true }, recordControl);
    m_recordRow->setObjectName(u"setting-"_s + ShortcutsWords::recordShortcut);

    // The control reads and writes the preference directly and the page keeps no copy of the mode.
    // A change made elsewhere reaches it through activationChanged.
    m_activation = new KitSegmented(
        { { { .value = int(ActivationMode::toggle), .title = ShortcutsWords::pressToToggle.toString() },
              { .value = int(ActivationMode::hold), .title = ShortcutsWords::holdToTalk.toString() } },
            { [this] { return QVariant(int(m_preferences.activation())); },
                [this](const QVariant &chosen) { m_preferences.setActivation(ActivationMode(chosen.toInt())); } } });
    m_activation->setObjectName(u"dictation-activation"_s);
    m_activation->setAccessibleName(ShortcutsWords::activationLabel.toString());
    auto *activationRow = new SettingsRow({ ShortcutsWords::activation.toString(), std::nullopt, true },
        settingsControlWidth(m_activation, activationWidth));
    activationRow->setObjectName(u"setting-"_s + ShortcutsWords::activation);

    auto *note = new SettingsNote({ ShortcutsWords::shortcutNote.toString() });
    note->setObjectName(u"dictation-shortcut-note"_s);
    auto *noteArea = new QWidget;
    auto *noteColumn = new QVBoxLayout(noteArea);
    noteColumn->setContentsMargins(0, 0, 0, shortcutNoteSpaceBelow);
    noteColumn->addWidget(note);

    // The warning over a key on its own that this display cannot read; shown by refresh().
    m_loneKeyArea = new QWidget;
    auto *loneKeyColumn = new QVBoxLayout(m_loneKeyArea);
    loneKeyColumn->setContentsMargins(0, loneKeyBannerSpace, 0, loneKeyBannerSpace);
    m_loneKey = new KitBanner({}, m_loneKeyArea);
    m_loneKey->setObjectName(u"dictation-shortcut-lone-key"_s);
    loneKeyColumn->addWidget(m_loneKey);

    auto *dictation = new SettingsSection({ ShortcutsWords::dictationSection.toString() },
        { m_recordRow, new SettingsDivider, activationRow, new SettingsDivider, m_loneKeyArea, noteArea });
    dictation->setObjectName(u"settings-section-dictation"_s);

    // The window's own keys, in one column or two.
    auto *keyArea = new QWidget;
    m_keyGrid = new QGridLayout(keyArea);
    m_keyGrid->setContentsMargins(0, keyGridSpaceAbove, 0, 0);
    m_keyGrid->setHorizontalSpacing(keyColumnSpacing);
    // Rows need no spacing of their own, since each entry brings its padding of 7 above and below
    // the text and its rule beneath.
    m_keyGrid->setVerticalSpacing(0);
    for (const AppKey &key : appKeys()) {
        auto *entry = new QWidget(keyArea);
        entry->setObjectName(u"app-key-"_s + key.label);
        auto *column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, keyRowPadding, 0, keyRowPadding);
        line->setSpacing(keyRowSpacing);
        // One line, cut with "…" where a narrow window leaves the keys too little room.
        auto *label = new KitClampedText(
            { .text = key.label, .font = WorkspaceFont::font(13), .color = WorkspaceTheme::Token::ink, .lines = 1 },
            entry);
        label->setAccessibleName(key.label);
        line->addWidget(label, 1, Qt::AlignVCenter);
        line->addStretch(0);
        // The layout already puts keyRowSpacing between label and keys, so this adds just the
        // difference to keyLabelRoom: 12 - 12 = 0 at present. Raising keyLabelRoom to 20 would add
        // 8.
        line->addSpacing(keyLabelRoom - keyRowSpacing);
        line->addWidget(new SettingsKeys({ key.keys }, entry), 0, Qt::AlignVCenter);
        column->addLayout(line);
        column->addWidget(new KitRule(entry));
        m_keyEntries.append(entry);
    }
    auto *app = new SettingsSection({ ShortcutsWords::appSection.toString() }, { keyArea });
    app->setObjectName(u"settings-section-app-keys"_s);
    // Entries are not in the grid until this call, so it has to follow the loop that makes them.
    placeKeys();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(dictation);
    page->addWidget(app);
}

void ShortcutsSettingsView::setCompact(bool compact)
{
    // Compared before m_compact is overwritten. The compact form is applied on every call, but the
    // grid is laid out again only on a real change, as build() has already placed the keys for the
    // first form.
    const bool changed = compact != m_compact;
    m_compact = compact;
    SettingsCompact::apply(*this, compact);
    if (changed)
        placeKeys();
}

KitBanner *ShortcutsSettingsView::loneKeyBanner() const
{
    // isHidden() tells whether refresh() hid the area itself. isVisible() would also be false
    // while the page or a parent is not on screen, and the banner would seem absent.
    return m_loneKeyArea->isHidden() ? nullptr : m_loneKey;
}

ShortcutRecorder *ShortcutsSettingsView::recorder() const
{
    return m_recorder;
}

int ShortcutsSettingsView::keyColumns() const
{
    return m_compact ? 1 : 2;
}

// Removing an entry from the grid neither deletes nor hides it, so the same widgets are placed
// again in list order, row by row.
void ShortcutsSettingsView::placeKeys()
{
    for (QWidget *entry : std::as_const(m_keyEntries))
        m_keyGrid->removeWidget(entry);
    const int columns = keyColumns();
    for (qsizetype index = 0; index < m_keyEntries.size(); ++index) {
        QWidget *entry = m_keyEntries[index];
        // With 7 entries in 2 columns, index 3 goes to row 1, column 1. Indexes 5 and 6 end their
        // columns (5 + 2 is not below 7) and lose their rules, while index 4 keeps its own. In one
        // column just index 6 loses it.
        m_keyGrid->addWidget(entry, int(index / columns), int(index % columns));
        // A column's last key ends on the box's edge or on empty room: no rule under it.
        if (auto *rule = entry->findChild<KitRule *>())
            rule->setVisible(index + columns < m_keyEntries.size());
    }
    // Both columns are set even when one is used: a stretch left on the second from the wide form
    // would keep half the width empty.
    for (int column = 0; column < 2; ++column)
        m_keyGrid->setColumnStretch(column, column < columns ? 1 : 0);
}

// Reads everything afresh instead of relying on which signal came, so it can run at any time and
// any number of times.
void ShortcutsSettingsView::refresh()
{
    const bool recording = m_state.shortcutRecording();
    const bool busy = m_state.busy();
    m_recordRow->setProps({ ShortcutsWords::recordShortcut.toString(),
        (recording ? ShortcutsWords::recordingDetail : ShortcutsWords::idleDetail).toString(), true });
    m_keys->setProps(
        { recording ? ShortcutsWords::listening.toString() : m_preferences.shortcut().display(), recording });
    // Starting from the button's present props keeps the style, size and action given in build();
    // only the title changes.
    KitButton::Props button = m_record->props();
    button.title = (recording ? ShortcutsWords::cancel : ShortcutsWords::change).toString();
    m_record->setProps(std::move(button));
    m_record->setAccessibleName(
        (recording ? ShortcutsWords::cancelRecordingLabel : ShortcutsWords::changeShortcutLabel).toString());
    m_record->setEnabled(!busy);
    m_activation->setEnabled(!busy);
    m_activation->refresh();

    // "Choose keys" records a combination in place of the key this display cannot read.
    std::optional<KitBanner::Props> loneKey = LoneKeyBanner::props(m_state, m_preferences.shortcut(), [this] {
        // Checked at the click, because a recording or other work may have begun since the banner
        // was filled.
        if (!m_state.shortcutRecording() && !m_state.busy())
            m_state.beginShortcutRecording();
    });
    // The area is hidden rather than the banner alone, so its 4-point margins go as well.
    m_loneKeyArea->setVisible(loneKey.has_value());
    if (loneKey)
        m_loneKey->setProps(std::move(*loneKey));

    // The recorder lives exactly as long as the recording; it may be the one that just
    // ended it, so it goes once its event is done.
    if (recording && !m_recorder) {
        // The recorder filters the application's events from its construction on. The null check
        // keeps a refresh in mid-recording from making a second one.
        m_recorder = new ShortcutRecorder(m_state, this);
    } else if (!recording && m_recorder) {
        // retire() stops the watching at once and leaves the deletion for later. Clearing the
        // pointer lets the next recording make a new recorder even if the old one is not yet
        // deleted.
        m_recorder->retire();
        m_recorder = nullptr;
    }
}

// The left click that cancels gets through because the recorder takes only extra mouse buttons.
// Space or Enter on the focused button would go to the recorder as a key instead; from the
// keyboard, Escape ends the recording.
void ShortcutsSettingsView::recordClicked()
{
    if (m_state.shortcutRecording())
        m_state.endShortcutRecording();
    else
        m_state.beginShortcutRecording();
}

} // namespace quenby
