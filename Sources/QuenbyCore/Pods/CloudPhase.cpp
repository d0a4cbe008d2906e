#include "CloudPhase.h"

#include "Support/DecodingError.h"
#include "Support/WordTable.h"

#include <QHashFunctions>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

struct PhaseRow
{
    CloudPhase::Case value;
    QStringView raw;
    bool permitsLocalExecution;
    bool serverIsEnding;
};

constexpr std::array<PhaseRow, 9> kPhaseRows { {
    { CloudPhase::preparing, u"preparing", true, false },
    { CloudPhase::ready, u"ready", true, false },
    { CloudPhase::starting, u"starting", false, false },
    { CloudPhase::cloud, u"cloud", false, false },
    { CloudPhase::stopping, u"stopping", false, true },
    { CloudPhase::returning, u"returning", false, true },
    { CloudPhase::local, u"local", true, false },
    { CloudPhase::failed, u"failed", true, false },
    { CloudPhase::unknown, u"unknown", false, false },
} };

// Lookups index the table by case, so it must list the cases in declaration order.
static_assert(listsCasesInOrder(kPhaseRows));

const PhaseRow &row(CloudPhase phase)
{
    return kPhaseRows[static_cast<size_t>(phase.value())];
}

// The labels of moving phases end in one ellipsis character; the qualified cloud labels
// use a middle dot with a blank on each side.
CloudPhasePresentation movingToCloud()
{
    return { u"Moving to cloud\u2026"_s, u"cloud"_s, true,
        u"Stopping the session here and syncing files. Typing resumes once it is running in the cloud."_s };
}

CloudPhasePresentation startingInCloud()
{
    return { u"Starting in cloud\u2026"_s, u"cloud"_s, true,
        u"Resuming the conversation in the cloud. Typing resumes once it is running."_s };
}

CloudPhasePresentation inCloud()
{
    return { u"Cloud"_s, u"cloud"_s, false, u"This session is running on a pod in the cloud."_s };
}

CloudPhasePresentation returningHere()
{
    return { u"Returning to this computer\u2026"_s, u"laptopcomputer"_s, true,
        u"Stopping the cloud session and syncing files back. Typing resumes once it is running here."_s };
}

CloudPhasePresentation runningHere()
{
    return { u"Local"_s, u"laptopcomputer"_s, false, u"This session is running on this computer."_s };
}

CloudPhasePresentation unrecognised()
{
    return { u"Cloud \u00b7 unknown"_s, u"cloud"_s, false,
        u"This session is in a state this copy of Larkwell does not recognise. Update Larkwell to manage it."_s };
}

CloudPhasePresentation disconnectedInCloud()
{
    return { u"Cloud \u00b7 disconnected"_s, u"cloud"_s, false,
        u"This computer lost its connection. The session is still running in the cloud."_s };
}

CloudPhasePresentation shellInCloud()
{
    return { u"Cloud \u00b7 shell"_s, u"cloud"_s, false,
        u"The provider exited in the cloud and left a shell running in the same folder."_s };
}

} // namespace

const QList<CloudPhase> &CloudPhase::allCases()
{
    static const QList<CloudPhase> all = [] {
        QList<CloudPhase> phases;
        for (const PhaseRow &r : kPhaseRows)
            phases.append(r.value);
        return phases;
    }();
    return all;
}

std::optional<CloudPhase> CloudPhase::fromRaw(const QString &raw)
{
    if (const std::optional<Case> phase = caseOf(kPhaseRows, raw))
        return CloudPhase(*phase);
    return std::nullopt;
}

QString CloudPhase::raw() const
{
    return row(*this).raw.toString();
}

CloudPhase CloudPhase::decode(const QJsonValue &value)
{
    if (!value.isString())
        throw DecodingError(QString(), u"not a string"_s);
    return fromRaw(value.toString()).value_or(unknown);
}

CloudPhasePresentation CloudPhase::presentation() const
{
    switch (m_value) {
    case preparing:
    case ready:
        return movingToCloud();
    case starting:
        return startingInCloud();
    case cloud:
        return inCloud();
    case stopping:
    case returning:
        return returningHere();
    case local:
    case failed:
        return runningHere();
    case unknown:
        break;
    }
    return unrecognised();
}

CloudPhasePresentation CloudPhase::presentation(bool providerRunning, bool disconnected) const
{
    if (m_value != cloud)
        return presentation();
    if (disconnected)
        return disconnectedInCloud();
    if (providerRunning)
        return inCloud();
    return shellInCloud();
}

bool CloudPhase::permitsLocalExecution() const
{
    return row(*this).permitsLocalExecution;
}

bool CloudPhase::serverIsEnding() const
{
    return row(*this).serverIsEnding;
}

bool CloudPhase::acceptsTerminalInput() const
{
    return !presentation().inTransit;
}

size_t qHash(CloudPhase phase, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(phase.value()), seed);
}

} // namespace quenby
