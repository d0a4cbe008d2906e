#include "Onboarding/TourOpening.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenby::TourOpening {
namespace {

using PixelBunny::Pose;

// Where the figure rests: its top-left corner, in whole points.
struct Rest
{
    double x0;
    double groundY;
};

// The figure's part of a frame.
struct Figure
{
    Pose pose;
    double x;
    double y;
    bool blinking = false;
    double opacity = 1;
};

// One row of the figure's timeline: it applies while t is below `until`.
struct Phase
{
    double until;
    Figure (*place)(double t, Rest rest);
};

// How far the figure crouches before a jump and after a landing.
constexpr double kCrouch = 7;
// The walk ends, and the first jump starts, this far left of the resting place.
constexpr double kRunUp = 150;
constexpr double kWalkStart = -76;
constexpr double kJumpHeight = 78;
// The leap out ends with the sprite's top this far above the area.
constexpr double kLeapAbove = 96;

constexpr std::array<Phase, 8> kFigurePhases { {
    { 0.25,
        [](double, Rest rest) {
            return Figure { Pose::stepA, kWalkStart, rest.groundY };
        } },
    { 0.95,
        [](double t, Rest rest) {
            const double k = std::clamp((t - 0.25) / 0.7, 0.0, 1.0);
            const bool odd = static_cast<long long>(std::trunc(t / 0.09)) % 2 != 0;
            return Figure { odd ? Pose::stepB : Pose::stepA, kWalkStart + k * (rest.x0 - kRunUp - kWalkStart),
                rest.groundY };
        } },
    { 1.1,
        [](double t, Rest rest) {
            return Figure { Pose::hop, rest.x0 - kRunUp, rest.groundY + kCrouch * (t - 0.95) / 0.15 };
        } },
    { 1.7,
        [](double t, Rest rest) {
            const double u = (t - 1.1) / 0.6;
            return Figure { Pose::air, rest.x0 - kRunUp + kRunUp * std::clamp(u, 0.0, 1.0),
                rest.groundY - kJumpHeight * std::sin(std::numbers::pi * u) };
        } },
    { 1.85,
        [](double t, Rest rest) {
            return Figure { Pose::hop, rest.x0, rest.groundY + kCrouch * (1 - (t - 1.7) / 0.15) };
        } },
    { 2.3,
        [](double t, Rest rest) {
            return Figure { Pose::sit, rest.x0, rest.groundY, t >= 2.02 && t < 2.12 };
        } },
    { 2.4,
        [](double t, Rest rest) {
            return Figure { Pose::hop, rest.x0, rest.groundY + kCrouch * (t - 2.3) / 0.1 };
        } },
    { duration,
        [](double t, Rest rest) {
            const double v = std::min((t - 2.4) / 0.45, 1.0);
            return Figure { Pose::air, rest.x0, rest.groundY - (rest.groundY + kLeapAbove) * std::pow(v, 1.5), false,
                1 - v * v * v };
        } },
} };

// A dust particle's start column in sprite pixels, its speeds and its side.
struct DustOffset
{
    double column;
    double xSpeed;
    double ySpeed;
    double size;
};

constexpr std::array<DustOffset, 6> kDustOffsets { {
    { 1.5, -1.2, -1.9, 4 },
    { 2.6, 1.1, -1.1, 4 },
    { 3.4, -0.4, -2.2, 8 },
    { 4.2, 1.4, -0.8, 4 },
    { 5.1, 0.6, -1.6, 4 },
    { 5.8, -1.3, -0.6, 8 },
} };

// Dust flies at landing and at take-off, each burst for this long.
constexpr std::array<double, 2> kDustBursts { 1.7, 2.4 };
constexpr double kDustLife = 0.4;

// The bloom starts when the figure takes off and takes this long to reach its full size.
constexpr double kBloomStart = 2.4;
constexpr double kBloomGrowth = 0.75;

// The sprite is eight pixels square, so its centre is four pixels in.
constexpr double kHalfSprite = 4 * pixel;
// The feet line, eight pixels below the sprite's top.
constexpr double kFeet = 8 * pixel;

QList<Dust> dustAt(double t, Rest rest)
{
    QList<Dust> dust;
    for (const double start : kDustBursts) {
        const double age = t - start;
        if (!(age >= 0 && age < kDustLife))
            continue;
        for (const DustOffset &offset : kDustOffsets) {
            dust.append(Dust { rest.x0 + offset.column * pixel + 60 * age * offset.xSpeed,
                rest.groundY + kFeet + 60 * age * offset.ySpeed, offset.size, 0.5 * (1 - age / kDustLife) });
        }
    }
    return dust;
}

} // namespace

int bayerAt(int column, int row)
{
    const auto wrap = [](int value) { return ((value % 4) + 4) % 4; };
    return bayer[static_cast<size_t>(wrap(row))][static_cast<size_t>(wrap(column))];
}

Frame frame(double t, double width, double height, bool reduceMotion)
{
    const Rest rest { std::round(width / 2 - kHalfSprite), std::round(height * 0.6) };
    const double centreX = rest.x0 + kHalfSprite;
    const double centreY = rest.groundY + kHalfSprite;
    const double reach = std::max({ std::hypot(centreX, centreY), std::hypot(width - centreX, centreY),
        std::hypot(centreX, height - centreY), std::hypot(width - centreX, height - centreY) });

    Frame result;
    result.bloomX = centreX;
    result.bloomY = centreY;
    if (reduceMotion || t >= duration) {
        result.pose = Pose::sit;
        result.x = rest.x0;
        result.y = rest.groundY;
        result.bunnyOpacity = 0;
        result.fieldOpacity = 1;
        result.bloomRadius = reach + bloomBand;
        result.contentOpacity = 1;
        result.done = true;
        return result;
    }

    result.fieldOpacity = smoothstep(std::clamp(t / 0.45, 0.0, 1.0));
    if (t > kBloomStart)
        result.bloomRadius = std::pow(std::min((t - kBloomStart) / kBloomGrowth, 1.0), 3) * (reach + bloomBand);
    result.contentOpacity = smoothstep(std::clamp((t - 2.55) / 0.55, 0.0, 1.0));
    result.dust = dustAt(t, rest);

    // A time that compares below no bound (not a number) gets the last row rather than none.
    const auto phase = std::find_if(
        kFigurePhases.cbegin(), kFigurePhases.cend(), [t](const Phase &candidate) { return t < candidate.until; });
    const Figure figure = (phase == kFigurePhases.cend() ? kFigurePhases.back() : *phase).place(t, rest);
    result.pose = figure.pose;
    result.x = figure.x;
    result.y = figure.y;
    result.blinking = figure.blinking;
    result.bunnyOpacity = figure.opacity;
    return result;
}

std::optional<int> field(double x, double y, double height, double phase, int gx, int gy)
{
    const double w = std::cos(0.004 * y + 0.6 * phase);
    const double a = std::sin(0.01 * x + 0.006 * y + 2 * w + 0.8 * phase);
    const double b = std::sin(0.004 * x - 0.011 * y + 1.7 + 1.1 * phase);
    const double c = std::sin(0.003 * (x + y) + 0.8 + 0.5 * phase);
    const double o = 0.28 * (0.5 * c + 0.5) + 0.72 * (0.55 * (0.5 * a + 0.5) + 0.45 * (0.5 * b + 0.5));
    const double density = smoothstep(std::clamp((y / height - 0.3) / 0.62, 0.0, 1.0)) * o * 1.05;

    const double threshold = (bayerAt(gx, gy) + 0.5) / 16;
    if (threshold >= density)
        return std::nullopt;
    // 7gx + 13gy in 64 bits, so no cell number overflows it.
    if (o > 0.82 && (7 * static_cast<qint64>(gx) + 13 * static_cast<qint64>(gy)) % 23 == 0)
        return 4;
    if (o < 0.34)
        return 0;
    if (o < 0.58)
        return 1;
    if (o < 0.8)
        return 2;
    return 3;
}

bool uncovered(double distance, double radius, int bayerValue)
{
    return radius > 0 && distance < radius - bloomBand * bayerValue / 16;
}

double smoothstep(double v)
{
    const double clamped = std::clamp(v, 0.0, 1.0);
    return clamped * clamped * (3 - 2 * clamped);
}

} // namespace quenby::TourOpening
