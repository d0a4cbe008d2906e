/*
 * Stores the five poses as small grids of colour codes and hands them out as views, with a name
 * table for converting poses to and from text. Nothing is copied or allocated.
 */
#include "Onboarding/PixelBunny.h"

#include "Support/WordTable.h"

namespace quenby::PixelBunny {
namespace {

constexpr WordTable<Pose, 5> kPoseWords { {
    { Pose::sit, u"sit" },
    { Pose::hop, u"hop" },
    { Pose::air, u"air" },
    { Pose::stepA, u"stepA" },
    { Pose::stepB, u"stepB" },
} };

static_assert(listsCasesInOrder(kPoseWords));

// The first five rows are the same in every pose: ears, head and the eye.
constexpr Row kEars { 0, 0, 0, 1, 0, 0, 1, 0 };
constexpr Row kCrown { 0, 0, 1, 1, 1, 1, 1, 0 };
constexpr Row kBrow { 0, 1, 1, 1, 1, 1, 1, 0 };
// Code 2 in column 3 is the eye, the one pixel a blink changes.
constexpr Row kEyeRow { 0, 1, 1, 2, 1, 1, 0, 0 };

constexpr std::array<Row, 8> kSit { kEars, kEars, kCrown, kBrow, kEyeRow, Row { 1, 1, 3, 3, 1, 0, 0, 0 },
    Row { 0, 0, 3, 3, 1, 0, 0, 0 }, Row { 0, 1, 0, 0, 1, 0, 0, 0 } };
constexpr std::array<Row, 7> kHop { kEars, kEars, kCrown, kBrow, kEyeRow, Row { 1, 1, 3, 3, 1, 1, 0, 0 },
    Row { 0, 1, 1, 0, 0, 1, 0, 0 } };
constexpr std::array<Row, 7> kAir { kEars, kEars, kCrown, kBrow, kEyeRow, Row { 0, 1, 3, 3, 1, 0, 0, 0 },
    Row { 0, 0, 0, 1, 0, 0, 1, 0 } };
// Sit and the two steps differ only in their last row, the feet: apart in columns 0 and 5 here,
// together in columns 2 and 3 in stepB. Alternating the two makes the walk.
constexpr std::array<Row, 8> kStepA { kEars, kEars, kCrown, kBrow, kEyeRow, Row { 1, 1, 3, 3, 1, 0, 0, 0 },
    Row { 0, 0, 3, 3, 1, 0, 0, 0 }, Row { 1, 0, 0, 0, 0, 1, 0, 0 } };
constexpr std::array<Row, 8> kStepB { kEars, kEars, kCrown, kBrow, kEyeRow, Row { 1, 1, 3, 3, 1, 0, 0, 0 },
    Row { 0, 0, 3, 3, 1, 0, 0, 0 }, Row { 0, 0, 1, 1, 0, 0, 0, 0 } };

} // namespace

QStringView rawValue(Pose pose)
{
    return kPoseWords[static_cast<size_t>(pose)].raw;
}

std::optional<Pose> poseFromRaw(QStringView raw)
{
    return caseOf(kPoseWords, raw);
}

// The span carries its own length, seven or eight, so callers should loop over its size and not
// assume a square.
std::span<const Row> rows(Pose pose)
{
    switch (pose) {
    case Pose::sit:
        return kSit;
    case Pose::hop:
        return kHop;
    case Pose::air:
        return kAir;
    case Pose::stepA:
        return kStepA;
    // Leaves the switch for the final return, which also covers values outside the enum.
    case Pose::stepB:
        break;
    }
    return kStepB;
}

} // namespace quenby::PixelBunny
