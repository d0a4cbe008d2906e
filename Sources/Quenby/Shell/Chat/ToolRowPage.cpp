/*
 * Draws one tool call as a clickable head with an optional detail pane below it. New props and
 * open changes both end in `syncDetail`, which decides whether a pane should exist and lets
 * `fadeTo` bring it in or take it out. The pane lives in `m_detailBox` and is deleted when its
 * fade-out ends, so `m_detailView`, `m_shownDetail` and `m_fade` have to change together. The head
 * is a plain button that calls back into the row for its painting and for placing the spinner.
 */
#include "Shell/Chat/ToolRowPage.h"

#include "Shell/Chat/ToolDetails.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitFade.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitMotion.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/SymbolImage.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int toolRowMarkGap = 10;
constexpr int toolRowLeastSpace = 6;
constexpr qreal toolRowMarkSymbol = 11;
constexpr qreal toolRowChevron = 10;
constexpr int toolRowOpenMs = 300;
constexpr int toolRowHoverMs = 150;

// The row's head: one button over its whole rectangle, painted by the row.
class ToolRowHead final : public QAbstractButton
{
public:
    ToolRowHead(QWidget *parent, std::function<void(QPainter &, const QRect &)> draw, std::function<void()> placed)
        : QAbstractButton(parent)
        , m_draw(std::move(draw))
        , m_placed(std::move(placed))
    {
        // The head takes focus by Tab and not by a click.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setHint(QSize hint)
    {
        m_hint = hint;
        setFixedHeight(hint.height());
        updateGeometry();
        update();
    }

    [[nodiscard]] QSize sizeHint() const override { return m_hint; }
    // The small minimum width lets the head become narrower than its summary, which is then cut in
    // the middle.
    [[nodiscard]] QSize minimumSizeHint() const override { return QSize(ToolRowPage::headHeight, m_hint.height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_draw(painter, rect());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        // The spinner is centred on the head's height, so it is placed again after every resize.
        QAbstractButton::resizeEvent(event);
        m_placed();
    }

private:
    std::function<void(QPainter &, const QRect &)> m_draw;
    std::function<void()> m_placed;
    QSize m_hint;
};

QColor toolRowMix(const QColor &from, const QColor &to, qreal share)
{
    const auto mix = [share](float a, float b) { return a + (b - a) * float(share); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
        mix(from.alphaF(), to.alphaF()));
}

} // namespace

ToolRowPage::ToolRowPage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_hover(std::make_unique<KitFade>(*this, toolRowHoverMs))
    , m_turn(std::make_unique<KitFade>(*this, toolRowOpenMs))
{
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *head = new ToolRowHead(
        this, [this](QPainter &painter, const QRect &frame) { paintHead(painter, frame); }, [this] { placeSpinner(); });
    m_head = head;
    connect(m_head, &QAbstractButton::clicked, this, [this] {
        // A call without a detail has nothing to open.
        if (m_props.detail)
            setOpen(!m_open);
    });
    column->addWidget(m_head);

    m_spinner = new BusyIndicator(m_head);
    KitDecoration::hide(*m_spinner);

    m_detailBox = new QWidget(this);
    auto *detail = new QVBoxLayout(m_detailBox);
    detail->setContentsMargins(sidePadding, 0, sidePadding, 12);
    detail->setSpacing(0);
    m_detailBox->hide();
    column->addWidget(m_detailBox);

    // Comes last because it uses the head, the spinner and the detail box made above.
    setProps(std::move(props));
}

ToolRowPage::~ToolRowPage() = default;

ToolRowPage::Mark ToolRowPage::mark(const QString &status)
{
    if (status == u"running"_s || status == u"pending"_s)
        return Mark::spinner;
    if (status == u"failed"_s)
        return Mark::cross;
    // Matching is exact, so an unfamiliar or differently cased status also ends up here.
    return Mark::check;
}

WorkspaceTheme::Token ToolRowPage::summaryColor(const QString &status)
{
    return status == u"failed"_s ? WorkspaceTheme::Token::bad : WorkspaceTheme::Token::ink;
}

void ToolRowPage::setProps(Props props)
{
    m_props = std::move(props);
    // The same font, two below the body size, is used in `shownSummary` and `paintHead`; all three
    // have to agree or the width asked for will not fit the text drawn.
    const QFontMetricsF metrics(WorkspaceFont::mono(m_props.style.body - 2));
    const qreal chevron = m_props.detail ? toolRowChevron : 0;
    // Mirrors the layout in `paintHead`: 28 of padding, 16 for the mark, gaps of 10 and 6, and 10
    // for a chevron. A summary 100.2 wide without a detail asks for 161, with one for 171.
    const int width = int(std::ceil(sidePadding * 2 + markSide + toolRowMarkGap
        + metrics.horizontalAdvance(m_props.tool.summary) + toolRowLeastSpace + chevron));
    // A font 17 high gives 29 and is raised to 40; one 30.5 high gives 43.
    const int height = std::max(headHeight, int(std::ceil(metrics.height())) + 12);
    static_cast<ToolRowHead *>(m_head)->setHint(QSize(width, height));
    KitIdentity::setLabel(*m_head, m_props.tool.summary);
    m_spinner->setVisible(mark(m_props.tool.status) == Mark::spinner);
    placeSpinner();
    syncDetail();
    update();
}

QString ToolRowPage::shownSummary(int width) const
{
    const QFontMetricsF metrics(WorkspaceFont::mono(m_props.style.body - 2));
    return metrics.elidedText(m_props.tool.summary, Qt::ElideMiddle, width);
}

void ToolRowPage::setOpen(bool open)
{
    // Besides saving work, this keeps a repeated call from restarting the fade.
    if (m_open == open)
        return;
    m_open = open;
    m_turn->set(open);
    syncDetail();
    update();
}

void ToolRowPage::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_hover->set(hovering);
    update();
}

void ToolRowPage::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void ToolRowPage::leaveEvent(QEvent *event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void ToolRowPage::syncDetail()
{
    // `setOpen` does not ask for a detail, so the row can be open with nothing to show; the pane
    // then appears when later props bring one.
    const bool wanted = m_open && m_props.detail.has_value();
    if (!wanted) {
        if (m_detailView)
            fadeTo(0);
        return;
    }
    // A pane of the caller's making is made again for a new text; the page's own updates.
    if (m_detailView && m_props.details && m_shownDetail != m_props.detail) {
        delete m_detailView;
        m_detailView = nullptr;
    }
    if (!m_detailView) {
        m_detailView = m_props.details ? m_props.details(*m_props.detail)
                                       : new ToolDetails({ .text = *m_props.detail, .style = m_props.style });
        // Adding the pane to the layout makes the box its parent, which is how the row comes to
        // own a view made by the caller.
        m_detailBox->layout()->addWidget(m_detailView);
    } else if (auto *pane = qobject_cast<ToolDetails *>(m_detailView); pane && !m_props.details) {
        pane->setProps({ .text = *m_props.detail, .style = m_props.style });
    }
    m_shownDetail = m_props.detail;
    // With the pane already at full strength this settles at once; during a fade-out it turns the
    // fade around.
    fadeTo(1);
}

void ToolRowPage::fadeTo(qreal opacity)
{
    // Runs either at once or when the animation ends, so it keeps its own copy of the target
    // opacity.
    const auto settle = [this, opacity] {
        if (opacity > 0) {
            // At full strength the effect only costs an offscreen pass.
            m_detailBox->setGraphicsEffect(nullptr);
            // Removing the effect from the box deletes it, so the pointer has to be cleared too.
            m_fade = nullptr;
            return;
        }
        m_detailBox->hide();
        // Closing discards the pane, so opening again builds a new one from the current detail.
        delete m_detailView;
        m_detailView = nullptr;
        m_shownDetail.reset();
        m_detailBox->setGraphicsEffect(nullptr);
        m_fade = nullptr;
    };
    const int ms = KitMotion::duration(toolRowOpenMs);
    if (m_fading) {
        // Stopping midway does not emit `finished`, so the interrupted fade's settling step, which
        // may delete the pane, does not run.
        m_fading->stop();
        m_fading->deleteLater();
        m_fading = nullptr;
    }
    // Read before `show()` below, since a closed box would otherwise count as fully visible and
    // skip its fade-in.
    const qreal from = m_fade ? m_fade->opacity() : (m_detailBox->isVisible() ? 1.0 : 0.0);
    m_detailBox->show();
    // Without motion, on a row not on screen, or already at the target, the end state is applied
    // directly.
    if (ms == 0 || !isVisible() || from == opacity) {
        settle();
        return;
    }
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(m_detailBox);
        m_detailBox->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(from);
    m_fading = new QVariantAnimation(this);
    m_fading->setStartValue(from);
    m_fading->setEndValue(opacity);
    // The time shrinks with the distance left: turning back to open at opacity 0.25 takes 225 of
    // 300 ms.
    m_fading->setDuration(int(std::ceil(ms * std::abs(opacity - from))));
    m_fading->setEasingCurve(KitMotion::easeOut());
    connect(m_fading, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_fade)
            m_fade->setOpacity(value.toReal());
    });
    connect(m_fading, &QVariantAnimation::finished, this, [this, settle] {
        // The animation is still emitting its signal here, so it is deleted later rather than on
        // the spot.
        m_fading->deleteLater();
        m_fading = nullptr;
        settle();
    });
    m_fading->start();
}

void ToolRowPage::placeSpinner()
{
    // No layout manages the spinner, so it is moved by hand to the left edge where `paintHead`
    // puts the other marks.
    m_spinner->move(sidePadding, (m_head->height() - BusyIndicator::side) / 2);
}

void ToolRowPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The background covers the whole row, so head and open detail share one rounded box.
    const QRectF box(rect());
    painter.fillPath(KitShape::roundedRect(box, radius),
        toolRowMix(WorkspaceTheme::surfaceHead(), WorkspaceTheme::surface(), m_hover->value()));
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::line(), 1);
}

void ToolRowPage::paintHead(QPainter &painter, const QRect &frame) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF markBox(sidePadding, (frame.height() - markSide) / 2.0, markSide, markSide);
    const Mark shown = mark(m_props.tool.status);
    if (shown != Mark::spinner) {
        const QRectF symbol(markBox.center() - QPointF(toolRowMarkSymbol / 2, toolRowMarkSymbol / 2),
            QSizeF(toolRowMarkSymbol, toolRowMarkSymbol));
        if (shown == Mark::cross)
            SymbolImage::paint(painter, u"xmark"_s, symbol, WorkspaceTheme::bad());
        else
            SymbolImage::paint(painter, u"checkmark"_s, symbol, WorkspaceTheme::ok());
    }

    // The mark spans 14 to 30, so the text starts at 40. In a head 300 wide with a chevron, the
    // chevron spans 276 to 286 and the text ends at 270.
    const qreal left = markBox.right() + toolRowMarkGap;
    qreal right = frame.width() - sidePadding;
    if (m_props.detail) {
        const QRectF chevron(
            right - toolRowChevron, (frame.height() - toolRowChevron) / 2.0, toolRowChevron, toolRowChevron);
        painter.save();
        // Moving the origin to the chevron's centre and back makes it turn in place.
        painter.translate(chevron.center());
        // A quarter turn clockwise, pointing down, while open.
        painter.rotate(90 * m_turn->value());
        painter.translate(-chevron.center());
        SymbolImage::paint(painter, u"chevron.right"_s, chevron, WorkspaceTheme::text3());
        painter.restore();
        right = chevron.left();
    }
    right -= toolRowLeastSpace;

    const QFont font = WorkspaceFont::mono(m_props.style.body - 2);
    painter.setFont(font);
    painter.setPen(WorkspaceTheme::color(summaryColor(m_props.tool.status)));
    // In a head 40 wide with a chevron, the right edge falls at 10, left of the text's start at
    // 40, so the width is held at 0.
    const QRectF textBox(left, 0, std::max(right - left, 0.0), frame.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shownSummary(int(textBox.width())));
}

} // namespace quenby
