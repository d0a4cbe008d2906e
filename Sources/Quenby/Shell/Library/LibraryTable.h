#pragma once

#include <QStringList>
#include <QWidget>

namespace quenby {

class LibraryTableHead;

// The rounded box of a library list: the column labels when there are any, then the rows
// and group heads the page gives, one under the other. The last row's bottom rule falls
// just outside the box, so the last row ends on the border instead of doubling it. Rows
// keep inside its rounded corners; it does not scroll.
class LibraryTable final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal radius = 18;

    LibraryTable(QStringList columns, const QList<QWidget *> &content, QWidget *parent = nullptr);

    [[nodiscard]] LibraryTableHead *head() const { return m_head; }
    [[nodiscard]] const QList<QWidget *> &content() const { return m_content; }
    // Takes `content` in place of the present pieces, in its order. Pieces kept from before
    // stay as they are; the table owns the new ones and deletes those no longer given.
    void setContent(const QList<QWidget *> &content);

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Asks the layout again once the width differs from the one the size hint was made for.
    void followWidth();
    [[nodiscard]] int contentHeight(QWidget &piece, int width) const;
    // Gives every row and the head state and action cells that fit the rows' words.
    void fitCells();
    void place();

    LibraryTableHead *m_head = nullptr;
    QList<QWidget *> m_content;
    QWidget *m_border = nullptr;
    mutable int m_hintWidth = -1;
};

} // namespace quenby
