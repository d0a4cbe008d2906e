#pragma once

#include "Design/WorkspaceTheme.h"

#include <QWidget>

namespace quenby {

// A ground filled with one colour token of the appearance in force, for a piece drawn alone
// on another surface than the window's own (a page on the board's colour). It may hold
// children; it adds nothing else.
class KitTokenGround final : public QWidget
{
    Q_OBJECT

public:
    explicit KitTokenGround(WorkspaceTheme::Token token, QWidget *parent = nullptr);

    [[nodiscard]] WorkspaceTheme::Token token() const { return m_token; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WorkspaceTheme::Token m_token;
};

} // namespace quenby
