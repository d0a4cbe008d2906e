#pragma once

#include "Dictation/CaptureGate.h"
#include "Dictation/Shortcut.h"
#include "Menus/MenuEntry.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenby {

// The phases of a dictation, as the menus read them: the capture gate's.
using DictationPhase = CaptureGate::Phase;

// Everything the tray's menu and the application's menus are built from.
struct StatusMenuInput
{
    DictationPhase phase = DictationPhase::idle;
    // An update is being installed, which keeps dictation busy too.
    bool installingUpdate = false;
    bool dictationEnabled = false;
    QString lastText;
    QString lastOriginalText;
    QString message;
    std::optional<QString> error;
    QString captureSummary;
    QString microphoneName;
    bool blockedByLid = false;
    // The dictation shortcut, shown beside "Start Dictation" and in the tray's tool tip.
    Shortcut shortcut = Shortcut::fallback();
    // A program that opens the desktop's sound input settings is installed; without one the
    // row that would open them is left out.
    bool soundSettingsAvailable = false;

    // The application's own login item can be read and changed.
    bool loginItemAvailable = true;
    bool launchAtLogin = false;
    bool loginNeedsApproval = false;

    // The updater.
    std::optional<QString> availableVersion;
    bool sessionInProgress = false;
    bool canCheck = false;
    bool needsAttention = false;

    [[nodiscard]] bool busy() const { return phase != DictationPhase::idle || installingUpdate; }
};

namespace StatusMenu {

// The message a dictation shows when there is nothing else to say.
inline constexpr QStringView restingMessage = u"Your voice. Your computer.";

// A row's title: a text of 77 characters or more is cut to its first 73 and "…".
// Characters are counted as a person sees them, so an emoji or an accented letter is one.
[[nodiscard]] QString itemTitle(const QString &text);

// A row whose title may be cut, with the whole text as its tool tip.
[[nodiscard]] MenuEntry item(const QString &text, MenuAction action, bool enabled = true);

// The title of both update rows.
[[nodiscard]] QString updateMenuTitle(const StatusMenuInput &input);

// The word after "Larkwell — " on the status line.
[[nodiscard]] QString statusWord(const StatusMenuInput &input);

// The last transcript on one line: line feeds become spaces, then its first 65 characters and
// "…" when there are more.
[[nodiscard]] QString transcriptPreview(const QString &text);

// The tray icon's tool tip: the update when one needs attention, else how to dictate.
[[nodiscard]] QString toolTip(const StatusMenuInput &input);
// The tool tip that names the dictation shortcut, whatever the updater says; a new shortcut
// shows it until the updater next changes.
[[nodiscard]] QString dictationToolTip(const StatusMenuInput &input);

// The key equivalent "Start Dictation" shows for `shortcut`: its key (the space bar, else its
// label) with its modifiers. Empty for a mouse button or a lone modifier, which no key
// sequence holds: those are written into the title instead.
[[nodiscard]] QKeySequence startKeys(const Shortcut &shortcut);

// The tray's menu, rebuilt each time it opens.
[[nodiscard]] QList<MenuEntry> statusItems(const StatusMenuInput &input);

// One menu of the application's menu bar.
struct AppMenu
{
    QString title;
    QList<MenuEntry> entries;
};

// The application's menu bar, left to right; `sidebarCollapsed` names the sidebar row.
[[nodiscard]] QList<AppMenu> applicationMenus(const StatusMenuInput &input, bool sidebarCollapsed);

// "Show Sidebar" while the sidebar is folded, else "Hide Sidebar".
[[nodiscard]] QString sidebarTitle(bool collapsed);

} // namespace StatusMenu

} // namespace quenby
