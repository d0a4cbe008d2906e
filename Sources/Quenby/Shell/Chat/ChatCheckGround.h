#pragma once

#include <QWidget>

namespace quenby {

// The ground the chat self-checks and the Latest render host their views on: the theme's
// surface colour over the whole widget, read afresh at every paint so the look in force wins.
class ChatCheckGround final : public QWidget
{
public:
    explicit ChatCheckGround(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
