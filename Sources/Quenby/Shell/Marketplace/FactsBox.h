#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

// A box of facts about one item, each row a quiet label at the leading edge and its value
// at the trailing edge, one under the other with a hairline between them, on the surface in
// a rounded, bordered box. The box takes the values' views as its children.
class FactsBox final : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString label;
        QWidget *value = nullptr;
    };

    static constexpr int padding = 14;
    static constexpr int rowHeight = 36;
    static constexpr qreal radius = 16;

    explicit FactsBox(const QList<Row> &rows, QWidget *parent = nullptr);

    // A plain value: the text in ink, cut at its end when the row is too narrow.
    [[nodiscard]] static QWidget *text(const QString &value);

    [[nodiscard]] int rowCount() const { return int(m_labels.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_labels;
};

} // namespace quenby
