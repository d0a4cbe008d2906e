#pragma once

#include "Shell/Chat/Markdown/ChatInline.h"
#include "Design/WorkspaceTheme.h"

#include <QList>
#include <QMargins>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTextDocument;

namespace quenby {

// One selectable piece of a reply (a heading, a paragraph, a table cell, a code body): its
// runs inserted into a text document with a text cursor, never parsed from markup. Drag to
// select, double-click for a word, Ctrl+C copies, Ctrl+A selects the whole piece; a click on
// a link (without dragging) hands its address to `openLink`.
//
// A longer text that begins with the shown one (a reply still streaming) is appended, so the
// document lays out only its changed end. Colours are theme tokens kept on the runs and put
// back into the document whenever the appearance in force differs from the one it was drawn
// in.
class ChatText final : public QWidget
{
    Q_OBJECT
    // The words shown, for tools that read the screen.
    Q_PROPERTY(QString text READ text)

public:
    struct Props
    {
        QList<ChatInline::Run> runs;
        // The colour of runs that carry none of their own.
        WorkspaceTheme::Token color = WorkspaceTheme::Token::ink;
        Qt::Alignment alignment = Qt::AlignLeft;
        // Extra points between lines.
        qreal lineSpacing = 0;
        // Wraps at the width given; without, each line keeps its natural width (code).
        bool wraps = true;
        // Space around the text, inside the widget.
        QMargins padding;
        std::function<void(const QUrl &)> openLink;
    };

    explicit ChatText(Props props, QWidget *parent = nullptr);
    ~ChatText() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The text as shown, without formatting.
    [[nodiscard]] QString text() const;
    [[nodiscard]] const QTextDocument &document() const { return *m_document; }
    // The first line's baseline from the widget's top at its present width.
    [[nodiscard]] qreal firstBaseline() const;

    [[nodiscard]] QString selectedText() const;
    void select(int from, int to);
    void selectAll();
    void clearSelection();
    // Puts the selected text on the clipboard; with nothing selected it is left alone.
    void copy() const;
    // The link under `point` (widget coordinates), if any.
    [[nodiscard]] std::optional<QUrl> linkAt(const QPoint &point) const;

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Whether `next` only adds text at the end of what is shown.
    [[nodiscard]] bool extends(const Props &next) const;
    void rebuild();
    // Inserts the runs from `fromCharacter` of run `fromRun` on at the end, in one edit.
    void append(qsizetype fromRun, qsizetype fromCharacter);
    [[nodiscard]] QTextCharFormat colored(QTextCharFormat format) const;
    // Puts the theme's present colours back into the document when the appearance changed.
    void recolorIfNeeded();
    // Lays the document out at `width` (wrapping text only).
    void layOutAt(int width) const;
    [[nodiscard]] int positionAt(const QPoint &point) const;
    [[nodiscard]] QPointF documentOrigin() const;
    void textChanged();

    Props m_props;
    std::unique_ptr<QTextDocument> m_document;
    Appearance m_drawnIn = Appearance::light;
    std::optional<int> m_anchor;
    int m_position = 0;
    std::optional<QUrl> m_pressedLink;
    QPoint m_pressedAt;
    bool m_dragged = false;
    // The heights measured at the last few widths, and the width measured last.
    mutable std::array<std::pair<int, int>, 3> m_heights { { { -1, 0 }, { -1, 0 }, { -1, 0 } } };
    mutable int m_nextHeight = 0;
    mutable int m_measuredWidth = -1;
};

} // namespace quenby
