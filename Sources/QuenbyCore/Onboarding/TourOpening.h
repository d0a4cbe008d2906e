#pragma once

#include "Onboarding/PixelBunny.h"

#include <QList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace quenby {

// The opening of the first-run sheet as a pure function of time and size: a pixel figure walks
// in over a dark field of dithered dots, jumps to the middle, sits, blinks and leaps out, and a
// circle grows from where it sat and dissolves the field with a dithered edge while the sheet's
// content fades in. The view asks for one frame per tick and draws it; nothing here keeps
// state or draws.
//
// Geometry is in points with the origin at the top-left and y growing downward.
namespace TourOpening {

// Length of the opening, in seconds.
inline constexpr double duration = 3.3;
// Side of one sprite pixel.
inline constexpr double pixel = 7;
// Side of one field cell.
inline constexpr double cell = 6;
// Width of the dithered edge of the growing opening.
inline constexpr double bloomBand = 54;

// Colours as 0xRRGGBB in sRGB (top byte zero). The opening has its own fixed colours; they do
// not follow the light or dark appearance.
inline constexpr quint32 ground = 0x080707;
// The dot colours by index; 4 is the sparse bright accent.
inline constexpr std::array<quint32, 5> fieldColours { 0xC9E98A, 0x93E0BF, 0x5FD0C6, 0x2FB8A0, 0xB6F062 };

// The standard 4 x 4 ordered-dither matrix, indexed by row (y) then column (x), values 0 to 15.
inline constexpr std::array<std::array<int, 4>, 4> bayer { {
    { 0, 8, 2, 10 },
    { 12, 4, 14, 6 },
    { 3, 11, 1, 9 },
    { 15, 7, 13, 5 },
} };

// The matrix value for a cell's column and row, wrapping every four cells in both directions
// (negative numbers included).
[[nodiscard]] int bayerAt(int column, int row);

// One dust particle: its top-left corner, side and opacity.
struct Dust
{
    double x = 0;
    double y = 0;
    double size = 0;
    double alpha = 0;

    friend bool operator==(const Dust &, const Dust &) = default;
};

// One moment of the opening.
struct Frame
{
    PixelBunny::Pose pose = PixelBunny::Pose::sit;
    // Top-left corner of the sprite.
    double x = 0;
    double y = 0;
    // Draw the eye pixels in the ink colour.
    bool blinking = false;
    // Opacity of the figure and its halo, 0...1.
    double bunnyOpacity = 0;
    QList<Dust> dust;
    // Opacity factor of the field's dots, 0...1.
    double fieldOpacity = 0;
    // Centre and radius of the opening; radius 0 uncovers nothing.
    double bloomX = 0;
    double bloomY = 0;
    double bloomRadius = 0;
    // The opacity the sheet gives its own content, 0...1.
    double contentOpacity = 0;
    // The opening is over.
    bool done = false;

    friend bool operator==(const Frame &, const Frame &) = default;
};

// The frame `t` seconds after the opening began, for an area of `width` x `height` points.
// With `reduceMotion`, or from `duration` on, the final frame: everything uncovered, the
// figure gone, the content fully shown.
[[nodiscard]] Frame frame(double t, double width, double height, bool reduceMotion);

// The dot of the field cell whose top-left corner is (x, y), in an area `height` points tall,
// at a drift `phase`, with the cell's column `gx` and row `gy`: a colour index 0 to 4, or none
// for no dot. The top 30 % of the area has no dots; they thicken towards 92 % of the height.
[[nodiscard]] std::optional<int> field(double x, double y, double height, double phase, int gx, int gy);

// Whether a cell at `distance` from the opening's centre is uncovered by an opening of
// `radius`: its edge is a band of `bloomBand` points dithered by the matrix value `bayerValue`.
[[nodiscard]] bool uncovered(double distance, double radius, int bayerValue);

// Clamped into [0, 1], then v² (3 − 2v).
[[nodiscard]] double smoothstep(double v);

} // namespace TourOpening
} // namespace quenby
