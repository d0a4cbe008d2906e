#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QString>
#include <QWidget>

class QAbstractButton;

namespace quenby {

// A small numeric stepper for a settings row: "−", the value as a whole number and its unit,
// "+", behind hairlines, in a 30-point box. A press steps the value by one, held within the
// range; a button whose step would leave the range is disabled.
class SettingsStepper final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<double> value;
        double lower = 0;
        double upper = 100;
        QString unit;
        // What assistive technology calls the stepper.
        QString label;
    };

    static constexpr int height = 30;
    static constexpr int stepWidth = 28;
    static constexpr int valueMinimumWidth = 58;
    static constexpr qreal radius = 6;

    explicit SettingsStepper(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the binding again.
    void refresh();

    // The value as shown: truncated to a whole number, a space and the unit ("13 pt").
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QAbstractButton *minus() const { return m_minus; }
    [[nodiscard]] QAbstractButton *plus() const { return m_plus; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(double delta);
    [[nodiscard]] int valueWidth() const;

    Props m_props;
    QAbstractButton *m_minus = nullptr;
    QAbstractButton *m_plus = nullptr;
};

} // namespace quenby
