#pragma once

#include "Design/WorkspaceTheme.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace quenby {

// Plain words wrapped over at most `lines` lines, the last one cut with "…"; the height follows
// the width given. Read out whole by assistive technology, whatever is cut.
class KitClampedText final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        QFont font;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::secondary;
        int lines = 2;
    };

    explicit KitClampedText(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The lines drawn at the present width.
    [[nodiscard]] QStringList shownLines() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
};

} // namespace quenby
