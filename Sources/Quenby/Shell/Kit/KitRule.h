#pragma once

#include <QWidget>

namespace quenby {

// A one-point line between rows and sections: horizontal across the width it is given, or
// vertical down the height. It is decoration only: no focus, no clicks, not in the
// accessibility tree.
class KitRule : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // Callers mark the rules they would like dashed; every rule draws the same solid line.
        bool dashed = false;
        // The stronger line colour.
        bool strong = false;
        bool vertical = false;
    };

    // A horizontal rule in the plain line colour.
    explicit KitRule(QWidget *parent = nullptr);
    explicit KitRule(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
