#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/Kit/KitLook.h"
#include "Shell/Kit/KitSwitch.h"

#include <QAbstractButton>
#include <QString>

#include <optional>

namespace quenby {

// A labelled on/off control: a 30 by 18 point switch, then the label. Clicking anywhere on
// the row (or Space) writes the opposite of the bound value once; it then shows whatever
// the owner of the value holds, the knob easing there. Disabled, or inside a disabled part
// of a page, it is drawn at 45 % and ignores clicks. It reads as a checked button while on;
// the switch itself is painted, not a widget, so it is not an element of its own.
//
// Its keyboard focus ring lies 3 points outside the track, in a band the widget reserves
// around its frame: add it to layouts through KitOutsetItem (or KitLayout).
class KitToggle final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString label;
        KitBinding<bool> isOn;
        bool disabled = false;
        // Renders: `focus` draws the focus ring; the toggle has no hover or pressed look of
        // its own, so those draw it at rest.
        std::optional<KitLook> look;
    };

    static constexpr int switchWidth = 30;
    static constexpr int switchHeight = 18;
    static constexpr int spacing = 8;
    static constexpr int ringBand = 4;

    explicit KitToggle(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the bound value again and redraws; for owners whose value changed elsewhere.
    void refresh();

    // The switch's track in the widget's coordinates.
    [[nodiscard]] QRectF track() const;
    [[nodiscard]] qreal knobPosition() const { return m_travel.position(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    void changeEvent(QEvent *event) override;
    [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
    [[nodiscard]] static QFont labelFont();
    [[nodiscard]] bool focusedLook() const;

    Props m_props;
    KitSwitch::Travel m_travel;
};

} // namespace quenby
