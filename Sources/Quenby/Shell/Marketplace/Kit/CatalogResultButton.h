#pragma once

#include "Shell/Kit/KitText.h"

#include <QAbstractButton>
#include <QMargins>
#include <QString>

class QFont;
class QLabel;

namespace quenby {

class ShownLabel;
class ShownName;

// What a catalog sheet's result row is, whichever catalog it lists: a row that reads as a
// button, whose labels only draw (a press anywhere is the row's), that sits on a bordered
// surface while selected and keeps its description to two lines of the width it has. It is
// checkable only for its accessible state: the sheet decides the selection, and a press hands
// it the row's `pressed`. Main thread.
class CatalogResultButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int textSpacing = 3;
    static constexpr qreal radius = 10;
    // The row's margins, left and right, top and bottom.
    static constexpr int side = 10;
    static constexpr int vertical = 9;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    explicit CatalogResultButton(const QString &identifier, QWidget *parent);

    [[nodiscard]] static QMargins margins() { return { side, vertical, side, vertical }; }
    // A label of the row, which leaves presses to the row.
    [[nodiscard]] static QLabel *rowLabel(const QFont &font, KitText::Token color);
    // A label of the row for a name or line the registry wrote.
    [[nodiscard]] static ShownLabel *nameLabel(const QFont &font, KitText::Token color);
    // Puts `text` in `label` as at most two lines `textWidth` wide; a row not laid out yet
    // (a width of 40 or less) wraps at `standIn`.
    static void fitTwoLines(QLabel &label, const ShownName &text, int textWidth, int standIn);

    [[nodiscard]] virtual bool selected() const = 0;
    virtual void pressed() = 0;
    // Wraps the description again to the row's width.
    virtual void fitDescription() = 0;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace quenby
