/*
 * Moves through the four cards of the onboarding tour and turns the dictation answer into the
 * record the tour leaves. advance() is the only place that stores an answer; outcome() reads it,
 * and bindsShortcut() builds on outcome(). The remaining functions are static look-ups from a step
 * to its name or texts, independent of any tour's state.
 */
#include "OnboardingTour.h"

#include "Onboarding/TourCopy.h"
#include "Support/WordTable.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr WordTable<OnboardingTour::Step, 4> kTourStepWords { {
    { OnboardingTour::Step::welcome, u"welcome" },
    { OnboardingTour::Step::around, u"around" },
    { OnboardingTour::Step::dictation, u"dictation" },
    { OnboardingTour::Step::finish, u"finish" },
} };

// raw() indexes the table by the step's value, so the rows have to follow the enum.
static_assert(listsCasesInOrder(kTourStepWords));

} // namespace

// The start step becomes its position in `steps`, so Step::dictation gives index 2. A value
// outside the enum would give 4, one past the last card, which step() must not read.
OnboardingTour::OnboardingTour(Mode mode, Step start)
    : m_mode(mode)
    , m_index(int(std::find(steps.begin(), steps.end(), start) - steps.begin()))
{ }

void OnboardingTour::advance(bool wantsDictation)
{
    // This has to run before the index moves, because step() reads the index. On any other card,
    // or in a replay, the argument is ignored.
    if (step() == Step::dictation && m_mode == Mode::firstRun)
        m_dictationAnswer = wantsDictation;
    if (m_index != lastIndex)
        ++m_index;
}

void OnboardingTour::back()
{
    // The stored answer survives going back: after a yes, returning to an earlier card and leaving
    // from there still counts as accepted.
    if (m_index > 0)
        --m_index;
}

std::optional<OnboardingOutcome> OnboardingTour::outcome(Exit) const
{
    if (m_mode == Mode::replay)
        return std::nullopt;
    // Asks whether an answer exists, not whether it was yes; a stored no passes this test and
    // becomes declined below.
    if (!m_dictationAnswer)
        return OnboardingOutcome::dismissed;
    return *m_dictationAnswer ? OnboardingOutcome::accepted : OnboardingOutcome::declined;
}

bool OnboardingTour::bindsShortcut(Exit exit) const
{
    const std::optional<OnboardingOutcome> settled = outcome(exit);
    // A replay has no outcome and stops at the first test. A dismissed tour has no answer, so
    // value_or(false) keeps it from binding the shortcut whatever the outcome itself allows.
    return settled && settled->allowsDictationShortcut() && m_dictationAnswer.value_or(false);
}

QString OnboardingTour::raw(Step step)
{
    return kTourStepWords[size_t(step)].raw.toString();
}

std::optional<OnboardingTour::Step> OnboardingTour::stepFromRaw(QStringView raw)
{
    return caseOf(kTourStepWords, raw);
}

TourCopy OnboardingTour::copy(Step step)
{
    // "Mac" as this machine reads "computer" on this platform.
    switch (step) {
    case Step::welcome:
        return { .eyebrow = u"Welcome"_s,
            .title = u"Welcome to Larkwell"_s,
            .body = u"Agents that work for you, in the cloud or on this computer: Claude Code, Codex and OpenCode, "
                    "each with its own instructions and permissions. Three quick choices, then a short tour."_s,
            .commands = {},
            .hint = u"Everything here is in Settings afterwards."_s };
    case Step::around:
        return { .eyebrow = u"The window"_s,
            .title = u"Find your way around"_s,
            .body = u"Everything is in the sidebar. Agents, Profiles and Credentials appear once you're signed in, "
                    "and This Computer once this computer can run agents."_s,
            .commands = {},
            .hint = u"Prefer typing? Some steps also show their larkwell command."_s };
    case Step::dictation:
        return { .eyebrow = u"Dictation"_s,
            .title = u"Dictate anywhere"_s,
            .body = u"Speak instead of typing, in Larkwell or any other app. The Dictation button at the top of the "
                    "window turns the shortcut on or off."_s,
            .commands = {},
            .hint = std::nullopt };
    case Step::finish:
        return { .eyebrow = u"You're set"_s,
            .title = u"Then, your agents"_s,
            .body = u"Once your account has agents, a short tour shows them over Agents: profiles, starting an "
                    "agent, This Computer, moves and keys."_s,
            .commands = {},
            .hint = u"Show the tour again is in Settings \u2192 General, and in the Help menu."_s };
    }
    // Each named step returns inside the switch; only a value outside the enum gets here, and it
    // yields an empty card.
    return {};
}

} // namespace quenby
