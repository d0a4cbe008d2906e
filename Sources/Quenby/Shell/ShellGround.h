#pragma once

#include <QColor>
#include <QWidget>

namespace quenby {

// The window's ground: the background colour of the appearance in force, filling all the
// space it is given. It may hold children (the root view lays its layers over it); it adds
// nothing else.
class ShellGround final : public QWidget
{
    Q_OBJECT

public:
    explicit ShellGround(QWidget *parent = nullptr);

    // The colour it fills with.
    [[nodiscard]] static QColor color();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
