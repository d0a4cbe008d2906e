#pragma once

#include <QString>
#include <QWidget>

namespace quenby {

// One of the application's vector icons (ShellIcon), stretched to the view's frame, in the
// variant of the appearance in force; nothing when the set has no such icon. The caller sets
// the size.
class ShellIconView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString name;
    };

    explicit ShellIconView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
