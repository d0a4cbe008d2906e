#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

class KitWrapText;

// A small label bubble in the tooltip colours: the words in 12 points on the tooltip fill,
// 9 points either side and 5 above and below, in a rectangle of radius 8. The bubble keeps
// its natural size in both directions. Pages place it themselves; it has no timer.
class KitTooltip final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
    };

    explicit KitTooltip(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    KitWrapText *m_words = nullptr;
};

} // namespace quenby
