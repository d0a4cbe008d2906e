#pragma once

#include <QWidget>

namespace quenby {

// The line between two groups of a kit-drawn menu: a rule with 5 points of space above and
// below, 11 points in all. Decoration only.
class MenuDivider final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int space = 5;

    explicit MenuDivider(QWidget *parent = nullptr);
};

} // namespace quenby
