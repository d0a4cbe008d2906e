#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace quenby {

// A titled block of a side column: the title in small medium-weight tertiary text, then the
// rows, 6 points apart, across the full width.
class SidePanelSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
    };

    SidePanelSection(Props props, const QList<QWidget *> &rows, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

private:
    Props m_props;
    QLabel *m_title = nullptr;
};

} // namespace quenby
