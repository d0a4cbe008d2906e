#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QScrollArea>
#include <QString>

namespace quenby {

class ChatText;

// A tool call's detail on the agent's page: its text verbatim in Geist Mono at the small
// size, secondary, wrapping and selectable, in a vertical scroll area with its bar shown as
// tall as the text up to the style's `detailHeight`.
class ToolDetails final : public QScrollArea
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        ConversationStyle style;
    };

    explicit ToolDetails(Props props, QWidget *parent = nullptr);
    ~ToolDetails() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] ChatText *text() const { return m_text; }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    Props m_props;
    ChatText *m_text = nullptr;
};

} // namespace quenby
