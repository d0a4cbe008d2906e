/*
 * Shows one value out of a list and steps through it with two buttons. A click, increment() or
 * decrement() ends in step(), which asks StepperValues for the next entry, writes it through the
 * binding and calls refresh(). The field keeps no copy of the value: the words, the accessible
 * name and the buttons' enabled state come from reading the binding. The box holds a reference to
 * the field and asks it for the words when it measures and paints, so refresh() has to follow a
 * change made from outside.
 */
#include "Shell/Kit/KitStepperField.h"

#include "Presentation/StepperValues.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitShape.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace quenby {
namespace {

using namespace Qt::Literals::StringLiterals;

// One of the two step buttons: its symbol centred in a 34 by 36 area that takes the click
// whole, `secondary` while it can step and `textOff` when it cannot.
class StepperStepButton final : public QAbstractButton
{
public:
    StepperStepButton(const QString &symbol, const QString &label)
    {
        setText(symbol);
        setAccessibleName(label);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFont(WorkspaceFont::font(14));
    }

    QSize sizeHint() const override { return QSize(KitStepperField::stepWidth, KitStepperField::boxHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The colour follows the enabled state that refresh() sets from whether a step is possible
        // that way.
        painter.setPen(isEnabled() ? WorkspaceTheme::secondary() : WorkspaceTheme::textOff());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The box: the value's words on the left, a strong hairline before each step button, on
// the surface colour inside a one-point line.
class StepperBox final : public QWidget
{
public:
    explicit StepperBox(const KitStepperField &field)
        : m_field(field)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFont(WorkspaceFont::font(13.5));
    }

    // Both sizeHint() and paintEvent() use this, which keeps the painted hairlines in line with
    // the buttons. Words 80.2 points wide give 81 + 22 = 103; words 20 points wide give 42, raised
    // to the minimum of 64.
    int valueWidth() const
    {
        const qreal text = QFontMetricsF(font()).horizontalAdvance(m_field.shownText());
        return std::max(KitStepperField::valueMinimumWidth, int(std::ceil(text)) + 2 * KitStepperField::valuePadding);
    }

    QSize sizeHint() const override
    {
        // Each button brings a hairline of one point with it: a value part of 64 gives 64 + 2 * 35
        // = 134.
        return QSize(valueWidth() + 2 * (1 + KitStepperField::stepWidth), KitStepperField::boxHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkspaceTheme::surface());
        painter.drawPath(KitShape::roundedRect(box, KitStepperField::radius));
        const int value = valueWidth();
        painter.setPen(WorkspaceTheme::ink());
        painter.drawText(
            QRectF(KitStepperField::valuePadding, 0, value - 2 * KitStepperField::valuePadding, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter, m_field.shownText());
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkspaceTheme::lineStrong());
        // With a value part of 64 the hairlines fall at 64 and 99. The buttons, pushed to the
        // right end of a 134-point box, cover 65 to 99 and 100 to 134, so neither hides a line.
        painter.drawRect(QRectF(value, 0, 1, box.height()));
        painter.drawRect(QRectF(value + 1 + KitStepperField::stepWidth, 0, 1, box.height()));
        // Drawn last, so the outline lies over the ends of the hairlines.
        KitShape::strokeInside(painter, box, KitStepperField::radius, WorkspaceTheme::line());
    }

private:
    const KitStepperField &m_field;
};

} // namespace

KitStepperField::KitStepperField(Props props, QWidget *parent)
    : QWidget(parent)
    , m_label(new KitFieldLabel({}))
    , m_box(new StepperBox(*this))
    , m_minus(new StepperStepButton(u"\u2212"_s, u"Less"_s))
    , m_plus(new StepperStepButton(u"+"_s, u"More"_s))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *buttons = new QHBoxLayout(m_box);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The one point between the buttons leaves the second hairline of the box uncovered; changing
    // it means changing sizeHint() and paintEvent() too.
    buttons->setSpacing(1);
    buttons->addStretch(1);
    buttons->addWidget(m_minus);
    buttons->addWidget(m_plus);
    using namespace KitLayout;
    Column({ m_label, Row({ m_box, Stretch {} }) }, spacing).attachTo(this);
    connect(m_minus, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { step(+1); });
    // Comes last because it fills in the label and sets the buttons, which must exist by then.
    setProps(std::move(props));
}

void KitStepperField::setProps(Props props)
{
    m_props = std::move(props);
    m_label->setProps({ .text = m_props.label, .optional = false });
    m_label->setVisible(!m_props.label.isEmpty());
    refresh();
}

// Without a words function the raw value itself is shown.
QString KitStepperField::shownText() const
{
    const QString value = m_props.value.value();
    return m_props.words ? m_props.words(value) : value;
}

// Giving a label "Size" and the words "Large", the accessible name becomes "Size: Large"; without
// a label it is the words alone.
void KitStepperField::refresh()
{
    const QString value = m_props.value.value();
    m_minus->setEnabled(StepperValues::canStep(m_props.values, value, -1));
    m_plus->setEnabled(StepperValues::canStep(m_props.values, value, +1));
    const QString shown = shownText();
    setAccessibleName(m_props.label.isEmpty() ? shown : m_props.label + u": "_s + shown);
    // New words may need another width, so the layout is told as well as the paint.
    m_box->updateGeometry();
    m_box->update();
    m_minus->update();
    m_plus->update();
}

void KitStepperField::increment()
{
    step(+1);
}

void KitStepperField::decrement()
{
    step(-1);
}

// With the values S, M and L, a step of +1 from M writes L; another one gets L back, equal to the
// current value, and writes nothing.
void KitStepperField::step(int delta)
{
    const QString value = m_props.value.value();
    const QString next = StepperValues::step(m_props.values, value, delta);
    // An empty list, or an end, leaves the page's value alone.
    if (next != value)
        m_props.value.write(next);
    // Reads the binding again instead of trusting the entry just written, so the field shows what
    // the page really holds.
    refresh();
}

} // namespace quenby
