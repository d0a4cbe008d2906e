/*
 * A get button that turns into plain text once its item is added. The props are the only state
 * besides the keyboard focus flag: words() and isButton() are derived from them, and sizing,
 * painting, hit testing and the accessible interface all ask those two. setProps therefore stores
 * the props first and then brings the focus policy, cursor, enabled state and mouse handling in
 * line with them.
 */
#include "Shell/Marketplace/Kit/GetPill.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitShape.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The pill is a button until the item is added, and plain text after: its role follows it.
class GetPillAccessible final : public QAccessibleWidget
{
public:
    // The Button role given to the base is only a starting value; role() below overrides it.
    explicit GetPillAccessible(GetPill *pill)
        : QAccessibleWidget(pill, QAccessible::Button)
    { }

    // Worked out at each request, so the same interface gives the right role after setProps has
    // changed the pill.
    QAccessible::Role role() const override
    {
        return pill()->isButton() ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return pill()->words();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return pill()->isButton() ? QStringList { pressAction() } : QStringList {};
    }

    void doAction(const QString &name) override
    {
        // Asked again here because a client may still hold the action name from before the item
        // was added.
        if (name == pressAction() && pill()->isButton())
            pill()->click();
    }

private:
    [[nodiscard]] GetPill *pill() const { return static_cast<GetPill *>(widget()); }
};

QAccessibleInterface *getPillAccessibleFor(const QString &, QObject *object)
{
    // The factory is asked about objects of other classes too; a null answer leaves them to the
    // other factories.
    if (auto *pill = qobject_cast<GetPill *>(object))
        return new GetPillAccessible(pill);
    return nullptr;
}

} // namespace

GetPill::GetPill(Props props, QWidget *parent)
    : QAbstractButton(parent)
{
    // A static local runs its initialiser once, so the factory is installed with the first pill
    // and not again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(getPillAccessibleFor);
        return true;
    }();
    Q_UNUSED(accessible);
    KitIdentity::setIdentifier(*this, u"get-pill"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The state is checked when the click arrives, since the props may have changed after the
        // connection was made; an empty action makes the click do nothing.
        if (isButton() && !m_props.working && m_props.action)
            m_props.action();
    });
    setProps(std::move(props));
}

void GetPill::setProps(Props props)
{
    // Must come first: words() and isButton() below read m_props.
    m_props = std::move(props);
    setText(words());
    const bool button = isButton();
    // Added, it is no control: clicks fall through to the card and Tab passes it by.
    setAttribute(Qt::WA_TransparentForMouseEvents, !button);
    setFocusPolicy(button ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(button && !m_props.working ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Only a running add disables the pill. An added one stays enabled even if working is still
    // set, because it is text to be read and not a control out of use.
    setEnabled(!button || !m_props.working);
    updateGeometry();
    update();
}

QString GetPill::words() const
{
    if (m_props.added)
        return m_props.addedWords;
    return m_props.working ? u"Getting…"_s : u"Get"_s;
}

QFont GetPill::wordsFont() const
{
    return WorkspaceFont::font(13, m_props.added ? QFont::Medium : QFont::DemiBold);
}

QSize GetPill::sizeHint() const
{
    const QFontMetricsF metrics(wordsFont());
    const qreal text = metrics.horizontalAdvance(words());
    // The added form has no side padding or fixed height: words 50.3 wide give 12 + 5 + 50.3 =
    // 67.3, so 68, and the height is that of the taller of text and tick.
    if (m_props.added)
        return { int(std::ceil(glyphSize + glyphGap + text)), int(std::ceil(std::max(metrics.height(), glyphSize))) };
    return { int(std::ceil(2 * sidePadding + text)), capsuleHeight };
}

QSize GetPill::minimumSizeHint() const
{
    return sizeHint();
}

bool GetPill::hitButton(const QPoint &pos) const
{
    // Refuses everything once added, and before that the corners outside the capsule.
    return isButton() && KitShape::capsule(QRectF(rect())).contains(QPointF(pos));
}

void GetPill::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // A mouse click, or focus coming back with the window, clears the flag, so the ring stays away
    // until focus next arrives by Tab, Backtab or a shortcut.
    m_keyFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void GetPill::focusOutEvent(QFocusEvent *event)
{
    m_keyFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void GetPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QFont font = wordsFont();
    painter.setFont(font);
    if (m_props.added) {
        const QColor ok = WorkspaceTheme::ok();
        // The tick is centred by its height: in a box 16 high it starts at (16 - 12) / 2 = 2.
        KitIcon::paint(painter, KitGlyph::check, QRectF(0, (box.height() - glyphSize) / 2, glyphSize, glyphSize), ok);
        painter.setPen(ok);
        painter.drawText(box.adjusted(glyphSize + glyphGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, words());
        return;
    }
    // A running add dims the whole capsule, the way a disabled plain button looks.
    if (m_props.working)
        painter.setOpacity(0.5);
    else if (isDown())
        painter.setOpacity(0.8);
    painter.fillPath(KitShape::capsule(box), WorkspaceTheme::outline());
    painter.setPen(WorkspaceTheme::textInverse());
    painter.drawText(box, Qt::AlignCenter, words());
    if (m_keyFocus && hasFocus()) {
        // Undoes the dimming of a pressed capsule, so the ring is drawn at full strength.
        painter.setOpacity(1);
        KitShape::strokeInside(painter, box, box.height() / 2, WorkspaceTheme::focus(), 2);
    }
}

} // namespace quenby
