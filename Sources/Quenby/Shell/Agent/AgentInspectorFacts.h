#pragma once

#include "Presentation/AgentInspector.h"

#include <QList>
#include <QWidget>

#include <functional>

class QGridLayout;

namespace quenby {

// The facts of the agent's side panel between two rules: one row per fact, its label in label
// case and its value beside it. The runtime's value wears the runtime's mark; the board's is a
// link to that board ("agent-show-on-board") while the agent sits on one; any other value is
// text of at most two lines.
class AgentInspectorFacts final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<AgentInspector::Fact> facts;
        // Shows the agent on its board; empty when the agent has no board id.
        std::function<void()> showOnBoard;
    };

    static constexpr qreal textSize = 13;
    static constexpr int columnGap = 16;
    static constexpr int rowGap = 11;
    static constexpr int padding = 14;

    explicit AgentInspectorFacts(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether the fact's value is the board link.
    [[nodiscard]] static bool linksBoard(const AgentInspector::Fact &fact, bool onBoard);

private:
    void rebuild();
    // The value cell of one fact, named after its row.
    [[nodiscard]] QWidget *valueCell(const AgentInspector::Fact &fact, int row);

    Props m_props;
    QWidget *m_rows = nullptr;
};

} // namespace quenby
