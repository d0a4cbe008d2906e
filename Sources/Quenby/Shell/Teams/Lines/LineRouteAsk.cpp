/*
 * Compares two routing asks by value, so the route cache and the router can skip a repeat; both
 * comparisons match the list sizes first, which keeps the indexed reads in range.
 */
#include "Shell/Teams/Lines/LineRouteAsk.h"

#include <bit>
#include <cstdint>

namespace quenby {

namespace {

// Compares bits, so a NaN matches an identical NaN, where == would report a change at every ask.
bool sameAskNumber(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameAskRect(const CanvasRect &a, const CanvasRect &b)
{
    return sameAskNumber(a.x, b.x) && sameAskNumber(a.y, b.y) && sameAskNumber(a.w, b.w) && sameAskNumber(a.h, b.h);
}

} // namespace

bool LineRouteAsk::movedFrom(const LineRouteAsk &earlier) const
{
    if (pairs.size() != earlier.pairs.size() || frames.size() != earlier.frames.size()
        || obstacles.size() != earlier.obstacles.size())
        return false;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs.at(i).from != earlier.pairs.at(i).from || pairs.at(i).to != earlier.pairs.at(i).to)
            return false;
    }
    // The sizes are equal and keys are unique, so finding each id in the earlier frames proves the
    // same set of cards.
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        if (!earlier.frames.contains(it.key()))
            return false;
    }
    // Pairs, ids and counts match by now, so only a rectangle can differ: a card going from x 10
    // to 10.5 gives true, an identical ask false.
    return !sameInputs(earlier);
}

bool LineRouteAsk::sameInputs(const LineRouteAsk &other) const
{
    if (pairs.size() != other.pairs.size() || frames.size() != other.frames.size()
        || obstacles.size() != other.obstacles.size())
        return false;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs.at(i).from != other.pairs.at(i).from || pairs.at(i).to != other.pairs.at(i).to)
            return false;
    }
    for (qsizetype i = 0; i < obstacles.size(); ++i) {
        if (!sameAskRect(obstacles.at(i), other.obstacles.at(i)))
            return false;
    }
    // Equal sizes and every id found with the same rectangle: the same frames in any order.
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        const auto kept = other.frames.constFind(it.key());
        if (kept == other.frames.cend() || !sameAskRect(it.value(), kept.value()))
            return false;
    }
    return true;
}

} // namespace quenby
