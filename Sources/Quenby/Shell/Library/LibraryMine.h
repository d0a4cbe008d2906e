#pragma once

#include <QWidget>

class QScrollArea;

namespace quenby {

// The body of the "My library" tab: the tools row, the pills and the items in one scrolling
// column; nothing stays pinned at the top.
class LibraryMine final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QWidget *tools = nullptr;
        QWidget *pills = nullptr;
        QWidget *items = nullptr;
    };

    static constexpr int spacing = 14;

    explicit LibraryMine(Props props, QWidget *parent = nullptr);

    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }

private:
    QScrollArea *m_scroll = nullptr;
};

} // namespace quenby
