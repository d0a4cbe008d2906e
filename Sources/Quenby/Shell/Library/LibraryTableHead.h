#pragma once

#include "Shell/Library/LibraryColumns.h"

#include <QStringList>
#include <QWidget>

namespace quenby {

// The labels over a library table's columns, placed by the rows' own column rule so they
// line up with the cells; entries past the fourth are not shown. A rule runs along its
// bottom.
class LibraryTableHead final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int headHeight = 36;

    explicit LibraryTableHead(QStringList columns, QWidget *parent = nullptr);

    [[nodiscard]] const QStringList &columns() const { return m_columns; }
    // The label drawn in each of the four labelled cells (empty when missing).
    [[nodiscard]] QStringList shownLabels() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_columns;
};

} // namespace quenby
