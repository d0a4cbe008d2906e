#include "Shell/Kit/KitToast.h"

#include "Design/BlurredShadow.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitWrapText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceShadow.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QPainter>
#include <QShortcut>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

constexpr int toastSides = 12;
constexpr int toastEnds = 10;
constexpr int toastSpacing = 10;
constexpr qreal toastGlyph = 15;
constexpr qreal toastRadius = 12;
constexpr qreal toastTextSize = 13;
constexpr int undoPadding = 6;
constexpr int undoHeight = 24;
constexpr qreal undoPressedOpacity = 0.7;

const QKeySequence &undoKeys()
{
    static const QKeySequence keys(Qt::CTRL | Qt::Key_Z);
    return keys;
}

QString undoKeyText()
{
    return undoKeys().toString(QKeySequence::NativeText);
}

// The undo button: its title in 13 points, ink under the pointer and secondary otherwise,
// 6 points either side and 24 high, the whole rectangle taking clicks. It tells the toast
// when the pointer comes and goes.
class ToastUndoButton final : public QAbstractButton
{
public:
    ToastUndoButton(std::function<void(bool)> hovered, QWidget *parent)
        : QAbstractButton(parent)
        , m_hovered(std::move(hovered))
    {
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(WorkspaceFont::font(toastTextSize));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setLook(std::optional<KitLook> look, bool hovering)
    {
        m_look = look;
        m_hovering = hovering;
        update();
    }

    QSize sizeHint() const override
    {
        const qreal title = QFontMetricsF(font()).horizontalAdvance(text());
        return QSize(int(std::ceil(title)) + 2 * undoPadding, undoHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        m_hovered(true);
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        m_hovered(false);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool pressed = m_look == KitLook::pressed || isDown();
        const bool lit = pressed || m_look == KitLook::hover || m_hovering;
        if (m_look == KitLook::focus || hasFocus()) {
            QColor ring = WorkspaceTheme::focus();
            ring.setAlphaF(ring.alphaF() * 0.6f);
            KitShape::strokeInside(painter, QRectF(rect()), 6, ring, 2);
        }
        if (pressed)
            painter.setOpacity(undoPressedOpacity);
        painter.setPen(lit ? WorkspaceTheme::ink() : WorkspaceTheme::secondary());
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    std::function<void(bool)> m_hovered;
    std::optional<KitLook> m_look;
    bool m_hovering = false;
};

// An alert named with the announcement, so a screen reader speaks it as the toast appears
// (Qt 6.4's desktop bridge passes no announcement or Alert event on; the showing of an alert
// is what it passes on). Its words and undo button are its children.
class ToastAccessible final : public QAccessibleWidget
{
public:
    explicit ToastAccessible(KitToast *toast)
        : QAccessibleWidget(toast, QAccessible::AlertMessage)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const KitToast *>(widget())->announcement();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *toastAccessible(const QString &, QObject *object)
{
    if (auto *toast = qobject_cast<KitToast *>(object))
        return new ToastAccessible(toast);
    return nullptr;
}

void installToastAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(toastAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

KitToast::KitToast(Props props, QWidget *parent)
    : QWidget(parent)
    , m_words(new KitWrapText({}, this))
    , m_shortcut(new QShortcut(undoKeys(), this))
    , m_shadow(std::make_unique<BlurredShadow>())
{
    installToastAccessibility();
    KitOutsetItem::reserve(*this, shadowBand);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_words->setObjectName(u"toast-text"_s);
    auto *undo = new ToastUndoButton([this](bool over) { setHovering(over); }, this);
    undo->setObjectName(u"toast-undo"_s);
    connect(undo, &QAbstractButton::clicked, this, &KitToast::runUndo);
    m_undo = undo;
    // Window-wide, so the undo works wherever the focus is; a text field that has the focus
    // claims Ctrl+Z for its own undo first.
    m_shortcut->setContext(Qt::WindowShortcut);
    m_shortcut->setAutoRepeat(false);
    connect(m_shortcut, &QShortcut::activated, this, &KitToast::runUndo);
    // Placed by hand, not by a layout: a layout's height for a width is asked at the width a
    // parent column offers, not the narrower one the toast's maximum leaves, and would give a
    // wrapped second line no room.
    setProps(std::move(props));
}

KitToast::~KitToast() = default;

QString KitToast::announcement(const QString &text, const std::optional<QString> &undo)
{
    if (!undo)
        return text;
    return text + u' ' + undoKeyText() + u" to "_s + undo->toLower() + u'.';
}

QString KitToast::announcement() const
{
    return announcement(m_props.text, m_props.undo);
}

QString KitToast::undoTooltip(const QString &undo)
{
    return undo + u" ("_s + undoKeyText() + u')';
}

void KitToast::setProps(Props props)
{
    const QString before = announcement();
    m_props = std::move(props);
    m_words->setProps(
        { .runs = { { m_props.text, WorkspaceFont::font(toastTextSize) } }, .color = WorkspaceTheme::Token::ink });
    const bool undoable = m_props.undo.has_value();
    m_undo->setText(m_props.undo.value_or(QString()));
    m_undo->setToolTip(undoable ? undoTooltip(*m_props.undo) : QString());
    m_undo->setVisible(undoable);
    m_shortcut->setEnabled(undoable);
    static_cast<ToastUndoButton *>(m_undo)->setLook(m_props.look, m_hovering);
    // A toast whose words change while it is on screen says the new words.
    if (isVisible() && announcement() != before && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    updateGeometry();
    place();
    update();
}

QMargins KitToast::inner() const
{
    const int band = KitOutsetItem::band(*this);
    const int glyph = m_props.glyph ? int(toastGlyph) + toastSpacing : 0;
    return { band + toastSides + glyph, band + toastEnds, band + toastSides, band + toastEnds };
}

int KitToast::wordsWidth(int width) const
{
    const QMargins margins = inner();
    const int undo = m_props.undo ? m_undo->sizeHint().width() + toastSpacing : 0;
    return std::max(0, width - margins.left() - margins.right() - undo);
}

int KitToast::heightForWidth(int width) const
{
    const int shown = std::min(width, maximumWidth());
    const QMargins margins = inner();
    const int undo = m_props.undo ? m_undo->sizeHint().height() : 0;
    return margins.top() + margins.bottom() + std::max(m_words->heightForWidth(wordsWidth(shown)), undo);
}

QSize KitToast::sizeHint() const
{
    const QMargins margins = inner();
    const int undo = m_props.undo ? m_undo->sizeHint().width() + toastSpacing : 0;
    const int natural = margins.left() + m_words->sizeHint().width() + undo + margins.right();
    const int width = std::clamp(natural, minimumWidth(), maximumWidth());
    return { width, heightForWidth(width) };
}

QSize KitToast::minimumSizeHint() const
{
    // As narrow as the button and the margins, and as low as one line: the height a narrower
    // width needs comes from heightForWidth, as a wrapping label's does.
    const QMargins margins = inner();
    const int undo = m_props.undo ? m_undo->sizeHint().width() + toastSpacing : 0;
    const int line = std::max(m_words->minimumSizeHint().height(), m_props.undo ? m_undo->sizeHint().height() : 0);
    return { margins.left() + undo + margins.right(), margins.top() + line + margins.bottom() };
}

void KitToast::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void KitToast::place()
{
    const QRect inside = rect().marginsRemoved(inner());
    const int words = wordsWidth(width());
    const int wordsHeight = m_words->heightForWidth(words);
    m_words->setGeometry(inside.left(), inside.top() + (inside.height() - wordsHeight) / 2, words, wordsHeight);
    if (m_props.undo) {
        const QSize undo = m_undo->sizeHint();
        m_undo->setGeometry(inside.right() + 1 - undo.width(), inside.top() + (inside.height() - undo.height()) / 2,
            undo.width(), undo.height());
    }
}

QAbstractButton *KitToast::undoButton() const
{
    return m_props.undo ? m_undo : nullptr;
}

void KitToast::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    static_cast<ToastUndoButton *>(m_undo)->setLook(m_props.look, m_hovering);
}

void KitToast::runUndo()
{
    if (m_props.undo && m_props.action)
        m_props.action();
}

void KitToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(KitOutsetItem::body(*this));
    const QPainterPath shape = KitShape::roundedRect(body, toastRadius);
    WorkspaceShadow::cast(painter, *m_shadow, WorkspaceShadow::pop, shape);
    painter.fillPath(shape, WorkspaceTheme::overlay());
    KitShape::strokeInside(painter, body, toastRadius, WorkspaceTheme::line(), 1);
    if (m_props.glyph) {
        const QRectF box(body.left() + toastSides, body.center().y() - toastGlyph / 2, toastGlyph, toastGlyph);
        KitIcon::paint(painter, *m_props.glyph, box, WorkspaceTheme::ink());
    }
}

} // namespace quenby
