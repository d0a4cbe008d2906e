/*
 * Builds one of two panels under a shared picture and instruction card, depending on the tour's
 * mode, and keeps it in step with the dictation state. The constructor creates the widgets for
 * that mode only, so a null m_status or m_check tells refresh() which half exists. Signals from
 * the state and its preferences, and clicks on the check box, all lead to refresh(), which reads
 * everything anew. The buttons change the state or call the sheet's finish routine; refresh()
 * alone sets the changing texts and creates or retires the key recorder.
 */
#include "Onboarding/FirstRunDictationPanel.h"

#include "AgentWorkspace.h"
#include "Dictation/AppState.h"
#include "Dictation/Preferences.h"
#include "Onboarding/TourDictation.h"
#include "Onboarding/TourMap.h"
#include "Onboarding/TourVisualView.h"
#include "Settings/SettingsRow.h"
#include "Settings/ShortcutRecorder.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/WorkspaceButton.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int firstRunDictationSpacing = 14;

// The sentence on a sidebar-coloured card with a one-point border.
class DictationInstructionCard final : public QWidget
{
public:
    explicit DictationInstructionCard(QLabel *text, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"first-run-dictation-gesture"_s);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 14, 16, 14);
        // Adding the label to this layout also makes the card its parent, whatever parent it was
        // created with.
        column->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitShape::roundedRect(rect(), 8), WorkspaceTheme::sidebar());
        KitShape::strokeInside(painter, rect(), 8, WorkspaceTheme::line());
    }
};

QString dictationStatusTitle(bool enabled)
{
    return enabled ? u"Dictation is on"_s : u"Dictation is off"_s;
}

} // namespace

FirstRunDictationPanel::FirstRunDictationPanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(firstRunDictationSpacing);
    column->addWidget(new TourVisualView({ TourMap::visual(OnboardingTour::Step::dictation) }, this));

    // Created empty; the refresh() that ends the constructor fills in the sentence.
    m_instruction = KitText::label({}, WorkspaceFont::font(12.5, QFont::Medium), WorkspaceTheme::text(), this);
    m_instruction->setWordWrap(true);
    column->addWidget(new DictationInstructionCard(m_instruction, this));

    if (m_props.mode == OnboardingTour::Mode::replay) {
        auto *settings = new WorkspaceButton(
            { .text = u"Dictation Settings"_s, .prominent = false, .action = [this] { openDictationSettings(); } },
            this);
        settings->setObjectName(u"first-run-dictation-settings"_s);
        // The false is only a starting value: refresh() sets the title from the preferences before
        // the constructor returns.
        m_status = new SettingsRow({ .title = dictationStatusTitle(false),
                                       .detail = u"The shortcut, how it starts and where the text goes are in "
                                                 u"Settings \u2192 Dictation."_s,
                                       .stacksWhenCompact = true },
            settings, this);
        column->addWidget(m_status);
    } else {
        auto *answer = new QVBoxLayout;
        answer->setSpacing(firstRunDictationSpacing);
        m_check = new KitCheck({ .label = u"Turn on dictation"_s, .isOn = m_props.wantsDictation }, this);
        m_check->setFont(WorkspaceFont::font(12));
        m_check->setObjectName(u"first-run-dictation"_s);
        // The click has to reach refresh() because the answer decides which lines show and whether
        // a running recording has a recorder.
        connect(m_check, &KitCheck::clicked, this, &FirstRunDictationPanel::refresh);
        KitOutsetItem::add(*answer, m_check);

        m_offLine = KitText::label(u"Off until you turn it on: the shortcut works across your whole computer."_s,
            WorkspaceFont::font(11), WorkspaceTheme::muted(), this);
        m_offLine->setWordWrap(true);
        answer->addWidget(m_offLine);

        // The button and its note share one widget so that refresh() can show or hide them
        // together.
        m_shortcutRow = new QWidget(this);
        auto *row = new QHBoxLayout(m_shortcutRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        // No title is given here, since it depends on whether a recording runs; refresh() supplies
        // it.
        m_shortcut = new KitButton({ .style = KitButton::Style::outline,
                                       .size = KitButton::Size::sm,
                                       .action = [this] { shortcutClicked(); } },
            m_shortcutRow);
        m_shortcut->setObjectName(u"first-run-shortcut"_s);
        KitOutsetItem::add(*row, m_shortcut, 0, Qt::AlignVCenter);
        m_shortcutNote = KitText::label({}, WorkspaceFont::font(11), WorkspaceTheme::muted(), m_shortcutRow);
        m_shortcutNote->setWordWrap(true);
        {
            QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            m_shortcutNote->setSizePolicy(policy);
        }
        row->addWidget(m_shortcutNote, 1, Qt::AlignVCenter);
        answer->addWidget(m_shortcutRow);
        column->addLayout(answer);
    }

    // Without a state nothing is connected, and the panel still draws once, with an empty
    // instruction and dictation shown as off in a replay.
    if (AppState *state = m_props.state) {
        connect(state, &AppState::shortcutRecordingChanged, this, &FirstRunDictationPanel::refresh);
        Preferences *preferences = state->preferences();
        connect(preferences, &Preferences::shortcutChanged, this, &FirstRunDictationPanel::refresh);
        connect(preferences, &Preferences::activationChanged, this, &FirstRunDictationPanel::refresh);
        connect(preferences, &Preferences::autoPasteChanged, this, &FirstRunDictationPanel::refresh);
        connect(preferences, &Preferences::dictationEnabledChanged, this, &FirstRunDictationPanel::refresh);
    }
    // Has to come after the widgets are built, because refresh() picks its work by which of them
    // exist.
    refresh();
}

QString FirstRunDictationPanel::instruction() const
{
    if (!m_props.state)
        return {};
    const Preferences &preferences = *m_props.state->preferences();
    return TourDictation::instruction(
        preferences.shortcut().display(), preferences.activation(), preferences.autoPaste());
}

ShortcutRecorder *FirstRunDictationPanel::recorder() const
{
    return m_recorder;
}

void FirstRunDictationPanel::refresh()
{
    m_instruction->setText(instruction());
    const bool recording = m_props.state && m_props.state->shortcutRecording();
    if (m_status) {
        // Starting from the row's present props keeps the detail text and compact stacking; only
        // the title is replaced.
        SettingsRow::Props status = m_status->props();
        status.title = dictationStatusTitle(m_props.state && m_props.state->preferences()->dictationEnabled());
        m_status->setProps(std::move(status));
    }
    if (m_check) {
        const bool wanted = m_props.wantsDictation.value();
        m_check->refresh();
        // The two are exclusive: the explanation shows while the answer is no, the shortcut row
        // while it is yes.
        m_offLine->setVisible(!wanted);
        m_shortcutRow->setVisible(wanted);
        KitButton::Props shortcut = m_shortcut->props();
        // A running recording wins over the shortcut's name, so the same button that started it
        // now offers to cancel it.
        shortcut.title = recording ? u"Cancel"_s
            : m_props.state        ? m_props.state->preferences()->shortcut().display()
                                   : QString();
        m_shortcut->setProps(std::move(shortcut));
        m_shortcutNote->setText(
            recording ? u"Press the keys you want."_s : u"Works in every app. Larkwell will ask for the microphone."_s);
    }
    // The recorder lives while the recording runs and the shortcut button shows: turning the
    // answer off (or a replay) keeps the recording on but takes no keys. It may be the one
    // that just ended the recording, so it goes once its event is done.
    const bool recorderWanted = recording && m_check && m_props.wantsDictation.value();
    if (recorderWanted && !m_recorder) {
        // A recorder is wanted only while recording is true, which requires a state, so the
        // dereference holds.
        m_recorder = new ShortcutRecorder(*m_props.state, this);
    } else if (!recorderWanted && m_recorder) {
        m_recorder->retire();
        // Cleared at once rather than when the recorder is gone, so recorder() reports null and a
        // later refresh() can create the next one.
        m_recorder = nullptr;
    }
}

void FirstRunDictationPanel::shortcutClicked()
{
    // Only the state changes here; the button's title and the recorder follow through the
    // shortcutRecordingChanged connection.
    AppState *state = m_props.state;
    if (!state)
        return;
    // Cancel keeps the shortcut there was.
    if (state->shortcutRecording())
        state->endShortcutRecording();
    else
        state->beginShortcutRecording();
}

void FirstRunDictationPanel::openDictationSettings()
{
    // The sheet finishes first. In FirstRunView::finish() that ends a running recording and clears
    // both of the workspace's show flags, unless the sheet is a preview or was already answered.
    if (m_props.finish)
        m_props.finish();
    // The tab is chosen before openSettings() below, so the settings are already set to dictation
    // when they open.
    if (m_props.state)
        m_props.state->setSettingsTab(SettingsTab::dictation);
    if (AgentWorkspace *workspace = m_props.workspace) {
        workspace->setActivePopover(std::nullopt);
        workspace->openSettings();
    }
}

} // namespace quenby
