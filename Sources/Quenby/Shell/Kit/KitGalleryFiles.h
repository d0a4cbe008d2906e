#pragma once

#include "Shell/Kit/CodeView.h"

#include <QList>
#include <QWidget>

namespace quenby {

// The gallery's files section: file tree rows of every kind, mark and forced state, the three
// file marks, a unified code view with syntax and changed lines, and a side-by-side diff.
class KitGalleryFiles final : public QWidget
{
    Q_OBJECT

public:
    explicit KitGalleryFiles(QWidget *parent = nullptr);

    // The five lines of the unified view.
    [[nodiscard]] const QList<CodeView::Line> &code() const { return m_code; }

private:
    QList<CodeView::Line> m_code;
};

} // namespace quenby
