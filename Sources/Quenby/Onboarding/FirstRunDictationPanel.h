#pragma once

#include "Onboarding/OnboardingTour.h"
#include "Shell/Kit/KitBinding.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace quenby {

class AgentWorkspace;
class AppState;
class KitButton;
class KitCheck;
class SettingsRow;
class ShortcutRecorder;

// The dictation card's panel: one sentence that teaches the shortcut as the preferences set
// it up, then, in a first run, the answer (turn dictation on, and which shortcut), or, in a
// replay, whether dictation is on and the way to its settings. The answer only takes effect
// when the sheet finishes.
class FirstRunDictationPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        OnboardingTour::Mode mode = OnboardingTour::Mode::firstRun;
        AppState *state = nullptr;
        AgentWorkspace *workspace = nullptr;
        // The sheet's dictation answer (the check box).
        KitBinding<bool> wantsDictation;
        // The sheet's finishing routine.
        std::function<void()> finish;
    };

    FirstRunDictationPanel(Props props, QWidget *parent = nullptr);

    // Draws the answer, the capture state and the preferences as they are now.
    void refresh();

    // The instruction card's sentence for the preferences as they are now.
    [[nodiscard]] QString instruction() const;
    // The recorder while it takes keys (a recording shown with its button); null otherwise.
    [[nodiscard]] ShortcutRecorder *recorder() const;

private:
    void shortcutClicked();
    void openDictationSettings();

    Props m_props;
    QLabel *m_instruction = nullptr;
    KitCheck *m_check = nullptr;
    QLabel *m_offLine = nullptr;
    QWidget *m_shortcutRow = nullptr;
    KitButton *m_shortcut = nullptr;
    QLabel *m_shortcutNote = nullptr;
    SettingsRow *m_status = nullptr;
    // Watches the keys while the owner records a new shortcut.
    QPointer<ShortcutRecorder> m_recorder;
};

} // namespace quenby
