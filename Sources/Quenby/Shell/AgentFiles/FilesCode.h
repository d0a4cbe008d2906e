#pragma once

#include "Shell/Kit/CodeView.h"

#include <QList>
#include <QScrollArea>
#include <QStringView>

namespace quenby {

// Code in the Files tab's right pane: one numbered code view, 10 points in from the top and
// the bottom, in a pane that scrolls only up and down. A line is never wrapped; what passes
// the pane's edge is cut off. The code view paints only the rows in sight, so a file of many
// thousand lines opens at once.
class FilesCode final : public QScrollArea
{
    Q_OBJECT

public:
    struct Props
    {
        QList<CodeView::Line> lines;
    };

    static constexpr int verticalPadding = 10;

    explicit FilesCode(Props props, QWidget *parent = nullptr);

    // The lines live in the code view alone: a long file is held once.
    [[nodiscard]] const QList<CodeView::Line> &lines() const { return m_code->props().lines; }
    void setProps(Props props);

    [[nodiscard]] CodeView *codeView() const { return m_code; }

    // A whole text as numbered lines, coloured by the language its path names: one closing
    // line feed ends the last line rather than starting an empty one, so two at the end leave
    // one empty last line, and an empty text is one empty line numbered 1.
    [[nodiscard]] static QList<CodeView::Line> numbered(QStringView text, QStringView path);

private:
    CodeView *m_code = nullptr;
};

} // namespace quenby
