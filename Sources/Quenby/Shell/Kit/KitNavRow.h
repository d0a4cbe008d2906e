#pragma once

#include "Shell/Kit/KitGlyph.h"
#include "Support/ShownName.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class BlurredShadow;
class KitFade;

// One clickable row of the sidebar: an optional glyph, the title and trailing content (a
// count, a dot, a badge), 34 points high. Selected (`on`), dragged, dim and hovered rows
// each have their look; `compact` is the collapsed sidebar's 40-point form in which only
// the glyph shows. A dragged row floats: surface fill, a soft shadow and 6 points to the
// right. While the interface checks run, the glyph's rectangle is probed under `iconProbe`.
class KitNavRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        // An agent's or a board's name from elsewhere, or the sidebar's own word, as the text
        // rule shows a name.
        ShownName title;
        std::optional<KitGlyph> glyph;
        bool on = false;
        bool dragging = false;
        bool dim = false;
        bool compact = false;
        std::optional<QString> iconProbe;
        std::function<void()> action;
        // Content at the trailing end; the row takes it as its child.
        QWidget *trailing = nullptr;
    };

    static constexpr int rowHeight = 34;
    static constexpr int compactWidth = 40;
    static constexpr int sidePadding = 8;
    static constexpr int spacing = 10;
    static constexpr int glyphSize = 16;
    static constexpr int radius = 10;
    static constexpr int dragShift = 6;
    // Room around the frame for a dragged row's shadow and shift.
    static constexpr int shadowBand = 20;

    explicit KitNavRow(Props props, QWidget *parent = nullptr);
    ~KitNavRow() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] bool hovering() const { return m_hovering; }
    // Forces the pointer-over state (renders, tests).
    void setHovering(bool hovering);

    // The parts in the row's own coordinates, within its frame.
    [[nodiscard]] QRect frameRect() const;
    [[nodiscard]] std::optional<QRect> glyphRect() const;
    [[nodiscard]] QRect titleRect() const;

    // The colours the row draws in its present state.
    [[nodiscard]] QColor textColor() const;
    // Invalid when the row draws no background.
    [[nodiscard]] QColor background() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    void placeTrailing();
    void publishProbe();
    [[nodiscard]] QRect contentFrame() const;

    Props m_props;
    bool m_hovering = false;
    std::unique_ptr<KitFade> m_hover;
    std::unique_ptr<BlurredShadow> m_shadow;
};

} // namespace quenby
