#pragma once

#include "Board/BoardCardChip.h"
#include "Presentation/AgentRow.h"

#include <QPointF>
#include <QWidget>

class QPainter;

namespace quenby {

// An agent's state as the dot of a board card's chip (a 12-point frame), for lists that show
// agents by their tone: working runs, idle idles, stopped sleeps, attention waits for the
// person. A mark, hidden from assistive technology: the row that holds it says the state in
// words. Owners paint it with paint(); the widget is for layouts that need one alone.
class StateDot final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        AgentRow::Tone tone = AgentRow::Tone::idle;
    };

    explicit StateDot(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The chip whose dot stands for `tone`.
    [[nodiscard]] static BoardCardChip chip(AgentRow::Tone tone);
    // Draws the dot of `tone` with its 12-point frame centred on `centre`.
    static void paint(QPainter &painter, AgentRow::Tone tone, const QPointF &centre);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
