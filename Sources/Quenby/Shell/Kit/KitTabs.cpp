#include "Shell/Kit/KitTabs.h"

#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quenby {
namespace {

constexpr int kitTabsSpacing = 2;
constexpr int kitTabsGroupPadding = 3;

QPainterPath kitTabsCapsule(const QRectF &rect)
{
    QPainterPath path;
    const qreal radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// One tab: its title, and the `selected` pill behind it while it is the chosen one.
class KitTabButton final : public QAbstractButton
{
public:
    KitTabButton(const QString &title, bool grouped, QWidget *parent)
        : QAbstractButton(parent)
        , m_grouped(grouped)
    {
        setText(title);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (grouped)
            setToolTip(title);
        restyle();
    }

    void setOn(bool on)
    {
        setChecked(on);
        restyle();
    }

    QSize sizeHint() const override
    {
        if (m_grouped)
            return QSize(36, 32);
        const qreal title = QFontMetricsF(font()).horizontalAdvance(text());
        return QSize(int(std::ceil(title + 2 * 13)), 30);
    }

protected:
    // The owner writes the binding and sets the tab on from it; a click alone changes nothing.
    void nextCheckState() override { }

    bool hitButton(const QPoint &position) const override
    {
        return kitTabsCapsule(QRectF(rect())).contains(QPointF(position));
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = kitTabsCapsule(QRectF(rect()));
        if (isChecked())
            painter.fillPath(capsule, WorkspaceTheme::selected());
        else if (underMouse() || isDown())
            painter.fillPath(capsule, isDown() ? WorkspaceTheme::pressed() : WorkspaceTheme::hover());
        if (hasFocus())
            painter.strokePath(
                kitTabsCapsule(QRectF(rect()).adjusted(1, 1, -1, -1)), QPen(WorkspaceTheme::accentRing(), 2));
        painter.setPen(isChecked() ? WorkspaceTheme::ink() : WorkspaceTheme::secondary());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    void restyle()
    {
        setFont(m_grouped ? WorkspaceFont::font(13)
                          : WorkspaceFont::font(13.5, isChecked() ? QFont::Medium : QFont::Normal));
        updateGeometry();
        update();
    }

    bool m_grouped;
};

} // namespace

KitTabs::KitTabs(Props props, QWidget *parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setSpacing(kitTabsSpacing);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProps(std::move(props));
}

void KitTabs::setProps(Props props)
{
    m_props = std::move(props);
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const int padding = m_props.grouped ? kitTabsGroupPadding : 0;
    m_row->setContentsMargins(padding, padding, padding, padding);
    for (qsizetype index = 0; index < m_props.tabs.size(); ++index) {
        auto *button = new KitTabButton(m_props.tabs[index].title, m_props.grouped, this);
        connect(button, &QAbstractButton::clicked, this, [this, index] { pick(index); });
        m_row->addWidget(button);
        m_buttons.append(button);
    }
    refresh();
}

void KitTabs::refresh()
{
    const QVariant chosen = m_props.selection.value();
    for (qsizetype index = 0; index < m_buttons.size(); ++index)
        static_cast<KitTabButton *>(m_buttons[index])->setOn(m_props.tabs[index].value == chosen);
    update();
}

QAbstractButton *KitTabs::button(qsizetype index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void KitTabs::pick(qsizetype index)
{
    if (index < 0 || index >= m_props.tabs.size())
        return;
    m_props.selection.write(m_props.tabs[index].value);
    refresh();
}

void KitTabs::paintEvent(QPaintEvent *)
{
    if (!m_props.grouped)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(kitTabsCapsule(QRectF(rect())), WorkspaceTheme::surface());
    painter.strokePath(kitTabsCapsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)), QPen(WorkspaceTheme::line(), 1));
}

} // namespace quenby
