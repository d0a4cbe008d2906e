#pragma once

#include <QObject>

class QWidget;

namespace quenby {

// Counts the paints one widget is given, from its construction on.
class BenchPaints final : public QObject
{
public:
    explicit BenchPaints(QWidget &widget);

    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quenby
