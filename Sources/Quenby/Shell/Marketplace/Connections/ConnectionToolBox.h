#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quenby {

// The rounded box that holds a connection's tool rows and the button under them.
class ConnectionToolBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal radius = 16;

    explicit ConnectionToolBox(QWidget *parent = nullptr);

    void addRow(QWidget *row);
    void addFooter(QWidget *footer);
    [[nodiscard]] int rowCount() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column = nullptr;
    int m_rows = 0;
};

} // namespace quenby
