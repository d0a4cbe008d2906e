#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

// Facts about one item, one row per fact in order, each a quiet label and its value; the box
// takes the values' views as its children. Two forms:
// - `list` (the profile and team pages): the label at the leading edge and the value at the
//   trailing edge, a hairline between rows, on the surface in a rounded, bordered box;
// - `grid` (the marketplace item pages): two columns 18 points apart, rows 12 points apart,
//   the label in its label form and the value beside it on the label's baseline, wrapping to
//   as many lines as it needs, in 13.5-point ink unless the value's view sets its own font.
class FactsBox final : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString label;
        QWidget *value = nullptr;
    };

    enum class Form { list, grid };

    static constexpr int padding = 14;
    static constexpr int rowHeight = 36;
    static constexpr qreal radius = 16;
    static constexpr int gridColumnSpacing = 18;
    static constexpr int gridRowSpacing = 12;

    explicit FactsBox(const QList<Row> &rows, QWidget *parent = nullptr);
    FactsBox(const QList<Row> &rows, Form form, QWidget *parent = nullptr);

    // A plain value of the list form: the text in ink, cut at its end when the row is too narrow.
    [[nodiscard]] static QWidget *text(const QString &value);
    // A plain value of the grid form: the text, wrapping.
    [[nodiscard]] static QWidget *gridText(const QString &value);
    // The grid form's fonts.
    [[nodiscard]] static QFont gridLabelFont();
    [[nodiscard]] static QFont gridValueFont();

    [[nodiscard]] Form form() const { return m_form; }
    // The labels' views, in order.
    [[nodiscard]] const QList<QWidget *> &labels() const { return m_labels; }

    [[nodiscard]] int rowCount() const { return int(m_labels.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildList(const QList<Row> &rows);
    void buildGrid(const QList<Row> &rows);

    Form m_form = Form::list;
    QList<QWidget *> m_labels;
};

} // namespace quenby
