#pragma once

#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace quenby {

// The thread's plain text buttons: words in one face and colour token with no capsule of
// their own (the earlier-conversation toggle, the earlier-messages control, a disclosure's
// label). A disclosure also draws a chevron before its words, turned down while open.
// Under the pointer or pressed the words darken to ink.
class ThreadPlainButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        QFont font;
        WorkspaceTheme::Token color = WorkspaceTheme::Token::secondary;
        // Draws a disclosure chevron before the title: down when true, right when false.
        std::optional<bool> disclosure;
        // Takes the full width offered, words centred; otherwise its natural size.
        bool centred = false;
        // Points above and below the words.
        int verticalPadding = 0;
        std::function<void()> action;
    };

    explicit ThreadPlainButton(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] int chevronSpace() const;

    Props m_props;
    bool m_hovering = false;
};

} // namespace quenby
