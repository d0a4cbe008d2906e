#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace quenby {

// The product's name set as a wordmark: "larkwell" in the workspace font, semibold, drawn a
// little tighter than the font's own spacing.
class LarkwellWordmark final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        qreal size = 22; // points
        // The foreground colour of the surroundings; invalid: the theme's ink.
        QColor colour;
    };

    inline static const QString text = QStringLiteral("larkwell");

    explicit LarkwellWordmark(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The wordmark's font at `size`: semibold, letters tracked by size x -0.04.
    [[nodiscard]] static QFont font(qreal size);
    [[nodiscard]] static qreal tracking(qreal size) { return size * -0.04; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
