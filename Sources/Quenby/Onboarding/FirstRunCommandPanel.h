#pragma once

#include "Onboarding/TourCommand.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace quenby {

// The commands a tour card lists: a prompt mark, the command (selectable, never wrapped) and
// what it does, one row each, on a sidebar-coloured card.
class FirstRunCommandPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<TourCommand> commands;
    };

    explicit FirstRunCommandPanel(Props props, QWidget *parent = nullptr);

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    // "▸" for a command that starts with "~", "$" for any other.
    [[nodiscard]] static QString promptMark(const QString &command);

    // The labels of row `row`: mark, command and note; null past the last row.
    [[nodiscard]] QLabel *cell(int row, int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    Props m_props;
    QGridLayout *m_grid = nullptr;
};

} // namespace quenby
