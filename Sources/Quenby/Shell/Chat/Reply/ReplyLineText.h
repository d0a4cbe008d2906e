#pragma once

#include "Design/WorkspaceTheme.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace quenby {

// One line of plain text in the reply box (a queued prompt, a command's description, the
// hint line): never read as markup, cut with an ellipsis when its room is short unless it
// keeps its natural width, painted in a colour token of the appearance in force.
class ReplyLineText final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        QFont font;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::ink;
        // Keeps its natural width instead of giving way with an ellipsis.
        bool natural = false;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit ReplyLineText(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The text as it shows at the present width.
    [[nodiscard]] QString shown() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
