#pragma once

#include <QWidget>

namespace quenby {

// The frame of a whole library page: its head on top and its content filling the rest, on
// the window's background.
class LibraryPage final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QWidget *head = nullptr;
        QWidget *content = nullptr;
    };

    explicit LibraryPage(Props props, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quenby
