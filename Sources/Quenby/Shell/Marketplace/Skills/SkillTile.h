#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// The square tile of a skill: the first letter of its name on a tint chosen by the name, so
// one skill keeps its colour wherever it shows. Decoration only: it takes no clicks and
// assistive technology passes over it.
class SkillTile final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
        qreal size = 30;
    };

    explicit SkillTile(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
