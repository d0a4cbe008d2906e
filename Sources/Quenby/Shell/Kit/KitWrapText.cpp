/*
 * Draws runs of differently styled text in one of two ways. Ordinary text goes through a
 * QTextLayout that wraps at the widget's width; equal-digit text is a single line measured and
 * drawn run by run through KitFigures. For wrapped text, the sizes, baseline, line count and
 * painting come from laidOut, which caches one layout for one width until setProps drops it. An
 * accessibility factory, installed when the first widget is made, lets the joined runs be read out
 * as the name.
 */
#include "Shell/Kit/KitWrapText.h"

#include "Shell/Kit/KitFigures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// Read out as static text with the words as its name.
class WrapTextAccessible final : public QAccessibleWidget
{
public:
    explicit WrapTextAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget wins. The cast holds because the factory makes this object for
        // a KitWrapText alone.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const KitWrapText *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *wrapTextAccessible(const QString &, QObject *object)
{
    if (auto *text = qobject_cast<KitWrapText *>(object))
        return new WrapTextAccessible(text);
    return nullptr;
}

void installWrapTextAccessibility()
{
    // A function-local static runs its initialiser once, so many widgets still install one
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(wrapTextAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// The tallest ascent and line of the runs: the one line of equal-digit text.
struct WrapLineMetrics
{
    qreal ascent = 0;
    qreal height = 0;
};

// Ascent and height are maximised separately: ascents 10 and 12 with heights 16 and 15 give 12 and
// 16. No runs give zeros.
WrapLineMetrics wrapLineMetrics(const QList<KitWrapText::Run> &runs)
{
    WrapLineMetrics line;
    for (const KitWrapText::Run &run : runs) {
        const QFontMetricsF metrics(run.font);
        line.ascent = std::max(line.ascent, metrics.ascent());
        line.height = std::max(line.height, metrics.height());
    }
    return line;
}

} // namespace

KitWrapText::KitWrapText(Props props, QWidget *parent)
    : QWidget(parent)
{
    installWrapTextAccessibility();
    setProps(std::move(props));
}

KitWrapText::~KitWrapText() = default;

void KitWrapText::setProps(Props props)
{
    m_props = std::move(props);
    // The cache is keyed by width alone, so without this new words at the same width would be
    // drawn from the old layout.
    m_layout.reset();
    m_layoutWidth = -1;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    if (m_props.equalDigits)
        policy = QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(!m_props.equalDigits);
    setSizePolicy(policy);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    updateGeometry();
    update();
}

QString KitWrapText::text() const
{
    QString words;
    for (const Run &run : m_props.runs)
        words += run.text;
    return words;
}

// Returns the cached layout or builds it anew for this width. There is one slot, so the reference
// lasts only until setProps or a call with another width; sizeHint, for one, replaces the layout
// made for painting.
const QTextLayout &KitWrapText::laidOut(int width) const
{
    if (m_layout && m_layoutWidth == width)
        return *m_layout;
    QString words = text();
    // A line feed in the words starts a new line rather than drawing as a box.
    words.replace(u'\n', QChar::LineSeparator);
    const QFont base = m_props.runs.isEmpty() ? font() : m_props.runs.first().font;
    m_layout = std::make_unique<QTextLayout>(words, base);
    QList<QTextLayout::FormatRange> formats;
    // Offsets count UTF-16 units in the joined words. The line feed swap above is one for one, so
    // they still match: runs "ab" and "cde" start at 0 and 2, with lengths 2 and 3.
    int start = 0;
    for (const Run &run : m_props.runs) {
        QTextCharFormat format;
        format.setFont(run.font);
        formats.append({ start, int(run.text.size()), format });
        start += int(run.text.size());
    }
    m_layout->setFormats(formats);
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    qreal top = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // The width must be set before the height is read, as it is what breaks the line; the
        // floor of 1 covers a widget of no width.
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    m_layout->endLayout();
    m_layoutWidth = width;
    return *m_layout;
}

qreal KitWrapText::firstBaseline() const
{
    if (m_props.equalDigits)
        return wrapLineMetrics(m_props.runs).ascent;
    const QTextLayout &layout = laidOut(width());
    return layout.lineCount() > 0 ? layout.lineAt(0).y() + layout.lineAt(0).ascent() : 0;
}

int KitWrapText::lineCount() const
{
    return m_props.equalDigits ? 1 : laidOut(width()).lineCount();
}

bool KitWrapText::hasHeightForWidth() const
{
    return !m_props.equalDigits;
}

int KitWrapText::heightForWidth(int width) const
{
    if (m_props.equalDigits)
        return sizeHint().height();
    return int(std::ceil(laidOut(width).boundingRect().height()));
}

QSize KitWrapText::sizeHint() const
{
    if (m_props.equalDigits) {
        qreal width = 0;
        for (const Run &run : m_props.runs)
            width += KitFigures::width(run.font, run.text);
        return QSize(int(std::ceil(width)), int(std::ceil(wrapLineMetrics(m_props.runs).height)));
    }
    // Laid out at Qt's largest widget width, so in practice lines break only at line feeds and the
    // hint is the words' natural size.
    const QTextLayout &layout = laidOut(QWIDGETSIZE_MAX);
    return QSize(int(std::ceil(layout.maximumWidth())), int(std::ceil(layout.boundingRect().height())));
}

QSize KitWrapText::minimumSizeHint() const
{
    if (m_props.equalDigits)
        return sizeHint();
    // Its height comes from the width it is given; on its own it asks only for one line.
    return QSize(0, sizeHint().height());
}

void KitWrapText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void KitWrapText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(WorkspaceTheme::color(m_props.color));
    if (!m_props.equalDigits) {
        // Run colours are applied as the words are drawn, so the cached layout stays valid
        // across a change of appearance.
        QList<QTextLayout::FormatRange> coloured;
        int start = 0;
        for (const Run &run : m_props.runs) {
            if (run.color) {
                QTextCharFormat format;
                format.setForeground(WorkspaceTheme::color(*run.color));
                coloured.append({ start, int(run.text.size()), format });
            }
            // Advances past uncoloured runs too, or later colours would land on the wrong words.
            start += int(run.text.size());
        }
        laidOut(width()).draw(&painter, QPointF(0, 0), coloured);
        return;
    }
    const qreal baseline = wrapLineMetrics(m_props.runs).ascent;
    qreal x = 0;
    for (const Run &run : m_props.runs) {
        painter.setFont(run.font);
        painter.setPen(WorkspaceTheme::color(run.color.value_or(m_props.color)));
        // The draw call's result is the step to the next run; all runs share the baseline of the
        // tallest ascent, so mixed sizes line up.
        x += KitFigures::draw(painter, QPointF(x, baseline), run.text);
    }
}

} // namespace quenby
