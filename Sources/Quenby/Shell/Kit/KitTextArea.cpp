#include "Shell/Kit/KitTextArea.h"

#include "Support/TextRules.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

constexpr qreal kitTextAreaRadius = 10;
constexpr int kitTextAreaSpacing = 6;
// Characters of a line that fill one row of the box.
constexpr qsizetype kitTextAreaRowCharacters = 92;

void kitTextAreaColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// The rounded box behind the editor: fill, placeholder, border and focus ring.
class KitTextAreaBox final : public QWidget
{
public:
    explicit KitTextAreaBox(KitTextArea *area)
        : QWidget(area)
        , m_area(area)
    {
        // As tall as the text asks, or less (down to the least height) when the page is short
        // of room; the editor then scrolls inside.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    }

    void setHeights(int preferred, int least)
    {
        if (preferred == m_preferred && least == m_least)
            return;
        m_preferred = preferred;
        m_least = least;
        updateGeometry();
    }

    QSize sizeHint() const override { return QSize(200, m_preferred); }
    QSize minimumSizeHint() const override { return QSize(40, m_least); }

protected:
    void resizeEvent(QResizeEvent *) override { m_area->editor()->setGeometry(rect().adjusted(6, 4, -6, -4)); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        QPainterPath shape;
        shape.addRoundedRect(bounds, kitTextAreaRadius, kitTextAreaRadius);
        painter.fillPath(shape, WorkspaceTheme::surface());

        const KitTextArea::Props &props = m_area->props();
        const bool focused = m_area->focused();
        if (m_area->editor()->document()->isEmpty() && !props.placeholder.isEmpty()) {
            painter.setPen(WorkspaceTheme::text3());
            painter.setFont(m_area->editor()->font());
            painter.drawText(
                bounds.adjusted(11, 9, -11, -9), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, props.placeholder);
        }
        // A widget draws inside its bounds, so the focus ring lies just inside the edge and the
        // border inside the ring.
        const qreal borderInset = focused ? 2.5 : 0.5;
        QPainterPath border;
        border.addRoundedRect(bounds.adjusted(borderInset, borderInset, -borderInset, -borderInset),
            kitTextAreaRadius - borderInset, kitTextAreaRadius - borderInset);
        const QColor borderColor = props.error ? WorkspaceTheme::bad()
            : focused                          ? WorkspaceTheme::outline()
                                               : WorkspaceTheme::lineStrong();
        painter.strokePath(border, QPen(borderColor, 1));
        if (focused) {
            QPainterPath ring;
            ring.addRoundedRect(bounds.adjusted(1, 1, -1, -1), kitTextAreaRadius - 1, kitTextAreaRadius - 1);
            painter.strokePath(ring, QPen(WorkspaceTheme::accentRing(), 2));
        }
    }

private:
    KitTextArea *m_area;
    int m_preferred = 42;
    int m_least = 42;
};

} // namespace

KitTextArea::KitTextArea(Props props, QWidget *parent)
    : QWidget(parent)
{
    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(6);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_optional = new QLabel(u"Optional"_s, this);
    labelRow->addWidget(m_label);
    labelRow->addWidget(m_optional);
    labelRow->addStretch();

    auto *box = new KitTextAreaBox(this);
    box->setObjectName(u"kit-text-area-box"_s);
    m_editor = new QPlainTextEdit(box);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setBackgroundVisible(false);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(5);
    kitTextAreaColor(m_editor, QPalette::Base, Qt::transparent);
    kitTextAreaColor(m_editor, QPalette::Text, WorkspaceTheme::ink());
    m_editor->installEventFilter(this);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this, box] {
        if (!m_writing)
            m_props.text.write(m_editor->toPlainText());
        box->update();
        layOut();
    });

    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setFont(WorkspaceFont::font(12));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kitTextAreaSpacing);
    column->addLayout(labelRow);
    column->addWidget(box, 1);
    column->addWidget(m_note);
    setProps(std::move(props));
}

void KitTextArea::setProps(Props props)
{
    m_props = std::move(props);
    m_label->setText(m_props.label);
    m_label->setFont(WorkspaceFont::font(12.5, QFont::DemiBold));
    kitTextAreaColor(m_label, QPalette::WindowText, WorkspaceTheme::ink());
    m_optional->setFont(WorkspaceFont::font(12.5));
    kitTextAreaColor(m_optional, QPalette::WindowText, WorkspaceTheme::text3());
    m_label->setVisible(!m_props.label.isEmpty());
    m_optional->setVisible(!m_props.label.isEmpty() && m_props.optional);

    const std::optional<QString> note = m_props.error ? m_props.error : m_props.hint;
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
    kitTextAreaColor(m_note, QPalette::WindowText, m_props.error ? WorkspaceTheme::bad() : WorkspaceTheme::text3());
    applyFonts();
    refresh();
}

void KitTextArea::refresh()
{
    const QString text = m_props.text.value();
    if (m_editor->toPlainText() != text) {
        m_writing = true;
        m_editor->setPlainText(text);
        m_editor->moveCursor(QTextCursor::End);
        m_writing = false;
    }
    layOut();
    update();
}

void KitTextArea::applyFonts()
{
    QFont font = WorkspaceFont::font(13.5);
    if (m_props.mono) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(12.5);
    }
    m_editor->setFont(font);
}

qreal KitTextArea::boxHeight(const QString &text, qreal minHeight)
{
    qsizetype rows = 0;
    for (const QString &line : text.split(u'\n')) {
        const qsizetype characters = TextRules::characterCount(line);
        rows += characters == 0 ? 1 : (characters + kitTextAreaRowCharacters - 1) / kitTextAreaRowCharacters;
    }
    return std::max(22.0 + 20.0 * qreal(rows), minHeight);
}

bool KitTextArea::focused() const
{
    return m_editor->hasFocus();
}

void KitTextArea::layOut()
{
    const qreal least = std::max(42.0, m_props.minHeight);
    static_cast<KitTextAreaBox *>(m_editor->parentWidget())
        ->setHeights(int(boxHeight(m_editor->toPlainText(), m_props.minHeight)), int(least));
}

bool KitTextArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_editor->parentWidget()->update();
    return QWidget::eventFilter(watched, event);
}

} // namespace quenby
