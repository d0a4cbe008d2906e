#include "TileFace.h"

#include "Platform/PlatformAgentState.h"
#include "Support/WordTable.h"

#include <QHashFunctions>
#include <QList>

namespace quenby {
namespace {

// Both periods are cut into the same 560 steps, so a tile's blink and snore start at the
// same share of their periods.
constexpr int kTileFaceSteps = 560;

struct TileFaceOfState
{
    PlatformAgentState::Case value;
    TileFace::Case face;
};

constexpr std::array<TileFaceOfState, 12> kTileFaceOfState { {
    { PlatformAgentState::created, TileFace::awake },
    { PlatformAgentState::starting, TileFace::awake },
    { PlatformAgentState::running, TileFace::awake },
    { PlatformAgentState::waitingUser, TileFace::awake },
    { PlatformAgentState::waitingAgent, TileFace::awake },
    { PlatformAgentState::idle, TileFace::awake },
    { PlatformAgentState::suspended, TileFace::asleep },
    { PlatformAgentState::archived, TileFace::asleep },
    // A moving agent keeps working on the way.
    { PlatformAgentState::moving, TileFace::awake },
    { PlatformAgentState::failed, TileFace::shut },
    { PlatformAgentState::terminated, TileFace::shut },
    { PlatformAgentState::unknown, TileFace::awake },
} };

struct TileFaceOfChip
{
    BoardCardChip value;
    TileFace::Case face;
};

constexpr std::array<TileFaceOfChip, 10> kTileFaceOfChip { {
    { BoardCardChip::running, TileFace::awake },
    { BoardCardChip::user, TileFace::awake },
    { BoardCardChip::moving, TileFace::awake },
    { BoardCardChip::asleep, TileFace::asleep },
    { BoardCardChip::paused, TileFace::asleep },
    { BoardCardChip::starting, TileFace::awake },
    { BoardCardChip::failed, TileFace::shut },
    { BoardCardChip::archived, TileFace::asleep },
    { BoardCardChip::ended, TileFace::shut },
    { BoardCardChip::idle, TileFace::awake },
} };

// Each row sits at its case's index, so a case looks its face up directly.
static_assert(listsCasesInOrder(kTileFaceOfState) && listsCasesInOrder(kTileFaceOfChip));

double tileFaceBlinkShare(QStringView agentID)
{
    return (TileFace::idHash(agentID) % kTileFaceSteps) / 100.0;
}

} // namespace

TileFace TileFace::forState(const PlatformAgentState &state)
{
    return kTileFaceOfState[static_cast<std::size_t>(state.value())].face;
}

TileFace TileFace::forChip(BoardCardChip chip)
{
    return kTileFaceOfChip[static_cast<std::size_t>(chip)].face;
}

TileFace::Eye TileFace::eye() const
{
    if (m_value == awake)
        return Eye { .width = 0.11, .height = 0.15, .top = 0.42, .inset = 0.29 };
    return Eye { .width = 0.17, .height = 0.08, .top = 0.48, .inset = 0.25 };
}

int TileFace::idHash(QStringView agentID)
{
    // By code points, so an id hashes the same however its text is stored; a lone surrogate
    // reads as U+FFFD.
    int hash = 7;
    for (const uint scalar : agentID.toUcs4())
        hash = (hash * 131 + static_cast<int>(scalar)) & 0xFFFF;
    return hash;
}

double TileFace::Blink::delay(QStringView agentID)
{
    return tileFaceBlinkShare(agentID);
}

double TileFace::Snore::delay(QStringView agentID)
{
    return tileFaceBlinkShare(agentID) / Blink::every * every;
}

size_t qHash(TileFace face, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(face.value()), seed);
}

} // namespace quenby
