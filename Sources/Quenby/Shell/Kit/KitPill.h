#pragma once

#include <QRectF>
#include <QtGlobal>

#include <functional>
#include <optional>

class QVariantAnimation;
class QWidget;

namespace quenby {

// Where a choice control draws its selection pill: over the frame of the item that is on,
// sliding there with the kit's spring when the choice moves from one item to another. The
// pill follows the item's live frame, so a layout change during or after the slide never
// leaves it behind. It appears and goes at once when there was, or is, no item on, and it
// does not slide while its control is off the screen or motion is off (KitMotion).
class KitPill final
{
public:
    // `frameOf` gives an item's frame in the owner's coordinates, none for an item that is
    // not there.
    using FrameOf = std::function<std::optional<QRectF>(qsizetype index)>;
    KitPill(QWidget &owner, FrameOf frameOf);

    // Puts the pill under `index` (none: no pill).
    void moveTo(std::optional<qsizetype> index);
    [[nodiscard]] std::optional<qsizetype> index() const { return m_index; }

    // The pill's frame now, none while no item is on.
    [[nodiscard]] std::optional<QRectF> rect() const;

    // The slide under way, for tests that step time by hand; null while at rest.
    [[nodiscard]] QVariantAnimation *sliding() const;

private:
    QWidget &m_owner;
    FrameOf m_frameOf;
    std::optional<qsizetype> m_index;
    // Where the slide under way started.
    std::optional<QRectF> m_from;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace quenby
