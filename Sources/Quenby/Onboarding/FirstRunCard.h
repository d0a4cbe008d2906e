#pragma once

#include "Onboarding/OnboardingTour.h"
#include "Shell/Kit/KitBinding.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace quenby {

class AgentWorkspace;
class AppState;
class FirstRunDictationPanel;
class FirstRunStepCounter;
class KitButton;
class LarkwellAccount;

// The tour card of the first-run sheet: the header with the mark, the step's eyebrow and the
// step counter; the title, the body and the step's panel; the hint; and the footer of
// buttons. A card that is not live is the picture drawn under the opening: it takes no input
// and its owner gives it no keys.
class FirstRunCard final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        OnboardingTour tour { OnboardingTour::Mode::firstRun, OnboardingTour::Step::welcome };
        bool live = true;
        AppState *state = nullptr;
        AgentWorkspace *workspace = nullptr;
        LarkwellAccount *account = nullptr;
        KitBinding<bool> wantsDictation;
        std::function<void()> finish;
        std::function<void()> advance;
        std::function<void()> back;
    };

    explicit FirstRunCard(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // Draws the dictation answer anew after it changed elsewhere.
    void refresh();

    // The footer's titles in the tour's mode.
    [[nodiscard]] static QString skipTitle(OnboardingTour::Mode mode);
    [[nodiscard]] static QString doneTitle(OnboardingTour::Mode mode);

    static constexpr QSize frame { 600, 520 };

private:
    void rebuild();
    [[nodiscard]] QWidget *stepPanel();

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    FirstRunDictationPanel *m_dictation = nullptr;
};

} // namespace quenby
