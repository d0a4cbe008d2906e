/*
 * Builds the head of a sheet once, in the constructor: an optional subtitle widget goes into a
 * SheetHead, which sits in a padded row above a rule. The props are kept as given and have no
 * setter, so a new title or subtitle needs a new header. The subtitle cuts its text afresh at each
 * paint, from the width it has then.
 */
#include "Shell/Kit/KitSheetHeader.h"

#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/SheetHead.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// One line of text cut with an ellipsis when the head is too narrow for it.
class SheetHeaderSubtitle final : public QWidget
{
public:
    // The accessible name is the whole text, so a screen reader still gets the words the ellipsis
    // hides.
    explicit SheetHeaderSubtitle(QString text)
        : m_text(std::move(text))
    {
        setObjectName(u"sheet-subtitle"_s);
        setAccessibleName(m_text);
        setFont(WorkspaceFont::font(12));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
    }
    // Zero width lets a layout squeeze the line below its full text; with the hint as minimum the
    // ellipsis would not come into play.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::secondary());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

} // namespace

KitSheetHeader::KitSheetHeader(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QList<QWidget *> detail;
    // A subtitle that is set but empty still makes a widget and takes a line's height; only an
    // unset one is left out.
    if (m_props.subtitle)
        detail.append(new SheetHeaderSubtitle(*m_props.subtitle));
    // Always closable: without an action the button still shows and does nothing.
    std::function<void()> close = m_props.close ? m_props.close : [] {};
    m_head = new SheetHead({ .title = m_props.title, .onClose = std::move(close) }, {}, detail);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QVBoxLayout;
    row->setContentsMargins(18, 14, 18, 14);
    row->addWidget(m_head);
    column->addLayout(row);
    // Outside the padded row, so the rule runs the full width of the sheet.
    column->addWidget(new KitRule({ .dashed = true, .strong = true }));
}

} // namespace quenby
