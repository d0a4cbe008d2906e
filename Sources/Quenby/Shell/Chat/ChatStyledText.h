#pragma once

#include "Appearance.h"
#include "WorkspaceTheme.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

namespace quenby {

// Words of the chat drawn from plain-text runs, each in its own face and colour token
// ("Needs your OK · " in accent before a title in ink; a verb in secondary before a path in
// mono): either wrapped over as many lines as they need, or kept on one line and cut at the
// tail with "…" when the width runs out. Never read as markup. Colours are resolved when it
// paints, so a change of appearance draws it right. Read out as one static text.
class ChatStyledText final : public QWidget
{
    Q_OBJECT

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
        // One line cut at the tail; otherwise the words wrap and the height follows the width.
        bool oneLine = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    static constexpr QStringView ellipsis = u"…";

    explicit ChatStyledText(Props props, QWidget *parent = nullptr);
    ~ChatStyledText() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The runs joined, as read out.
    [[nodiscard]] QString text() const;
    // What is drawn at the present width: the whole text, or on one line its cut form.
    [[nodiscard]] QString shownText() const;
    // Whether the one line is cut at the present width.
    [[nodiscard]] bool cut() const;
    [[nodiscard]] int lineCount() const;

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

    Props m_props;
    bool m_set = false;
    mutable std::unique_ptr<Laid> m_laid;
};

} // namespace quenby
