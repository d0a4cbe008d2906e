#include "SettingsStepper.h"

#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// A step button: its sign centred in ink, faded while it cannot step.
class SettingsStepButton final : public QAbstractButton
{
public:
    SettingsStepButton(const QString &sign, const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(sign);
        setAccessibleName(label);
        setFocusPolicy(Qt::TabFocus);
        setFont(WorkspaceFont::font(10, QFont::DemiBold));
    }

    QSize sizeHint() const override { return QSize(SettingsStepper::stepWidth, SettingsStepper::height); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.35);
        // The signs as strokes: a font's minus and plus differ in weight and place.
        const QPointF centre = QRectF(rect()).center();
        const qreal arm = 4.5;
        painter.setPen(QPen(WorkspaceTheme::ink(), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
        if (text() == u"+"_s)
            painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }
};

} // namespace

SettingsStepper::SettingsStepper(Props props, QWidget *parent)
    : QWidget(parent)
    , m_minus(new SettingsStepButton(u"-"_s, u"Smaller"_s, this))
    , m_plus(new SettingsStepButton(u"+"_s, u"Larger"_s, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(WorkspaceFont::mono(12.5));
    connect(m_minus, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { step(+1); });
    setProps(std::move(props));
}

void SettingsStepper::setProps(Props props)
{
    m_props = std::move(props);
    setAccessibleName(m_props.label);
    refresh();
}

QString SettingsStepper::shownText() const
{
    return QString::number(qint64(std::trunc(m_props.value.value()))) + u' ' + m_props.unit;
}

void SettingsStepper::refresh()
{
    const double value = m_props.value.value();
    m_minus->setEnabled(value - 1 >= m_props.lower);
    m_plus->setEnabled(value + 1 <= m_props.upper);
    setAccessibleDescription(shownText());
    updateGeometry();
    update();
}

void SettingsStepper::step(double delta)
{
    const double next = std::clamp(m_props.value.value() + delta, m_props.lower, m_props.upper);
    m_props.value.write(next);
    refresh();
}

int SettingsStepper::valueWidth() const
{
    const qreal text = QFontMetricsF(font()).horizontalAdvance(shownText());
    return std::max(valueMinimumWidth, int(std::ceil(text)) + 12);
}

QSize SettingsStepper::sizeHint() const
{
    return QSize(2 * stepWidth + 2 + valueWidth(), height);
}

void SettingsStepper::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_minus->setGeometry(0, 0, stepWidth, height);
    m_plus->setGeometry(width() - stepWidth, 0, stepWidth, height);
}

void SettingsStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(WorkspaceTheme::surface());
    painter.drawPath(KitShape::roundedRect(box, radius));
    painter.setBrush(WorkspaceTheme::line());
    painter.drawRect(QRectF(stepWidth, 0, 1, box.height()));
    painter.drawRect(QRectF(box.width() - stepWidth - 1, 0, 1, box.height()));
    painter.setPen(WorkspaceTheme::ink());
    painter.drawText(
        QRectF(stepWidth + 1, 0, box.width() - 2 * stepWidth - 2, box.height()), Qt::AlignCenter, shownText());
    KitShape::strokeInside(painter, box, radius, WorkspaceTheme::lineStrong());
}

} // namespace quenby
