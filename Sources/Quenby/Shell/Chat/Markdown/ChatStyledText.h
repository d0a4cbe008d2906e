#pragma once

#include "Design/Appearance.h"
#include "Design/WorkspaceTheme.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

namespace quenby {

// Words of the chat drawn from plain-text runs, each in its own face and colour token
// ("Needs your OK · " in accent before a title in ink; a verb in secondary before a path in
// mono): wrapped over as many lines as they need, or over at most `maxLines` lines with what
// does not fit cut at the tail of the last with "…" (one line for a title or a command line,
// two or three for a card's task). Never read as markup. Colours are resolved when it paints,
// so a change of appearance draws it right. Read out as one static text holding all the
// words, cut or not.
class ChatStyledText final : public QWidget
{
    Q_OBJECT
    // The words shown, for tools that read the screen.
    Q_PROPERTY(QString text READ text)

public:
    struct Run
    {
        QString text;
        QFont font;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::ink;

        friend bool operator==(const Run &, const Run &) = default;
    };

    struct Props
    {
        QList<Run> runs;
        // At most this many lines, the last cut at its tail, line breaks in the words running on
        // as spaces; 0 lets the words wrap over all the lines they need, keeping their breaks.
        // One line keeps a fixed height; otherwise the height follows the width.
        int maxLines = 0;

        friend bool operator==(const Props &, const Props &) = default;
    };

    static constexpr QStringView ellipsis = u"…";

    explicit ChatStyledText(Props props, QWidget *parent = nullptr);
    ~ChatStyledText() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The runs joined, as read out.
    [[nodiscard]] QString text() const;
    // What is drawn at the present width: the whole text, or its cut form.
    [[nodiscard]] QString shownText() const;
    // The same, line by line.
    [[nodiscard]] QStringList shownLines() const;
    // Whether words were left out at the present width.
    [[nodiscard]] bool cut() const;
    [[nodiscard]] int lineCount() const;
    // The height of the words at `width` within `lines` lines (0: all they need); nothing to
    // draw takes no height.
    [[nodiscard]] int heightFor(int width, int lines) const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Laid;
    [[nodiscard]] const Laid &laidOut(int width) const;
    // The height of one line in the tallest of the runs' faces.
    [[nodiscard]] int lineHeight() const;
    [[nodiscard]] bool empty() const;

    Props m_props;
    bool m_set = false;
    mutable std::unique_ptr<Laid> m_laid;
};

} // namespace quenby
