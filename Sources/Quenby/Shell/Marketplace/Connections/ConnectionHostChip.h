#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace quenby {

// One host a package connection may reach, with the button that takes it off: the host in
// the mono face and a small cross, inside a thin rounded edge.
class ConnectionHostChip final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString host;
        std::function<void()> remove;
    };

    static constexpr int chipHeight = 26;
    static constexpr qreal radius = 8;

    explicit ConnectionHostChip(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] QAbstractButton *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QAbstractButton *m_remove = nullptr;
};

} // namespace quenby
