/*
 * Builds the preview dialog around a text widget and paints the panel behind it. The sheet does
 * not listen to the model: refresh() pulls the text, once from the constructor and afterwards
 * whenever the owner calls it.
 */
#include "Feedback/FeedbackPreviewSheet.h"

#include "Feedback/FeedbackModel.h"
#include "Feedback/FeedbackPreviewText.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FeedbackPreviewSheet::FeedbackPreviewSheet(FeedbackModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(u"feedback-preview"_s);
    setWindowTitle(u"What's sent with this report"_s);
    setFixedSize(sheetSize);

    auto *title = new QLabel(u"What's sent with this report"_s, this);
    title->setObjectName(u"feedback-preview-title"_s);
    title->setTextFormat(Qt::PlainText);
    title->setFont(WorkspaceFont::font(15, QFont::DemiBold));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, WorkspaceTheme::ink());
    title->setPalette(palette);

    m_text = new FeedbackPreviewText(QString(), this);

    auto *close = new KitButton(
        { .title = u"Close"_s, .style = KitButton::Style::outline, .action = [this] { reject(); } }, this);
    close->setObjectName(u"feedback-preview-close"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    KitOutsetItem::add(*buttons, close);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(title);
    // The only stretch in the column, so the text takes all the height that the title and the
    // button leave.
    column->addWidget(m_text, 1);
    column->addLayout(buttons);

    // The model is the connection's context, so the connection ends with the model and the lambda
    // cannot reach a destroyed one.
    connect(this, &QDialog::finished, &m_model, [this] { m_model.setShowing(false); });
    refresh();
}

void FeedbackPreviewSheet::refresh()
{
    m_text->setText(m_model.shown() ? m_model.shown()->text : QString());
}

void FeedbackPreviewSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), WorkspaceTheme::background());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The text widget is a direct child, so its geometry is already in the sheet's coordinates.
    // Its own background is transparent, which lets this panel show through.
    panel.addRoundedRect(QRectF(m_text->geometry()), 8, 8);
    painter.fillPath(panel, WorkspaceTheme::surface());
}

} // namespace quenby
