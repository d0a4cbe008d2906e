/*
 * Places two code views side by side with a one-point rule between them, working out the geometry
 * by hand instead of using a layout. setProps() fills the titles and views first, then place()
 * positions them from their new heights, and it runs again on each resize. titleBlock() and the
 * paddings feed both the size hints and place(), so the height asked for and the height used
 * agree.
 */
#include "Shell/Kit/SideBySide.h"

#include "Presentation/LabelCase.h"
#include "Shell/Kit/KitRule.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quenby {
namespace {

QFont sideTitleFont()
{
    return WorkspaceFont::font(SideBySide::titleSize, QFont::Medium);
}

int sideTitleLineHeight()
{
    const QFontMetricsF metrics(sideTitleFont());
    // Ascent and descent without the leading, rounded up so a single line fits: 11.6 + 3.1 becomes
    // 15.
    return int(std::ceil(metrics.ascent() + metrics.descent()));
}

// A column's title: one line, cut at its end when it does not fit, read by assistive
// technology as the text it shows.
class SideBySideTitle final : public QWidget
{
public:
    explicit SideBySideTitle(QWidget *parent)
        : QWidget(parent)
    {
        // Mouse events pass through to the widget beneath, so the title never takes a click or the
        // focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setFont(sideTitleFont());
    }

    void setTitle(const QString &title)
    {
        m_title = title;
        // The accessible name holds the whole title, even when painting cuts it short.
        setAccessibleName(title);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::text3());
        const QFontMetricsF metrics(font());
        // The text is cut to the current width on each paint, so m_title stays whole and reappears
        // when the column widens.
        painter.drawText(
            QRectF(rect()), Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(m_title, Qt::ElideRight, width()));
    }

private:
    QString m_title;
};

} // namespace

SideBySide::SideBySide(Props props, QWidget *parent)
    : QWidget(parent)
    , m_leftTitle(new SideBySideTitle(this))
    , m_rightTitle(new SideBySideTitle(this))
    , m_leftView(new CodeView({ {}, true }, this))
    , m_rightView(new CodeView({ {}, true }, this))
    , m_rule(new KitRule({ true, true, true }, this))
{
    // The fixed vertical policy holds the widget to the height of sizeHint(), which follows the
    // taller column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void SideBySide::setProps(Props props)
{
    m_props = std::move(props);
    const auto title = [](QWidget *widget, const std::optional<QString> &text) {
        // The cast holds because the constructor makes both title widgets as SideBySideTitle; the
        // header keeps them as QWidget since that class is local to this file. A title that is
        // present but empty still counts as a title and takes up its room.
        static_cast<SideBySideTitle *>(widget)->setTitle(text ? shownTitle(*text) : QString());
        widget->setVisible(text.has_value());
    };
    title(m_leftTitle, m_props.leftTitle);
    title(m_rightTitle, m_props.rightTitle);
    m_leftView->setProps({ m_props.left, true });
    m_rightView->setProps({ m_props.right, true });
    // Must follow the changes to the views, whose minimum heights are read by the size hints and
    // by place().
    updateGeometry();
    place();
}

QString SideBySide::shownTitle(const QString &title)
{
    return labelCase(title);
}

CodeView::Line SideBySide::filler(qint64 id)
{
    return { id, std::nullopt, std::nullopt, CodeView::Line::Kind::context, { CodeView::Token {} } };
}

int SideBySide::titleBlock(const std::optional<QString> &title) const
{
    return title ? titleTopPadding + sideTitleLineHeight() : 0;
}

int SideBySide::columnHeight(const CodeView &view, const std::optional<QString> &title) const
{
    // For a title line of 15 and a view 63 high: 23 + 10 + 63 + 10 = 106, or 83 without a title.
    return titleBlock(title) + codePadding + view.minimumSizeHint().height() + codePadding;
}

QSize SideBySide::sizeHint() const
{
    const int column = std::max(m_leftView->sizeHint().width(), m_rightView->sizeHint().width());
    // Both columns get the wider one's width, plus one for the rule: views of 300 and 340 give
    // 681.
    return QSize(2 * column + 1, minimumSizeHint().height());
}

QSize SideBySide::minimumSizeHint() const
{
    const int height
        = std::max(columnHeight(*m_leftView, m_props.leftTitle), columnHeight(*m_rightView, m_props.rightTitle));
    // The width of 1 lets a parent squeeze the columns below what their views would like; the
    // height is not given up.
    return QSize(1, height);
}

void SideBySide::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void SideBySide::place()
{
    // The two columns share the width evenly, the rule between them; the columns hang from the
    // top, the rule runs the whole height.
    const int leftWidth = std::max(0, (width() - 1) / 2);
    // An odd point goes to the right column: a width of 100 gives 49, the rule at 49, and 51 - 1 =
    // 50 from x 50. At width 0 the right width would be -1, so it is held at 0.
    const int rightLeft = leftWidth + 1;
    const int rightWidth = std::max(0, width() - rightLeft);
    m_rule->setGeometry(leftWidth, 0, 1, height());
    const auto column
        = [this](int x, int columnWidth, QWidget *title, CodeView *view, const std::optional<QString> &text) {
              if (text) {
                  title->setGeometry(x + titleSidePadding, titleTopPadding,
                      std::max(0, columnWidth - 2 * titleSidePadding), sideTitleLineHeight());
              }
              // The view keeps its own minimum height, so a shorter column leaves empty space
              // beneath it.
              view->setGeometry(x, titleBlock(text) + codePadding, columnWidth, view->minimumSizeHint().height());
          };
    column(0, leftWidth, m_leftTitle, m_leftView, m_props.leftTitle);
    column(rightLeft, rightWidth, m_rightTitle, m_rightView, m_props.rightTitle);
}

} // namespace quenby
