#include "Shell/AgentFiles/FilesMessage.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The message's glyph: a mark, painted, out of the accessibility tree.
class FilesMessageGlyph final : public QWidget
{
public:
    explicit FilesMessageGlyph(KitGlyph glyph)
        : m_glyph(glyph)
    {
        setFixedSize(int(FilesMessage::glyphSize) + 1, int(FilesMessage::glyphSize) + 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        KitDecoration::hide(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitIcon::paint(painter, m_glyph, QRectF(rect()), FilesMessage::glyphSize, WorkspaceTheme::ink());
    }

private:
    KitGlyph m_glyph;
};

// A centred line that wraps within `widest` (the title has no bound but the room): as wide as its words on one line when they fit,
// so the column centres it, and `widest` when they wrap. In a room narrower than that (the
// file list beside a chat) it takes the room's width and wraps there, rather than running
// past the edge and being cut. The column asks its height for the column's whole width; it
// answers for the width it is given, so every wrapped line gets its room.
class FilesMessageLine final : public QLabel
{
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, maximumWidth())); }
    // A wrapping label guesses a narrower width for a short text; this one asks for its
    // whole width, and the column gives it less only where the room is narrower.
    QSize sizeHint() const override { return { maximumWidth(), heightForWidth(maximumWidth()) }; }
};

QLabel *filesMessageLine(const QString &text, const QFont &font, KitText::Token color, int widest)
{
    QLabel *label = new FilesMessageLine;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    KitText::setColor(label, std::move(color));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setMaximumWidth(std::min(widest, QFontMetrics(font).horizontalAdvance(text) + 2));
    return label;
}

} // namespace

FilesMessage::FilesMessage(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    KitIdentity::setIdentifier(*this, u"files-message"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rebuild();
}

void FilesMessage::setProps(Props props)
{
    m_props = std::move(props);
    rebuild();
}

void FilesMessage::rebuild()
{
    // Few parts, set rarely (a failure or a pane's state): made again whole. The old ones go
    // on the next turn, since the button's own click may be what set new props.
    delete layout();
    for (QWidget *part : { m_glyph, static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_text),
             static_cast<QWidget *>(m_button) }) {
        if (!part)
            continue;
        part->hide();
        part->deleteLater();
    }
    m_text = nullptr;
    m_button = nullptr;

    setAccessibleName(m_props.title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    column->addStretch(1);
    m_glyph = new FilesMessageGlyph(m_props.glyph);
    column->addWidget(m_glyph, 0, Qt::AlignHCenter);
    m_title
        = filesMessageLine(m_props.title, WorkspaceFont::font(13.5, QFont::DemiBold), &WorkspaceTheme::ink, QWIDGETSIZE_MAX);
    KitIdentity::setIdentifier(*m_title, u"files-message-title"_s);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    if (m_props.text) {
        m_text = filesMessageLine(*m_props.text, WorkspaceFont::font(12.5), &WorkspaceTheme::secondary, textWidth);
        KitIdentity::setIdentifier(*m_text, u"files-message-text"_s);
        column->addWidget(m_text, 0, Qt::AlignHCenter);
    }
    if (m_props.button) {
        m_button = new KitButton({ .title = *m_props.button,
            .glyph = m_props.buttonGlyph,
            .style = KitButton::Style::outline,
            .size = KitButton::Size::sm,
            .action = [this] {
                if (m_props.action)
                    m_props.action();
            } });
        KitIdentity::setIdentifier(*m_button, u"files-message-button"_s);
        KitOutsetItem::add(*column, m_button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

} // namespace quenby
