#pragma once

#include <QWidget>

namespace quenby {

// The first-run card's step counter: one capsule per step, the current one long, those up to
// and including it in the accent colour. One accessibility element, "Step 3 of 4".
class FirstRunStepCounter final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        int current = 1; // one-based
        int total = 4;
    };

    explicit FirstRunStepCounter(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // "Step <current> of <total>".
    [[nodiscard]] static QString label(int current, int total);
    // The capsule at zero-based `place`.
    [[nodiscard]] QRectF capsuleRect(int place) const;
    [[nodiscard]] bool capsuleFilled(int place) const { return place < m_props.current; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal capsuleHeight = 6;
    static constexpr qreal shortWidth = 6;
    static constexpr qreal longWidth = 16;
    static constexpr qreal spacing = 5;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
