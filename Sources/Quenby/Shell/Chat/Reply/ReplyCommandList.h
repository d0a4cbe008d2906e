#pragma once

#include "Conversation/ConversationCommand.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace quenby {

class ReplyCommandRow;

// The reply box's slash-command list: the rows it is given, stacked without spacing in a
// rounded overlay panel edged with a hairline, the row at `highlighted` on the selection
// colour. A click on a row chooses its command. The rows paint only their words, inset from
// the edge, so the panel's rounded corners need no clipping.
class ReplyCommandList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        // The commands shown, already cut to the layout's limit.
        QList<ConversationCommand> commands;
        int highlighted = 0;
        double body = 13;
        std::function<void(const QString &name)> choose;
    };

    explicit ReplyCommandList(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] const QList<ReplyCommandRow *> &rows() const { return m_rows; }

    static constexpr qreal radius = 14;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QList<ReplyCommandRow *> m_rows;
};

} // namespace quenby
