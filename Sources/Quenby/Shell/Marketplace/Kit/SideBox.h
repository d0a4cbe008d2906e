#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace quenby {

// A box of an item page's side column: its pieces one under the other at the leading edge,
// 14 points apart, 18 points in from every side, on a rounded surface with a hairline edge,
// as wide as the column.
class SideBox final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 14;
    static constexpr int padding = 18;
    static constexpr qreal radius = 18;

    explicit SideBox(const QList<QWidget *> &content, QWidget *parent = nullptr);

    void addWidget(QWidget *piece);
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column = nullptr;
};

} // namespace quenby
