/*
 * Divides an area into pane frames and maps each layout to and from its raw text. A caller picks a
 * layout from choices or defaultFor, then asks it for frames. Columns and rows are cut by two
 * helpers that share out what the gaps leave, and the grid and main-pane layouts build on the row
 * helper. Any layout accepts any count, so a layout chosen for another number of panes still gives
 * frames.
 */
#include "FocusLayout.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

using FocusKind = FocusLayout::Kind;

// Both directions of the text conversion and allCases read this table, so a new kind needs a row
// here, and row order is the order allCases returns.
constexpr std::array<std::pair<FocusKind, const char16_t *>, 5> kFocusLayoutRaw { {
    { FocusKind::full, u"full" },
    { FocusKind::sideBySide, u"sideBySide" },
    { FocusKind::oneAndTwo, u"oneAndTwo" },
    { FocusKind::grid, u"grid" },
    { FocusKind::oneAndThree, u"oneAndThree" },
} };

QList<CanvasRect> focusColumns(int k, const CanvasRect &r, double gap)
{
    QList<CanvasRect> result;
    if (k <= 0)
        return result;
    // Gaps lie only between columns: three in a width of 320 with gap 10 get (320 - 20) / 3 = 100
    // each, at x = 0, 110 and 220. Too large a gap makes the width negative.
    const double w = (r.w - gap * (k - 1)) / k;
    for (int i = 0; i < k; ++i)
        result.append({ r.x + (gap + w) * i, r.y, w, r.h });
    return result;
}

QList<CanvasRect> focusRows(int k, const CanvasRect &r, double gap)
{
    QList<CanvasRect> result;
    if (k <= 0)
        return result;
    const double h = (r.h - gap * (k - 1)) / k;
    for (int i = 0; i < k; ++i)
        result.append({ r.x, r.y + (gap + h) * i, r.w, h });
    return result;
}

} // namespace

QList<FocusLayout> FocusLayout::allCases()
{
    QList<FocusLayout> result;
    for (const auto &[kind, raw] : kFocusLayoutRaw)
        result.append({ kind });
    return result;
}

std::optional<FocusLayout> FocusLayout::fromRaw(const QString &raw)
{
    for (const auto &[kind, text] : kFocusLayoutRaw) {
        if (raw == QStringView(text))
            return FocusLayout { kind };
    }
    return std::nullopt;
}

QString FocusLayout::raw() const
{
    for (const auto &[candidate, text] : kFocusLayoutRaw) {
        if (candidate == kind)
            return QString::fromUtf16(text);
    }
    return {};
}

QList<FocusLayout> FocusLayout::choices(int count)
{
    if (count <= 1)
        return { { Kind::full } };
    if (count == 2)
        return { { Kind::sideBySide } };
    if (count == 3)
        return { { Kind::oneAndTwo }, { Kind::grid } };
    return { { Kind::grid }, { Kind::oneAndThree } };
}

FocusLayout FocusLayout::defaultFor(int count)
{
    // first() needs a non-empty list, which every branch of choices provides, even for a count of
    // zero or less.
    return choices(count).first();
}

QList<CanvasRect> FocusLayout::frames(int count, CanvasSize size, double gap) const
{
    const int n = std::clamp(count, 1, 4);
    const CanvasRect area { 0, 0, size.w, size.h };
    switch (kind) {
    case Kind::full:
        return { area };
    case Kind::sideBySide:
        return focusColumns(n, area, gap);
    case Kind::grid: {
        QList<CanvasRect> result;
        // Rounds up to two panes a row, so three panes make two rows and the odd last one takes
        // its row's full width.
        const QList<CanvasRect> rows = focusRows((n + 1) / 2, area, gap);
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const CanvasRect &r = rows.at(row);
            const bool lone = n % 2 == 1 && row == rows.size() - 1;
            if (lone) {
                result.append(r);
                continue;
            }
            const double half = (r.w - gap) / 2;
            result.append({ r.x, r.y, half, r.h });
            result.append({ r.x + half + gap, r.y, half, r.h });
        }
        return result;
    }
    case Kind::oneAndTwo:
    case Kind::oneAndThree: {
        // A single pane takes everything; otherwise it would get only the main share, with nothing
        // beside it.
        if (n <= 1)
            return { area };
        const double share = kind == Kind::oneAndTwo ? 0.58 : 0.55;
        // The share applies to the width without the gap: at width 1010 and gap 10, oneAndTwo
        // gives the main pane 580 and leaves a 420-wide column at x = 590 for the others, stacked
        // as rows.
        const double m = (size.w - gap) * share;
        QList<CanvasRect> result { { 0, 0, m, size.h } };
        result.append(focusRows(n - 1, { m + gap, 0, size.w - m - gap, size.h }, gap));
        return result;
    }
    }
    return { area };
}

} // namespace quenby
