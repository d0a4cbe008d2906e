#pragma once

#include <QDialog>

namespace quenby {

class FeedbackModel;
class FeedbackPreviewText;

// The sheet that shows what a report sends: a title, the diagnostics' JSON in a scrolling
// panel and "Close". It is 640 by 520 points whatever the text. Closing it in any way
// (Close, Escape, the window's close button) sets the model's `showing` to false.
class FeedbackPreviewSheet final : public QDialog
{
    Q_OBJECT

public:
    explicit FeedbackPreviewSheet(FeedbackModel &model, QWidget *parent = nullptr);

    // Shows the model's preview text (none: empty).
    void refresh();

    [[nodiscard]] FeedbackPreviewText *text() const { return m_text; }

    static constexpr QSize sheetSize { 640, 520 };

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FeedbackModel &m_model;
    FeedbackPreviewText *m_text = nullptr;
};

} // namespace quenby
