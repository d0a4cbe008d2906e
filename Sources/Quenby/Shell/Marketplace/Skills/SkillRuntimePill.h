#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

// One runtime a skill works with: a small rounded square in the runtime's colour and its
// name in the mono face, inside a hairline capsule 26 points tall.
class SkillRuntimePill final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        // Read each time the pill paints, so it follows the appearance.
        std::function<QColor()> color;
    };

    static constexpr int height = 26;
    static constexpr int inset = 10;
    static constexpr int gap = 6;
    static constexpr qreal mark = 7;
    static constexpr qreal markRadius = 2;

    explicit SkillRuntimePill(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
