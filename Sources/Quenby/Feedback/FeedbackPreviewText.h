#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace quenby {

// The read-only, selectable, scrolling text of the preview of what a report sends: the
// fixed-pitch system font at 11 points, 8 points in from every edge, on no background of its
// own (the sheet draws the panel behind it).
class FeedbackPreviewText final : public QWidget
{
    Q_OBJECT

public:
    explicit FeedbackPreviewText(const QString &text = QString(), QWidget *parent = nullptr);

    // Replaces the text only when it differs, so a redraw keeps the selection and the scroll.
    void setText(const QString &text);
    [[nodiscard]] QString text() const;

    [[nodiscard]] QPlainTextEdit *view() const { return m_view; }

private:
    QPlainTextEdit *m_view = nullptr;
};

} // namespace quenby
