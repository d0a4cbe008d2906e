#pragma once

#include "Shell/Chat/ConversationStyle.h"

#include <QScrollArea>
#include <QString>

class QLabel;

namespace quenby {

// The detail pane of a tool row on the page: the call's output or command in the mono face,
// quiet and selectable, wrapped to the width. The pane is as tall as its text up to the
// style's detail height, and scrolls beyond that.
class ToolDetails final : public QScrollArea
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        ConversationStyle style;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit ToolDetails(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QLabel *words() const { return m_words; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

private:
    Props m_props;
    QLabel *m_words = nullptr;
};

} // namespace quenby
