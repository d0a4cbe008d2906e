/*
 * Turns a guided tour step into its name and its texts, and a name back into a step, all from one
 * constant table. rawValue() and copy() use the case's numeric value as the row index, while
 * fromRawValue() searches the same table by name. Row order and enum order are therefore one
 * contract: a row out of place would show another step's texts. The data is constant, so the calls
 * need no set-up and can come in any order.
 */
#include "Onboarding/GuidedTourStep.h"

#include "Onboarding/GuidedTour.h"
#include "Support/WordTable.h"

#include <QHashFunctions>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using Step = GuidedTourStep;

// The views point at string literals, which live as long as the program, so the whole table can be
// a compile-time constant. Text is copied into a QString only when a caller asks for it.
struct StepRow
{
    Step::Case value;
    QStringView raw;
    QStringView title;
    QStringView body;
};

// The texts name this computer where the window's own words would name the machine.
constexpr std::array<StepRow, 13> kStepRows { {
    { Step::welcome, u"welcome", u"Welcome to Larkwell",
        u"Agents that work for you, in the cloud or on this computer: Claude Code, Codex and OpenCode. A few choices "
        u"to make it yours, then a short look around." },
    { Step::theme, u"theme", u"Pick a look",
        u"Light, dark, or the same as your computer. Settings can change it any time." },
    { Step::dictation, u"dictation", u"Dictate anywhere",
        u"Speak instead of typing, in Larkwell or any other app. Choose the key you use to talk." },
    { Step::connect, u"connect", u"Connect a runtime",
        u"Agents run on Claude Code, Codex or OpenCode, with your own subscription or key. Each is a sign-in of its "
        u"own, so the one in your terminal stays signed in." },
    { Step::sidebar, u"sidebar", u"Everything is in the sidebar",
        u"Platform holds your agents and what they\u2019re made of. Boards lay them out side by side." },
    { Step::profiles, u"profiles", u"Profiles",
        u"A profile is who an agent is: its runtime, its model, what it may do, and which tools and keys it gets. "
        u"Make it once, start it as often as you like." },
    { Step::newAgent, u"newAgent", u"Start an agent",
        u"Pick a profile and where it runs: on this computer in a folder, or in the cloud. Each start is a new agent "
        u"with its own chat." },
    { Step::agent, u"agent", u"Your agents",
        u"Each agent has its chat, a Files tab with what it changed, and Move. Closing your laptop? Move it to the "
        u"cloud; it carries on in the same conversation." },
    { Step::teamsBoards, u"teamsBoards", u"Teams and boards",
        u"A team is a group of profiles you start together. A board lays your agents out side by side." },
    { Step::skillsConnections, u"skillsConnections", u"Skills and connections",
        u"Skills are instructions your agents can follow. Connections give them services such as GitHub." },
    // The body ends with the setup time; see copy().
    { Step::thisMac, u"thisMac", u"Devices",
        u"Agents can run on this computer, in their own Linux machine, and see only the folders you give them. "
        u"Setting up takes " },
    { Step::feedback, u"feedback", u"Tell us what to fix or build",
        u"Found a bug, or missing something? Send it from here. Every message is read, and it shapes what we fix and "
        u"build next." },
    { Step::corner, u"corner", u"Your corner",
        u"Your plan, your cloud credits and Settings are here. Help \u25B8 Show the Larkwell Tour brings this tour "
        u"back." },
} };

// Guards the indexing below at build time: newAgent has the value 6, so its row has to be the
// seventh.
static_assert(listsCasesInOrder(kStepRows));

} // namespace

const std::array<GuidedTourStep, 13> &GuidedTourStep::allCases()
{
    // GuidedTourStep has no default constructor, so leaving a step out of this list fails to
    // compile instead of filling the gap with a zero value. Being static, the array outlives the
    // call and the returned reference stays valid.
    static constexpr std::array<GuidedTourStep, 13> cases { welcome, theme, dictation, connect, sidebar, profiles,
        newAgent, agent, teamsBoards, skillsConnections, thisMac, feedback, corner };
    return cases;
}

std::optional<GuidedTourStep> GuidedTourStep::fromRawValue(QStringView raw)
{
    if (const std::optional<Case> known = caseOf(kStepRows, raw))
        return GuidedTourStep(*known);
    return std::nullopt;
}

QString GuidedTourStep::rawValue() const
{
    return kStepRows[static_cast<size_t>(m_case)].raw.toString();
}

bool GuidedTourStep::isSpotlight() const
{
    // Names the cards, not the spotlights, so a case added to the enum counts as a spotlight until
    // it is listed here.
    return m_case != welcome && m_case != theme && m_case != dictation && m_case != connect;
}

GuidedTourCopy GuidedTourStep::copy() const
{
    const StepRow &row = kStepRows[static_cast<size_t>(m_case)];
    GuidedTourCopy copy { row.title.toString(), row.body.toString() };
    // The table's body for this step stops after "takes " with its trailing space; the time and
    // the full stop are joined on here, so the time is written in one place only.
    if (m_case == thisMac)
        copy.body += GuidedTour::setupTime.toString() + u'.';
    return copy;
}

size_t qHash(GuidedTourStep step, size_t seed)
{
    // The leading :: is needed: inside this namespace the plain name finds only the overload being
    // defined, which takes no int. Equal steps hash alike because equality compares the same case
    // value.
    return ::qHash(static_cast<int>(step.value()), seed);
}

} // namespace quenby
