/*
 * Builds the dictation settings page once and afterwards redraws it from the application state and
 * the preferences. Controls read and write through the small functions given to them in build(); a
 * change comes back as a signal, which runs refresh(), or refreshMicrophones() when the list of
 * inputs or the chosen input is affected. The constructor must build the widgets before connecting
 * the signals, because both refresh methods use the widget pointers without checking them. System
 * state is read again when the page is shown, when the application becomes active and after an
 * input is chosen.
 */
#include "Settings/DictationSettingsView.h"

#include "Desktop/SoundSettings.h"
#include "Dictation/AppState.h"
#include "Dictation/Capture/MicrophoneStatus.h"
#include "Dictation/Preferences.h"
#include "Settings/DictationSettingsWords.h"
#include "Settings/SettingsCompact.h"
#include "Settings/SettingsControlWidth.h"
#include "Settings/SettingsDivider.h"
#include "Settings/SettingsNote.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsToggle.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

namespace DictationPageWords = DictationSettingsWords;

constexpr qreal dictationPickerWidth = 220;
// The sound server describes its inputs at length ("Built-in Audio Analog Stereo"): the input
// menu is given more room than the language menu.
constexpr qreal inputPickerWidth = 280;
constexpr qreal vocabularyWidth = 220;
constexpr int closingNoteSpaceAbove = 12;

// The button is made without a parent, so the caller has to hand it to a row or layout that takes
// it in.
KitButton *dictationButton(QStringView title, const QString &identifier, std::function<void()> action)
{
    auto *button = new KitButton({ .title = title.toString(),
        .style = KitButton::Style::outline,
        .size = KitButton::Size::sm,
        .action = std::move(action) });
    button->setObjectName(identifier);
    return button;
}

// The visible title becomes part of the object name, for example "setting-Language", so rewording
// a title also changes the name the row is found by.
QString rowIdentifier(QStringView title)
{
    return u"setting-"_s + title;
}

} // namespace

std::optional<DictationSettingsView::SoundSettings> DictationSettingsView::soundSettings(
    const std::function<QString(const QString &program)> &findProgram)
{
    // The namespace is spelled out because the nested SoundSettings struct hides the outer name
    // inside this class.
    const std::optional<QStringList> line = quenby::SoundSettings::command(findProgram);
    if (!line)
        return std::nullopt;
    // The first entry is the program and the rest are its arguments: { "a", "b", "c" } gives
    // program "a" with { "b", "c" }. A single entry gives an empty argument list, while the list
    // itself must not be empty.
    return SoundSettings { line->first(), line->mid(1) };
}

// The first option has an empty identifier, which is how the system default is stored. With inputs
// a and b connected, choosing a gives three options, while a stored c gives four, the last
// labelled as disconnected. An empty choice never adds that extra entry.
QList<SettingsMenuPicker::Option> DictationSettingsView::microphoneOptions(
    const QList<MicrophoneStatus> &microphones, const QString &chosen)
{
    QList<SettingsMenuPicker::Option> options { { QString(), DictationPageWords::systemDefault.toString() } };
    bool present = false;
    for (const MicrophoneStatus &microphone : microphones) {
        options.append({ microphone.uid, microphone.name });
        present = present || microphone.uid == chosen;
    }
    // The stored choice keeps a label while its input is unplugged.
    if (!chosen.isEmpty() && !present)
        options.append({ chosen, DictationPageWords::disconnectedMicrophone.toString() });
    return options;
}

// The sound settings are looked up through m_services, not the parameter, which has already been
// moved from. This depends on m_services being declared before m_soundSettings, since members are
// initialised in declaration order.
DictationSettingsView::DictationSettingsView(
    AppState &state, Preferences &preferences, Services services, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_services(std::move(services))
    , m_soundSettings(soundSettings(m_services.findProgram))
{
    setObjectName(u"dictation-settings"_s);
    build();
    // Used for changes that leave the microphone menu's options as they are; the two signals that
    // can alter them go to refreshMicrophones() instead.
    const auto redraw = [this] { refresh(); };
    connect(&m_state, &ChatDictation::availabilityChanged, this, redraw);
    connect(&m_state, &AppState::checkingConnectionChanged, this, redraw);
    connect(&m_state, &AppState::connectionStatusChanged, this, redraw);
    connect(&m_state, &AppState::microphonesChanged, this, &DictationSettingsView::refreshMicrophones);
    connect(&m_state, &AppState::microphoneStatusChanged, this, redraw);
    connect(&m_preferences, &Preferences::microphoneUIDChanged, this, &DictationSettingsView::refreshMicrophones);
    connect(&m_preferences, &Preferences::dictationLanguageChanged, this, redraw);
    connect(&m_preferences, &Preferences::dictationVocabularyChanged, this, redraw);
    connect(&m_preferences, &Preferences::autoPasteChanged, this, redraw);
    connect(&m_preferences, &Preferences::restoreClipboardChanged, this, redraw);
    connect(&m_preferences, &Preferences::showOverlayChanged, this, redraw);
    connect(&m_preferences, &Preferences::soundEffectsChanged, this, redraw);
    // Coming back to the application after plugging in a microphone shows it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState now) {
        // A hidden page skips this, as showEvent() reads the state once it is shown.
        if (now == Qt::ApplicationActive && isVisible())
            m_state.refreshSystemStatus();
    });
    // Fills the microphone menu, which build() leaves without options, and draws the other
    // controls for the first time through refresh().
    refreshMicrophones();
}

DictationSettingsView::~DictationSettingsView() = default;

// Runs once, from the constructor. Widgets that refresh() has to reach later are kept in members;
// the others are left to the sections and the layout.
void DictationSettingsView::build()
{
    // Transcription.
    auto *live = new SettingsRow(
        { DictationPageWords::liveDictation.toString(), DictationPageWords::liveDictationDetail.toString(), false },
        nullptr);
    live->setObjectName(rowIdentifier(DictationPageWords::liveDictation));

    QList<SettingsMenuPicker::Option> languages;
    for (const DictationLanguage &language : DictationLanguage::allCases())
        languages.append({ language.rawValue(), language.label() });
    m_language = new SettingsMenuPicker({ .title = DictationPageWords::languageLabel.toString(),
        .selection = { [this] { return QVariant(m_preferences.dictationLanguage().rawValue()); },
            [this](const QVariant &chosen) {
                // A value that matches no known language is dropped, and the stored language
                // stays.
                if (const std::optional<DictationLanguage> language = DictationLanguage::fromRaw(chosen.toString()))
                    m_preferences.setDictationLanguage(*language);
            } },
        .options = languages,
        .width = dictationPickerWidth });
    m_language->setObjectName(u"dictation-language"_s);
    auto *languageRow = new SettingsRow({ DictationPageWords::language.toString(), std::nullopt, true }, m_language);
    languageRow->setObjectName(rowIdentifier(DictationPageWords::language));

    m_vocabularyField
        = new KitField({ .text = { [this] { return m_preferences.dictationVocabulary(); },
                             [this](const QString &text) { m_preferences.setDictationVocabulary(text); } },
            .placeholder = DictationPageWords::vocabularyPlaceholder.toString() });
    m_vocabularyField->setObjectName(u"dictation-vocabulary"_s);
    // The inner line edit is kept as well, because the accessible name belongs on the widget that
    // takes the focus and vocabularyField() hands it out.
    m_vocabulary = m_vocabularyField->editor();
    m_vocabulary->setAccessibleName(DictationPageWords::vocabulary.toString());
    auto *vocabularyRow = new SettingsRow(
        { DictationPageWords::vocabulary.toString(), DictationPageWords::vocabularyDetail.toString(), true },
        settingsControlWidth(m_vocabularyField, vocabularyWidth, true));
    vocabularyRow->setObjectName(rowIdentifier(DictationPageWords::vocabulary));

    m_check = dictationButton(DictationPageWords::check, u"dictation-check-connection"_s, [this] {
        // The returned value is not used here: the page follows the check through the
        // checkingConnectionChanged and connectionStatusChanged signals.
        auto check = m_state.connectDictation();
        Q_UNUSED(check);
    });
    m_connectionRow = new SettingsRow(
        { DictationPageWords::connection.toString(), DictationPageWords::connectionDetail.toString(), true }, m_check);
    m_connectionRow->setObjectName(rowIdentifier(DictationPageWords::connection));

    auto *transcription = new SettingsSection({ DictationPageWords::transcription.toString() },
        { live, new SettingsDivider, languageRow, new SettingsDivider, vocabularyRow, new SettingsDivider,
            m_connectionRow });
    transcription->setObjectName(u"settings-section-transcription"_s);

    // Microphone.
    m_microphone = new SettingsMenuPicker({ .title = DictationPageWords::inputLabel.toString(),
        .selection = { [this] { return QVariant(m_preferences.microphoneUID()); },
            [this](const QVariant &chosen) { chooseMicrophone(chosen.toString()); } },
        .options = {},
        .width = inputPickerWidth });
    // The options stay empty until refreshMicrophones() puts them in. Its setter goes through
    // chooseMicrophone() instead of writing the preference directly, so that the lid warning and
    // the input's status are handled too.
    m_microphone->setObjectName(u"dictation-microphone"_s);
    auto *inputRow = new SettingsRow({ DictationPageWords::input.toString(), std::nullopt, true }, m_microphone);
    inputRow->setObjectName(rowIdentifier(DictationPageWords::input));
    // Kept in a member so that it can be hidden together with its row; otherwise a stray line
    // would be left in the section.
    m_soundSettingsDivider = new SettingsDivider;
    m_soundSettingsRow = new SettingsRow({ DictationPageWords::systemInputSettings.toString(), std::nullopt, true },
        dictationButton(DictationPageWords::open, u"dictation-sound-settings"_s, [this] { openSoundSettings(); }));
    m_soundSettingsRow->setObjectName(rowIdentifier(DictationPageWords::systemInputSettings));
    // Without a sound settings program there is nowhere to send the person.
    m_soundSettingsDivider->setVisible(m_soundSettings.has_value());
    m_soundSettingsRow->setVisible(m_soundSettings.has_value());
    // The wording can be settled here because m_soundSettings does not change after construction.
    // Whether the note shows is decided in refresh().
    m_lidNote = new SettingsNote(
        { (m_soundSettings ? DictationPageWords::lidClosed : DictationPageWords::lidClosedNoSettings).toString(), true,
            DictationPageWords::microphone.toString() });
    m_lidNote->setObjectName(u"dictation-lid-note"_s);
    auto *microphone = new SettingsSection({ DictationPageWords::microphone.toString() },
        { inputRow, m_soundSettingsDivider, m_soundSettingsRow, m_lidNote });
    microphone->setObjectName(u"settings-section-microphone"_s);

    // Pasting.
    m_autoPaste = new SettingsToggle(
        { DictationPageWords::pasteAutomatically.toString(), DictationPageWords::pasteAutomaticallyDetail.toString(),
            { [this] { return m_preferences.autoPaste(); }, [this](bool on) { m_preferences.setAutoPaste(on); } } });
    m_restoreClipboard = new SettingsToggle(
        { DictationPageWords::restoreClipboard.toString(), DictationPageWords::restoreClipboardDetail.toString(),
            { [this] { return m_preferences.restoreClipboard(); },
                [this](bool on) { m_preferences.setRestoreClipboard(on); } } });
    auto *pasting = new SettingsSection(
        { DictationPageWords::pasting.toString() }, { m_autoPaste, new SettingsDivider, m_restoreClipboard });
    pasting->setObjectName(u"settings-section-pasting"_s);

    // While recording.
    m_showOverlay = new SettingsToggle({ DictationPageWords::showWaveform.toString(),
        DictationPageWords::showWaveformDetail.toString(),
        { [this] { return m_preferences.showOverlay(); }, [this](bool on) { m_preferences.setShowOverlay(on); } } });
    m_soundEffects = new SettingsToggle({ DictationPageWords::playStartSound.toString(), std::nullopt,
        { [this] { return m_preferences.soundEffects(); }, [this](bool on) { m_preferences.setSoundEffects(on); } } });
    // The preview button sits in a row of its own, which refresh() hides while the start sound is
    // off.
    m_preview = dictationButton(
        DictationPageWords::preview, u"dictation-preview-sound"_s, [this] { m_state.previewStartSound(); });
    m_startSoundDivider = new SettingsDivider;
    m_startSoundRow = new SettingsRow({ DictationPageWords::startSound.toString(), std::nullopt, true }, m_preview);
    m_startSoundRow->setObjectName(rowIdentifier(DictationPageWords::startSound));
    auto *recording = new SettingsSection({ DictationPageWords::whileRecording.toString() },
        { m_showOverlay, new SettingsDivider, m_soundEffects, m_startSoundDivider, m_startSoundRow });
    recording->setObjectName(u"settings-section-while-recording"_s);

    auto *note = new SettingsNote({ DictationPageWords::dictationNote.toString() });
    note->setObjectName(u"dictation-note"_s);

    // The layout belongs to the page and makes the added sections its children, so they are
    // destroyed with it. Margins and spacing are zero, leaving the one explicit gap before the
    // closing note.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(transcription);
    page->addWidget(microphone);
    page->addWidget(pasting);
    page->addWidget(recording);
    page->addSpacing(closingNoteSpaceAbove);
    page->addWidget(note);
}

void DictationSettingsView::setCompact(bool compact)
{
    // The value is stored for compact() and then applied to the widgets that already exist under
    // this page.
    m_compact = compact;
    SettingsCompact::apply(*this, compact);
}

void DictationSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored. Only a show made by the application itself reads the state here.
    if (!event->spontaneous())
        m_state.refreshSystemStatus();
}

// Rebuilds the menu from the connected inputs and the stored choice, so it has to run when either
// changes.
void DictationSettingsView::refreshMicrophones()
{
    // Starting from the current props keeps the title, the selection functions and the width; only
    // the options are replaced.
    SettingsMenuPicker::Props picker = m_microphone->pickerProps();
    picker.options = microphoneOptions(m_state.microphones(), m_preferences.microphoneUID());
    m_microphone->setProps(std::move(picker));
    // The selected entry must be drawn after the new options are in place, and refresh() does that
    // along with the rest of the page.
    refresh();
}

// Copies the current state into the widgets and writes no preference itself, so it can be run at
// any time after build(). While dictation is busy, the language, vocabulary, microphone, check and
// preview controls are locked; the toggles are not locked by it.
void DictationSettingsView::refresh()
{
    const bool busy = m_state.busy();
    const bool checking = m_state.checkingConnection();

    m_language->refresh();
    m_language->setEnabled(!busy);
    // The field is disabled through its props, so they are read, changed and set again to keep its
    // text functions and placeholder. The text is then refreshed from the preference.
    KitField::Props vocabulary = m_vocabularyField->props();
    vocabulary.disabled = busy;
    m_vocabularyField->setProps(std::move(vocabulary));
    m_vocabularyField->refresh();

    // The latest status takes the place of the row's usual detail; an empty status brings the
    // usual text back.
    const QString &status = m_state.connectionStatus();
    m_connectionRow->setProps({ DictationPageWords::connection.toString(),
        status.isEmpty() ? DictationPageWords::connectionDetail.toString() : status, true });
    KitButton::Props check = m_check->props();
    check.title = (checking ? DictationPageWords::checking : DictationPageWords::check).toString();
    m_check->setProps(std::move(check));
    // All three conditions must hold. For example, an idle page with no check running still has
    // the button disabled when canCheckConnection() is false.
    m_check->setEnabled(!checking && !busy && m_state.canCheckConnection());

    m_microphone->refresh();
    m_microphone->setEnabled(!busy);
    // The note follows the reported status alone, so it disappears at the first redraw after the
    // lid stops blocking the input.
    m_lidNote->setVisible(m_state.microphoneStatus().blockedByLid);

    m_autoPaste->refresh();
    m_restoreClipboard->refresh();
    // The stored choice stays as it was; it only has no say while nothing is pasted.
    m_restoreClipboard->setEnabled(m_preferences.autoPaste());
    m_showOverlay->refresh();
    m_soundEffects->refresh();
    // The divider and the row share one condition, so that no line is left without a row beneath
    // it.
    const bool sounds = m_preferences.soundEffects();
    m_startSoundDivider->setVisible(sounds);
    m_startSoundRow->setVisible(sounds);
    // Even with the row showing, preview needs a start sound to play and dictation to be idle.
    m_preview->setEnabled(!busy && m_state.hasStartSound());
}

void DictationSettingsView::chooseMicrophone(const QString &uid)
{
    // The menu is disabled while busy, but that depends on the last redraw; this test uses the
    // state at the moment of the choice.
    if (m_state.busy())
        return;
    // The warning spoke of the input chosen before; the new one's status decides afresh.
    m_state.dismissLidWarning();
    // The preference's change signal leads back to refreshMicrophones(). If the previous choice
    // was a disconnected input, its entry leaves the menu at that point.
    m_preferences.setMicrophoneUID(uid);
    // The chosen input's status, and the lid note with it, follow at once.
    m_state.refreshSystemStatus();
}

void DictationSettingsView::openSoundSettings()
{
    // The program and arguments below are read from the optional, so it must hold a value.
    if (!m_soundSettings)
        return;
    // A supplied launch function replaces QProcess entirely. Its answer is ignored, so a failed
    // start shows nothing on the page.
    if (m_services.launch)
        m_services.launch(m_soundSettings->program, m_soundSettings->arguments);
    else
        QProcess::startDetached(m_soundSettings->program, m_soundSettings->arguments);
}

} // namespace quenby
