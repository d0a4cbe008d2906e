/*
 * Holds interface text as compile-time string views over literals, which live as long as the
 * program, so the views can be passed around freely. Code that needs a QString converts them with
 * toString(). Some entries are fragments to be joined with other text, and some titles on the
 * dictation page also form object names, so a change of wording or spacing can reach further than
 * the label.
 */
#pragma once

#include <QStringView>

namespace quenby {

// The words of the Shortcuts, Dictation and Privacy settings pages and of the shortcut
// recorder, in one place.
namespace DictationSettingsWords {

// Shortcuts.
inline constexpr QStringView dictationSection = u"Dictation";
inline constexpr QStringView recordShortcut = u"Record shortcut";
// This describes the recorder while it is listening; idleDetail is the text for the rest of the
// time.
inline constexpr QStringView recordingDetail
    = u"Tap a key like Right Ctrl on its own, press keys, or click the mouse wheel or a side button. Esc cancels.";
inline constexpr QStringView idleDetail = u"Works across your computer.";
inline constexpr QStringView listening = u"Listening…";
inline constexpr QStringView cancel = u"Cancel";
inline constexpr QStringView change = u"Change";
inline constexpr QStringView cancelRecordingLabel = u"Cancel shortcut recording";
inline constexpr QStringView changeShortcutLabel = u"Change dictation shortcut";
inline constexpr QStringView activation = u"Activation";
inline constexpr QStringView pressToToggle = u"Press to toggle";
inline constexpr QStringView holdToTalk = u"Hold to talk";
inline constexpr QStringView activationLabel = u"Dictation activation";
inline constexpr QStringView shortcutNote
    = u"Tap Alt or Ctrl on its own, use Super, Alt or Ctrl with a key, or the mouse wheel click or a side button.";
// A key on its own is read through the X server's XInput 2 and needs its XTEST as well; a
// display without them cannot be granted them, so the banner over such a key names what is
// missing and offers what works instead.
inline constexpr QStringView loneKeyNeeds = u" needs ";
inline constexpr QStringView loneKeyText = u"This display lacks that, so choose a key combination instead.";
inline constexpr QStringView loneKeyButton = u"Choose keys";
inline constexpr QStringView invalidShortcut = u"Use Super, Alt, or Ctrl with your key, or tap Alt or Ctrl on its own.";
inline constexpr QStringView appSection = u"Larkwell";
inline constexpr QStringView search = u"Search";
inline constexpr QStringView settings = u"Settings";
inline constexpr QStringView backForward = u"Back / forward";
inline constexpr QStringView closeWindow = u"Close window";
inline constexpr QStringView minimize = u"Minimize";
inline constexpr QStringView fullScreen = u"Full screen";
inline constexpr QStringView copyPasteSelectAll = u"Copy / paste / select all";

// Dictation.
inline constexpr QStringView transcription = u"Transcription";
// This title also makes the row's object name, "setting-Live dictation". The same holds for the
// language, vocabulary, connection, input, system input settings and start sound titles.
inline constexpr QStringView liveDictation = u"Live dictation";
inline constexpr QStringView liveDictationDetail = u"Confirmed phrases appear as you speak. Runs in the cloud.";
inline constexpr QStringView language = u"Language";
// The menu's own title, apart from the shorter row title above; inputLabel and input are paired in
// the same way.
inline constexpr QStringView languageLabel = u"Dictation language";
inline constexpr QStringView vocabulary = u"Vocabulary";
inline constexpr QStringView vocabularyDetail
    = u"Names and terms it should spell your way. Larkwell, Codex and Claude are included; add up to 80.";
inline constexpr QStringView vocabularyPlaceholder = u"Names and terms, separated by commas";
inline constexpr QStringView connection = u"Connection";
// Shown while there is no connection status; a status that is not empty replaces it in the row.
inline constexpr QStringView connectionDetail = u"Uses your signed-in account and your plan’s included minutes.";
inline constexpr QStringView check = u"Check";
// Stands in for "Check" on the same button while a connection check runs.
inline constexpr QStringView checking = u"Checking…";
// Serves both as the section's title and as a heading passed to the lid note.
inline constexpr QStringView microphone = u"Microphone";
inline constexpr QStringView input = u"Input";
inline constexpr QStringView inputLabel = u"Microphone input";
// Labels the menu entry whose identifier is empty, meaning that no particular input was chosen.
inline constexpr QStringView systemDefault = u"System default";
// Stands in for the name of a stored input that is not in the current list, since only its
// identifier is kept.
inline constexpr QStringView disconnectedMicrophone = u"Disconnected microphone";
inline constexpr QStringView systemInputSettings = u"System input settings";
inline constexpr QStringView open = u"Open";
// Used when a sound settings program was found, because the text sends the person to those
// settings.
inline constexpr QStringView lidClosed
    = u"Laptop lid is closed. Open it or select an external microphone in Sound Input settings.";
// Where no sound settings program is installed, the note points at the menu above it.
inline constexpr QStringView lidClosedNoSettings = u"Laptop lid is closed. Open it or select an external microphone.";
inline constexpr QStringView pasting = u"Pasting";
inline constexpr QStringView pasteAutomatically = u"Paste automatically";
inline constexpr QStringView pasteAutomaticallyDetail = u"Paste the transcript when you finish.";
// The toggle with this title is disabled while automatic pasting is off, since there is then no
// paste to restore after.
inline constexpr QStringView restoreClipboard = u"Restore clipboard";
inline constexpr QStringView restoreClipboardDetail = u"After the receiving app confirms the paste.";
inline constexpr QStringView whileRecording = u"While recording";
inline constexpr QStringView showWaveform = u"Show waveform";
inline constexpr QStringView showWaveformDetail = u"A small waveform while you speak.";
inline constexpr QStringView playStartSound = u"Play start sound";
// Titles the row with the preview button, which is visible only while the start sound is switched
// on.
inline constexpr QStringView startSound = u"Start sound";
inline constexpr QStringView preview = u"Preview";
// The two adjacent literals are joined into one, so the space after "Other" has to stay or the
// words would run together.
inline constexpr QStringView dictationNote = u"Live insertion works in terminals and supported text fields. Other "
                                             u"fields receive the transcript when you stop.";

// Privacy.
inline constexpr QStringView systemSection = u"Linux";
inline constexpr QStringView microphoneDetail = u"Record your voice.";
inline constexpr QStringView accessibility = u"Accessibility";
inline constexpr QStringView accessibilityDetail = u"Paste text and use mouse shortcuts.";
inline constexpr QStringView allowed = u"✓ Allowed";
inline constexpr QStringView notAllowed = u"Not allowed";
// Under Accessibility while the display lacks a part of it: what is missing, as the tour names
// it ("XTEST and XInput 2"), and what dictation still does without it.
inline constexpr QStringView displayLacks = u"This display lacks ";
// The two names here are fixed text, unlike the list that follows displayLacks, so this sentence
// reads the same whichever part is absent.
inline constexpr QStringView keyCombinationsWork
    = u"A key combination still starts dictation; a key on its own or a mouse button needs XTEST and XInput 2.";
inline constexpr QStringView copiedToPaste = u"Transcripts are copied for you to paste.";
// Goes with restoreClipboardDetail, which promises to restore the clipboard only after a confirmed
// paste; without confirmation the transcript stays there.
inline constexpr QStringView pastedUnconfirmed
    = u"Transcripts are still pasted, but nothing confirms the paste, so the clipboard keeps the transcript.";
inline constexpr QStringView dictationData = u"Dictation data";
inline constexpr QStringView latestTranscript = u"Latest transcript";
// The wording promises that the transcript is held in memory only, so it has to change if the
// transcript is ever stored on disk.
inline constexpr QStringView latestTranscriptDetail = u"Kept in memory until you clear it or quit.";
inline constexpr QStringView clear = u"Clear";
// This makes statements about how audio and usage data are handled; a change in that behaviour
// needs a change here too.
inline constexpr QStringView privacyNote
    = u"Audio streams to the transcription service. Larkwell doesn’t save recordings or collect usage analytics.";
inline constexpr QStringView refreshPermissions = u"Refresh permissions";

} // namespace DictationSettingsWords
} // namespace quenby
