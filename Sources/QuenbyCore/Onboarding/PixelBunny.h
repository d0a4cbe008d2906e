#pragma once

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>
#include <span>

namespace quenby {

// The small pixel-art figure of the first-run opening: five poses drawn from a grid of codes,
// and the two palettes it can be drawn with. Pure data; drawing is the application's.
namespace PixelBunny {

enum class Pose { sit, hop, air, stepA, stepB };

inline constexpr std::array<Pose, 5> allPoses { Pose::sit, Pose::hop, Pose::air, Pose::stepA, Pose::stepB };

// The case's name, which is also its raw value.
[[nodiscard]] QStringView rawValue(Pose pose);
// Exactly a case's name; any other text gives none.
[[nodiscard]] std::optional<Pose> poseFromRaw(QStringView raw);

// Colours as 0xRRGGBB in sRGB (top byte zero).
struct Palette
{
    quint32 ink = 0;
    quint32 eye = 0;
    quint32 belly = 0;
    quint32 halo = 0;
    quint32 dust = 0;

    friend constexpr bool operator==(const Palette &, const Palette &) = default;
};

// The dark field's palette, the one the opening draws with.
inline constexpr Palette night { 0xC8F56E, 0x0E2B1D, 0x2FB8A0, 0x0E2B1D, 0xC8F578 };
inline constexpr Palette day { 0x0E2B1D, 0xB6F062, 0x2FB8A0, 0xF7FCE9, 0x2FB8A0 };

// What one sprite pixel shows: 0 nothing, then the palette colour it is drawn in.
inline constexpr quint8 emptyCode = 0;
inline constexpr quint8 inkCode = 1;
inline constexpr quint8 eyeCode = 2;
inline constexpr quint8 bellyCode = 3;

// Every pose is eight pixels wide.
inline constexpr int columns = 8;
using Row = std::array<quint8, columns>;

// The sprite of a pose, top row first: eight rows for sit and the two steps, seven for hop
// and air. The rows are static data and stay valid for the life of the program.
[[nodiscard]] std::span<const Row> rows(Pose pose);

} // namespace PixelBunny
} // namespace quenby
