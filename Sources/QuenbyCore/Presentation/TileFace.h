#pragma once

// The chip is an enumeration nested in the card's state, which cannot be declared ahead.
#include "Board/BoardCardChip.h"

#include <QStringView>

#include <array>
#include <cstddef>

namespace quenby {

class PlatformAgentState;

// The face an agent's tile wears: eyes that blink while it is awake, closed eyes with a slow
// snore while it sleeps, shut eyes once it has failed or ended. Only the values live here, so
// every tile in the application looks and moves alike; the tile view draws and animates.
class TileFace
{
public:
    enum Case { awake, asleep, shut };

    // Implicit, so a case stands wherever a face is expected.
    constexpr TileFace(Case value) noexcept
        : m_value(value)
    { }

    // The face of an agent in that platform state; a state this copy does not know keeps
    // the eyes open, as a live agent's would be.
    [[nodiscard]] static TileFace forState(const PlatformAgentState &state);
    // The face of a board card showing that chip.
    [[nodiscard]] static TileFace forChip(BoardCardChip chip);

    [[nodiscard]] constexpr Case value() const noexcept { return m_value; }

    // One eye, in fractions of the tile's side: its size, the distance from the top edge and
    // the distance from its own side edge.
    struct Eye
    {
        double width = 0;
        double height = 0;
        double top = 0;
        double inset = 0;

        friend bool operator==(const Eye &, const Eye &) = default;
    };
    // Open eyes are tall; sleeping and shut ones are the same wide slits.
    [[nodiscard]] Eye eye() const;

    // The blink of an awake tile, in seconds unless noted.
    struct Blink
    {
        static constexpr double every = 5.6;
        static constexpr double shut = 0.12;
        // The vertical scale of a closed eye during a blink, a factor.
        static constexpr double squeeze = 0.1;

        // The wait before the first blink, from 0.00 to 5.59 s in steps of 0.01, the same for
        // an agent every time it is drawn.
        [[nodiscard]] static double delay(QStringView agentID);
    };

    // The snore of a sleeping tile: two letters rising one after the other.
    struct Snore
    {
        static constexpr double every = 9;
        // How long one letter shows, and how long after the first the second starts.
        static constexpr double lasts = 2.4;
        static constexpr double second = 0.7;
        // The two letters' sizes, in fractions of the tile's side.
        static constexpr std::array<double, 2> sizes { 0.3, 0.22 };
        // The letters' opacity at their strongest.
        static constexpr double ink = 0.7;

        // The wait before the first snore: the blink's share of its period, over the snore's.
        [[nodiscard]] static double delay(QStringView agentID);
    };

    // The 16-bit spread of an agent's id both delays are taken from: h = 7, then for each
    // Unicode scalar h = (h × 131 + code point) mod 65,536.
    [[nodiscard]] static int idHash(QStringView agentID);

    friend constexpr bool operator==(TileFace, TileFace) = default;

private:
    Case m_value;
};

[[nodiscard]] size_t qHash(TileFace face, size_t seed = 0) noexcept;

} // namespace quenby
