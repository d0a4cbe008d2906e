#pragma once

#include "Design/WorkspaceTheme.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

namespace quenby {

// Words drawn from plain-text runs, each in its own face (a semibold lead, then the message),
// never read as markup. They wrap at word boundaries over as many lines as they need: the
// height follows the width given, and on its own the text asks for one line at its natural
// width. The colour is a theme token, resolved each time it paints, so a change of
// appearance repaints it right. Assistive technology reads it as one static text.
class KitWrapText final : public QWidget
{
    Q_OBJECT

public:
    struct Run
    {
        QString text;
        QFont font;
        // A colour of its own (a title run in ink before a secondary body); none takes the
        // text's colour.
        std::optional<WorkspaceTheme::Token> color;
    };

    struct Props
    {
        QList<Run> runs;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::ink;
        // One line whose digits take equal widths (times that tick); it never wraps.
        bool equalDigits = false;
    };

    explicit KitWrapText(Props props, QWidget *parent = nullptr);
    ~KitWrapText() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The runs joined, as read out.
    [[nodiscard]] QString text() const;
    // The first line's baseline, from the top, at the present width.
    [[nodiscard]] qreal firstBaseline() const;
    // How many lines the words take at the present width.
    [[nodiscard]] int lineCount() const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] const QTextLayout &laidOut(int width) const;

    Props m_props;
    // The last layout made and the width it was made for.
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable int m_layoutWidth = -1;
};

} // namespace quenby
