#pragma once

#include "Conversation/ConversationTool.h"
#include "Shell/Chat/ConversationStyle.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quenby {

// The tool calls of one tools item, one row per call keyed by the call's id: on the page
// the rounded rows that open onto their detail, 6 points apart; on a board card the compact
// tool lines, the thread's row spacing apart. A call keeps its row while the item changes
// around it, so an opened detail stays open as the call's status moves on.
class ToolBox final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QList<ConversationTool> tools;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit ToolBox(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The rows in order (ToolRowPage on the page, CardToolRow on a card).
    [[nodiscard]] QList<QWidget *> rows() const { return m_ordered; }

private:
    [[nodiscard]] QWidget *rowFor(const ConversationTool &tool, QHash<QString, QWidget *> &kept);

    Props m_props;
    QVBoxLayout *m_column = nullptr;
    // Keyed by the call's id and, for a repeated id, its place among its namesakes.
    QHash<QString, QWidget *> m_rows;
    QList<QWidget *> m_ordered;
    bool m_page = false;
};

} // namespace quenby
