#pragma once

#include <QWidget>

#include <optional>

namespace quenby {

// A still placeholder block in the skeleton colour where content is loading: `height` points
// high and `width` wide, or, without a width, across all the width offered. It does not move.
class Skeleton final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<qreal> width;
        qreal height = 12;
    };

    explicit Skeleton(Props props, QWidget *parent = nullptr);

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
