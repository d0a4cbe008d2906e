/*
 * Draws one form of the metrics header and measures any other form in the same style without
 * showing it. The constructor builds both text parts once and ends in apply, which setProps runs
 * again whenever the props differ, so the parts are hidden and refilled but not rebuilt. Drawing
 * and measuring both go through rowText and the style's small font, which keeps a measured width
 * true to what is later drawn.
 */
#include "Shell/Chat/Card/CardMetricsLine.h"

#include "Shell/Chat/Markdown/ChatStyledText.h"
#include "Shell/Kit/KitFigures.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"

#include <QTextLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The name's width on one line, measured as its own text measures itself: one unwrapped
// text layout line.
int metricsNameWidth(const QString &name, const QFont &font)
{
    QTextLayout layout(name, font);
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = int(name.size());
    range.format.setFont(font);
    // The font is also set as a format over the whole name, so the layout measures it the way
    // styled text is laid out.
    layout.setFormats({ range });
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(qreal(QWIDGETSIZE_MAX));
    layout.endLayout();
    // The width is rounded up, since a lost fraction could cut the last letter: 80.2 becomes 81.
    // Without a valid line the width is 0.
    return line.isValid() ? int(std::ceil(line.naturalTextWidth())) : 0;
}

} // namespace

CardMetricsLine::CardMetricsLine(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    m_model = new ChatStyledText({}, this);
    m_row = new KitWrapText({ .runs = {}, .color = WorkspaceTheme::Token::secondary, .equalDigits = true }, this);
    using namespace KitLayout;
    // Spare width lies before the words, so they end at the trailing edge.
    Row({ Stretch {}, Aligned { m_model, Qt::AlignTop }, Aligned { m_row, Qt::AlignTop } }).attachTo(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    apply();
}

void CardMetricsLine::setProps(Props props)
{
    // Equal props leave the parts and the parent's layout untouched.
    if (props == m_props)
        return;
    m_props = std::move(props);
    apply();
}

QString CardMetricsLine::rowText(const std::optional<QString> &model, const QString &row)
{
    return model ? u" · "_s + row : row;
}

void CardMetricsLine::apply()
{
    const QFont font = WorkspaceFont::font(m_props.style.small);
    m_model->setVisible(m_props.model.has_value());
    if (m_props.model) {
        m_model->setProps({ .runs = { { *m_props.model, font, WorkspaceTheme::Token::secondary } }, .maxLines = 1 });
        KitIdentity::set(*m_model, u"card-model"_s, *m_props.model);
    }
    // The name holds its width, except in the cut form, where it shrinks first.
    m_model->setSizePolicy(m_props.cut ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Together with the ignored size policy of the cut form, a minimum of zero lets the name
    // shrink as far as the room demands.
    m_model->setMinimumWidth(0);
    m_row->setVisible(m_props.row.has_value());
    if (m_props.row)
        m_row->setProps({ .runs = { { rowText(m_props.model, *m_props.row), font } },
            .color = WorkspaceTheme::Token::secondary,
            .equalDigits = true });
    // The size hint follows from the props, so the parent's layout has to ask for it again.
    updateGeometry();
}

int CardMetricsLine::idealWidth() const
{
    return idealWidth(m_props.model, m_props.row);
}

int CardMetricsLine::idealWidth(const std::optional<QString> &model, const std::optional<QString> &row) const
{
    const QFont font = WorkspaceFont::font(m_props.style.small);
    int width = 0;
    if (model) {
        width += metricsNameWidth(*model, font);
    }
    // Each part is rounded up by itself, as each is its own widget: a name of 80.2 and a row of
    // 45.5 need 81 + 46 = 127. The separator counts towards the row, and only when there is a
    // name.
    if (row)
        width += int(std::ceil(KitFigures::width(font, rowText(model, *row))));
    return width;
}

ChatStyledText *CardMetricsLine::modelText() const
{
    return m_props.model ? m_model : nullptr;
}

KitWrapText *CardMetricsLine::rowLabel() const
{
    // The widget outlives its text, so the props decide whether it counts as shown.
    return m_props.row ? m_row : nullptr;
}

QSize CardMetricsLine::sizeHint() const
{
    const QSize parts = QWidget::sizeHint();
    return QSize(idealWidth(), parts.height());
}

QSize CardMetricsLine::minimumSizeHint() const
{
    // No minimum width, so a parent may make the line narrower than its ideal and the cut form can
    // come into use.
    return QSize(0, QWidget::minimumSizeHint().height());
}

} // namespace quenby
