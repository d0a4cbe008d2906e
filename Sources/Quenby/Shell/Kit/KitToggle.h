#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QAbstractButton>
#include <QString>

namespace quenby {

// An on/off switch (a 30 by 18 point track with a sliding knob) with an optional label
// beside it. Clicking anywhere on it writes the opposite of the bound value; it then shows
// whatever the owner of the value holds. Disabled, or inside a disabled part of a page, it
// is drawn at 45 % and ignores clicks.
class KitToggle final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString label;
        KitBinding<bool> isOn;
        bool disabled = false;
    };

    static constexpr int switchWidth = 30;
    static constexpr int switchHeight = 18;

    explicit KitToggle(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the bound value again and redraws; for owners whose value changed elsewhere.
    void refresh();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    void changeEvent(QEvent *event) override;

private:
    [[nodiscard]] QFont labelFont() const;

    Props m_props;
};

} // namespace quenby
