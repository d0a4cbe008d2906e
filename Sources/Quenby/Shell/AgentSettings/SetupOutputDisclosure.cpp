#include "Shell/AgentSettings/SetupOutputDisclosure.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitScroll.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal setupChevron = 10;
constexpr int setupChevronGap = 5;
constexpr qreal setupBoxRadius = 8;

// The title row: a chevron that points down while open, then the words. It reads as an
// expandable button whose checked state is the disclosure's.
class SetupOutputTitle final : public QAbstractButton
{
public:
    explicit SetupOutputTitle(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFont(WorkspaceFont::font(12));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return { int(setupChevron) + setupChevronGap + metrics.horizontalAdvance(text()) + 2,
            std::max(metrics.height(), int(setupChevron)) + 4 };
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void nextCheckState() override
    {
        // The owner decides: the state follows its props.
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = WorkspaceTheme::secondary();
        const QRectF chevron(0, (height() - setupChevron) / 2, setupChevron, setupChevron);
        KitIcon::paint(painter, isChecked() ? KitGlyph::chevronDown : KitGlyph::chevronRight, chevron, color);
        painter.setFont(font());
        painter.setPen(color);
        const QRect words = rect().adjusted(int(setupChevron) + setupChevronGap, 0, 0, 0);
        painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
        if (hasFocus()) {
            QPen ring(WorkspaceTheme::focus(), 1.5);
            painter.setPen(ring);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(KitShape::roundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4));
        }
    }
};

// The output box: the palette follows the appearance each time it paints, so a change of
// appearance never leaves light text on a light well.
class SetupOutputText final : public QPlainTextEdit
{
public:
    explicit SetupOutputText(QWidget *parent)
        : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setLineWrapMode(QPlainTextEdit::NoWrap);
        // Selectable but not editable: no insertion point.
        setCursorWidth(0);
        setBackgroundVisible(false);
        viewport()->setAutoFillBackground(false);
        document()->setDocumentMargin(SetupOutputDisclosure::inset);
        setFont(WorkspaceFont::mono(11));
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The kit's thin bars in the theme's colours, not the desktop's.
        KitScroll::paintFromTheme(*verticalScrollBar());
        KitScroll::paintFromTheme(*horizontalScrollBar());
        follow();
    }

    void follow()
    {
        QPalette palette = this->palette();
        const QColor text = WorkspaceTheme::ink();
        const QColor selection = WorkspaceTheme::selection();
        if (palette.color(QPalette::Text) == text && palette.color(QPalette::Highlight) == selection)
            return;
        for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            palette.setColor(group, QPalette::Text, text);
            palette.setColor(group, QPalette::Base, Qt::transparent);
            palette.setColor(group, QPalette::Highlight, selection);
            palette.setColor(group, QPalette::HighlightedText, text);
        }
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        follow();
        QPlainTextEdit::paintEvent(event);
    }
};

} // namespace

SetupOutputDisclosure::SetupOutputDisclosure(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_title = new SetupOutputTitle(this);
    KitIdentity::setIdentifier(*m_title, u"agent-settings-setup-output"_s);
    connect(m_title, &QAbstractButton::clicked, this, [this] {
        if (m_props.toggle)
            m_props.toggle(!m_props.open);
    });
    m_view = new SetupOutputText(this);
    KitIdentity::setIdentifier(*m_view, u"agent-settings-setup-output-text"_s);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    using namespace KitLayout;
    Column({ Aligned { m_title, Qt::AlignLeft }, m_view }, spacing).attachTo(this);
    setProps(std::move(props));
}

void SetupOutputDisclosure::setProps(Props props)
{
    m_props = std::move(props);
    // Only a changed text is set again, so a redraw keeps the person's selection and scroll.
    if (m_view->toPlainText() != m_props.output) {
        m_view->setPlainText(m_props.output);
        const QFontMetrics metrics(m_view->font());
        m_widest = 0;
        for (QTextBlock block = m_view->document()->begin(); block.isValid(); block = block.next())
            m_widest = std::max(m_widest, metrics.horizontalAdvance(block.text()));
        fitHeight();
    }
    m_title->setText(m_props.title);
    KitIdentity::setLabel(*m_title, m_props.title);
    KitIdentity::setLabel(*m_view, m_props.title);
    m_title->updateGeometry();
    m_title->setChecked(m_props.open);
    m_view->setVisible(m_props.open);
    updateGeometry();
}

void SetupOutputDisclosure::fitHeight()
{
    const QFontMetricsF metrics(m_view->font());
    const int blocks = m_view->document()->blockCount();
    const int lines = std::clamp(blocks, 1, tallestLines);
    // Output that fits shows whole, with no vertical bar (nor the corner between two bars).
    m_view->setVerticalScrollBarPolicy(blocks > tallestLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Room for the horizontal bar when the widest line does not fit the width.
    const bool scrolls = m_widest + 2 * inset + 4 > std::max(width(), 1);
    const int bar = scrolls ? m_view->horizontalScrollBar()->sizeHint().height() : 0;
    // A few pixels spare: the text lays its lines out a little taller than the font's spacing.
    const int height = int(std::ceil(lines * metrics.lineSpacing())) + 2 * inset + bar + 6;
    if (m_view->height() != height || m_view->minimumHeight() != height)
        m_view->setFixedHeight(height);
}

void SetupOutputDisclosure::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

void SetupOutputDisclosure::paintEvent(QPaintEvent *)
{
    if (!m_props.open)
        return;
    // The well behind the output, as code boxes have.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath box = KitShape::roundedRect(QRectF(m_view->geometry()), setupBoxRadius);
    painter.fillPath(box, WorkspaceTheme::well());
    KitShape::strokeInside(painter, QRectF(m_view->geometry()), setupBoxRadius, WorkspaceTheme::line(), 1);
}

} // namespace quenby
