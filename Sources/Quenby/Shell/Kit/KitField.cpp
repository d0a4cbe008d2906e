#include "Shell/Kit/KitField.h"

#include "Credentials/SecretValue.h"
#include "Shell/Kit/KitFieldLabel.h"
#include "Shell/Kit/KitFieldNote.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

// The Show and Hide control of a secret field: the eye and, unless it stands alone, the word,
// 5 points apart in the secondary colour. It names itself for assistive technology by what it
// will do, and takes no focus from the entry when clicked.
class KitField::Reveal final : public QAbstractButton
{
public:
    static constexpr qreal eyeSize = 14;
    static constexpr qreal gap = 5;

    explicit Reveal(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
        setFont(WorkspaceFont::font(12.5));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setLook(false, false);
    }

    void setLook(bool shown, bool eyeOnly)
    {
        m_eyeOnly = eyeOnly;
        const QString word = shown ? u"Hide"_s : u"Show"_s;
        setText(word);
        setToolTip(word);
        setAccessibleName(shown ? u"Hide the value"_s : u"Show the value"_s);
        updateGeometry();
        update();
    }

    [[nodiscard]] bool eyeOnly() const { return m_eyeOnly; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        qreal width = eyeSize;
        if (!m_eyeOnly)
            width += gap + std::max(metrics.horizontalAdvance(u"Show"_s), metrics.horizontalAdvance(u"Hide"_s));
        return QSize(int(std::ceil(width)), int(std::ceil(std::max(eyeSize, metrics.height()))));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor ink = WorkspaceTheme::secondary();
        const QRectF eye(0, (height() - eyeSize) / 2, eyeSize, eyeSize);
        KitIcon::paint(painter, KitGlyph::eye, eye, eyeSize, ink);
        if (m_eyeOnly)
            return;
        painter.setFont(font());
        painter.setPen(ink);
        painter.drawText(QRectF(eyeSize + gap, 0, width() - eyeSize - gap, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

private:
    bool m_eyeOnly = false;
};

namespace {

// The mask of a hidden secret: the small bullet. Qt's own, the large circle, runs together
// into one bar in the field's font.
class KitFieldSecretStyle final : public QProxyStyle
{
public:
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    static QStyle *shared()
    {
        static QPointer<KitFieldSecretStyle> style;
        if (!style) {
            style = new KitFieldSecretStyle;
            style->setParent(QCoreApplication::instance());
        }
        return style;
    }
};

} // namespace

KitField::KitField(Props props, QWidget *parent)
    : QWidget(parent)
    , m_label(new KitFieldLabel({}, this))
    , m_frame(new KitInputFrame({ .height = frameHeight }, this))
    , m_editor(new QLineEdit(m_frame))
    , m_note(new KitFieldNote(this))
{
    const int band = KitInputFrame::ringBand;
    KitOutsetItem::reserve(*this, band);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    using namespace KitLayout;
    Column({ m_label, m_frame, m_note }, rowSpacing, QMargins(band, band, band, band)).attachTo(this);

    m_editor->setFrame(false);
    m_editor->setStyle(KitFieldSecretStyle::shared());
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setTextMargins(0, 0, 0, 0);
    m_editor->installEventFilter(this);
    KitText::follow(*m_editor, QPalette::Base, [] { return QColor(Qt::transparent); });
    KitText::follow(*m_editor, QPalette::Text,
        [this] { return m_props.disabled ? WorkspaceTheme::textOff() : WorkspaceTheme::ink(); });
    KitText::follow(*m_editor, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    connect(m_editor, &QLineEdit::textEdited, this, &KitField::edited);
    m_frame->content()->addWidget(m_editor, 1);

    setProps(std::move(props));
}

KitField::~KitField() = default;

void KitField::setProps(Props props)
{
    m_props = std::move(props);
    m_label->setProps({ m_props.label, m_props.optional });
    m_label->setVisible(!m_props.label.isEmpty());
    m_note->setNote(m_props.hint, m_props.error);
    m_frame->setLeadingGlyph(m_props.glyph, 15, &WorkspaceTheme::text3);
    m_editor->setPlaceholderText(m_props.placeholder);
    // The label sits outside the frame, out of reach of Qt's buddy lookup: the entry is named
    // by it here (by the placeholder when there is none), and described by the note line.
    m_editor->setAccessibleName(m_props.label.isEmpty() ? m_props.placeholder : m_props.label);
    m_editor->setAccessibleDescription(m_props.error.value_or(m_props.hint.value_or(QString())));
    m_editor->setEnabled(!m_props.disabled);
    // The Show control, made the first time the field is secret. It stays usable on a
    // disabled field: seeing a value is not editing it.
    if (m_props.masked)
        m_shown = false;
    if (m_props.secure && !m_props.masked && !m_reveal) {
        m_reveal = new Reveal(m_frame);
        m_frame->content()->addWidget(m_reveal, 0, Qt::AlignVCenter);
        connect(m_reveal, &QAbstractButton::clicked, this, [this] { setShown(!m_shown); });
    }
    if (m_reveal) {
        m_reveal->setVisible(m_props.secure && !m_props.masked);
        m_reveal->setLook(m_shown, m_props.eyeOnly);
    }
    m_editor->setEchoMode(m_props.secure && !m_shown ? QLineEdit::Password : QLineEdit::Normal);
    applyEntryLook();
    applyFrame();
    refresh();
}

KitBinding<QString> KitField::entryBinding() const
{
    return m_props.secure ? SecretValue::binding(m_props.text) : m_props.text;
}

void KitField::refresh()
{
    const QString text = entryBinding().value();
    if (m_editor->text() != text)
        display(text, int(std::min(m_editor->cursorPosition(), int(text.size()))));
}

void KitField::edited(const QString &text)
{
    const int cursor = m_editor->cursorPosition();
    const KitBinding<QString> binding = entryBinding();
    binding.write(text);
    // The entry shows what the binding holds now: a secret without the line breaks that were
    // pasted into it, the cursor where it was among the characters that stayed.
    const QString stored = binding.value();
    if (stored == text)
        return;
    const int kept = m_props.secure ? int(SecretValue::oneLine(text.left(cursor)).size()) : cursor;
    display(stored, std::min(kept, int(stored.size())));
}

void KitField::display(const QString &text, int cursor)
{
    m_editor->setText(text);
    m_editor->setCursorPosition(cursor);
}

void KitField::setShown(bool shown)
{
    m_shown = shown && !m_props.masked;
    if (m_reveal)
        m_reveal->setLook(m_shown, m_props.eyeOnly);
    // One entry throughout: only the echo changes, so the value and the cursor stay.
    m_editor->setEchoMode(m_props.secure && !m_shown ? QLineEdit::Password : QLineEdit::Normal);
}

bool KitField::focused() const
{
    return m_editor->hasFocus() || m_props.look == KitLook::focus;
}

QAbstractButton *KitField::revealButton() const
{
    return m_props.secure && !m_props.masked ? m_reveal : nullptr;
}

void KitField::applyEntryLook()
{
    m_editor->setFont(m_props.mono ? WorkspaceFont::mono(12.5) : WorkspaceFont::font(13.5));
    KitText::restyle(*m_editor);
}

void KitField::applyFrame()
{
    m_frame->setProps({ .focused = focused(),
        .error = m_props.error.has_value(),
        .disabled = m_props.disabled,
        .height = frameHeight });
}

bool KitField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            applyFrame();
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool submit = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (submit && m_props.onSubmit) {
                // The field's own action, and only it: Return goes no further (a dialog's
                // default button does not run as well).
                const std::function<void()> onSubmit = m_props.onSubmit;
                onSubmit();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KitField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_props.autofocus || m_autofocusDone)
        return;
    m_autofocusDone = true;
    // On the next turn of the event loop, once the window that shows the field is up.
    QMetaObject::invokeMethod(
        this,
        [editor = QPointer<QLineEdit>(m_editor)] {
            if (editor)
                editor->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace quenby
