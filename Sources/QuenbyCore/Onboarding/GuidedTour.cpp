/*
 * Moves a person through a list of steps fixed by the window at construction and later only
 * shortened by drop(). advance(), back() and drop() keep the index inside that list, which step()
 * and counter() rely on. The dictation answer gathered by advance() is what consent() and
 * bindsShortcut() read when the tour ends.
 */
#include "Onboarding/GuidedTour.h"

#include "Onboarding/GuidedTourSeen.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// Numbers up to 9 get a leading zero; larger ones are written as they are.
QString twoDigits(qsizetype number)
{
    return QString::number(number).rightJustified(2, u'0');
}

// The steps that show the platform's pages, and so need a window that has them.
bool needsPlatform(GuidedTour::Step step)
{
    switch (step.value()) {
    case GuidedTour::Step::connect:
    case GuidedTour::Step::profiles:
    case GuidedTour::Step::newAgent:
    case GuidedTour::Step::agent:
    case GuidedTour::Step::teamsBoards:
    case GuidedTour::Step::skillsConnections:
    case GuidedTour::Step::thisMac:
        return true;
    default:
        return false;
    }
}

} // namespace

GuidedTour::GuidedTour(Window window, Mode mode, bool asksConsent)
    : m_steps(steps(window))
    , m_mode(mode)
    , m_window(window)
    , m_asksConsent(asksConsent && mode == Mode::firstTime)
{ }

QList<GuidedTour::Step> GuidedTour::steps(const Window &window)
{
    QList<Step> kept;
    for (const Step step : Step::allCases()) {
        if (needsPlatform(step) && !window.platform)
            continue;
        // This step is also among the platform's pages, so it needs both flags; `thisMac` alone
        // does not bring it in.
        if (step == Step::thisMac && !window.thisMac)
            continue;
        kept.append(step);
    }
    return kept;
}

GuidedTour::Counter GuidedTour::counter() const
{
    // The index counts from zero, so the first of nine steps reads "01" and "09".
    return { twoDigits(m_index + 1), twoDigits(m_steps.size()) };
}

QString GuidedTour::primaryTitle() const
{
    if (isLast())
        return doneTitle.toString();
    if (step() == Step::connect && m_connected.isEmpty())
        return u"Skip for now"_s;
    return nextTitle.toString();
}

void GuidedTour::advance(bool wantsDictation)
{
    // The answer is taken before the last-step check, so it is kept even when dictation is the
    // final step.
    if (step() == Step::dictation && m_asksConsent)
        m_dictationAnswer = wantsDictation;
    if (!isLast())
        ++m_index;
}

void GuidedTour::back()
{
    if (m_index > 0)
        --m_index;
}

void GuidedTour::drop(Step step)
{
    if (m_steps.size() < 2)
        return;
    const qsizetype position = m_steps.indexOf(step);
    if (position < 0)
        return;
    m_steps.removeAt(position);
    // Removing an earlier step shifts the current one down: at index 3, dropping position 1 makes
    // it 2. Removing the current last step of five leaves index 4 in a list of four, so it falls
    // back to 3.
    if (position < m_index || m_index == m_steps.size())
        m_index = std::max<qsizetype>(m_index - 1, 0);
}

std::optional<OnboardingOutcome> GuidedTour::consent(Exit) const
{
    if (!m_asksConsent)
        return std::nullopt;
    if (!m_dictationAnswer)
        return OnboardingOutcome::dismissed;
    return *m_dictationAnswer ? OnboardingOutcome::accepted : OnboardingOutcome::declined;
}

bool GuidedTour::bindsShortcut(Exit) const
{
    // An unanswered question compares unequal to true, so only an explicit yes binds the shortcut,
    // in step with consent() giving accepted.
    return m_asksConsent && m_dictationAnswer == true;
}

bool GuidedTour::opens(
    const std::optional<QString> &account, bool seen, bool consentPending, bool supportKnown, bool firstRunOpen)
{
    // A pending first-run answer reopens even a tour already seen.
    return account.has_value() && supportKnown && !firstRunOpen && (!seen || consentPending);
}

QString GuidedTour::seenKey(const QString &account)
{
    return u"platformTour.seen."_s + account;
}

void GuidedTour::finished(const GuidedTourSeen &seen) const
{
    if (m_mode == Mode::firstTime && m_account)
        seen.write(*m_account);
}

} // namespace quenby
