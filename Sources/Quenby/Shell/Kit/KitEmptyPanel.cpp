/*
 * Builds a centred column of glyph tile, title, message and up to two actions, all decided once in
 * the constructor from the words and callbacks in the props. The primary button depends on its
 * wording alone, while the second line also looks at whether a callback was given, and becomes
 * either a clickable line or a plain label. Clicks call back into the functions kept in m_props.
 * KitEmptyPage wraps such a panel in stretches to hold it in the middle of a page.
 */
#include "Shell/Kit/KitEmptyPanel.h"

#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitDecoration.h"
#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The glyph in its round tile: decoration, painted by its owner.
class EmptyGlyphTile final : public QWidget
{
public:
    explicit EmptyGlyphTile(KitGlyph glyph)
        : m_glyph(glyph)
    {
        setFixedSize(KitEmptyPanel::tileSide, KitEmptyPanel::tileSide);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        KitDecoration::hide(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkspaceTheme::well());
        painter.drawEllipse(QRectF(rect()));
        KitIcon::paint(painter, m_glyph, QRectF(rect()), 20, WorkspaceTheme::secondary());
    }

private:
    KitGlyph m_glyph;
};

// The second action as a plain link-like line: accent text, no chrome.
class EmptySecondButton final : public QAbstractButton
{
public:
    explicit EmptySecondButton(const QString &title)
    {
        setText(title);
        setFont(WorkspaceFont::font(12.5));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    QSize sizeHint() const override
    {
        // Long titles ask for at most 360 points of width; painting then cuts them with an
        // ellipsis to the width the button really has.
        return fontMetrics().size(Qt::TextSingleLine, text()).boundedTo(QSize(KitEmptyPanel::textWidth, 1000));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(WorkspaceTheme::accent());
        painter.drawText(rect(), Qt::AlignCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// Makes a wrapping, centred text. The width is fixed so that the wrapping, and with it the height
// the text needs, does not depend on the layout around it.
QLabel *emptyText(const QString &text, const QFont &font, KitText::Token color)
{
    QLabel *label = KitText::label(text, font, std::move(color));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFixedWidth(KitEmptyPanel::textWidth);
    return label;
}

} // namespace

KitEmptyPanel::KitEmptyPanel(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    KitIdentity::setIdentifier(*this, u"empty-panel"_s);
    setAccessibleName(m_props.words.title);
    // 420 less the padding of 30 on both sides leaves exactly the 360 of the texts.
    setFixedWidth(panelWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *layout = Column({}, spacing, QMargins(padding, padding, padding, padding)).attachTo(this);
    layout->setAlignment(Qt::AlignHCenter);
    auto *tile = new EmptyGlyphTile(m_props.glyph);
    layout->addWidget(tile, 0, Qt::AlignHCenter);
    // Four more points below the tile than between the other rows.
    layout->addSpacing(4);

    m_title = emptyText(m_props.words.title, WorkspaceFont::display(20, QFont::Medium), &WorkspaceTheme::ink);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_message = emptyText(m_props.words.message, WorkspaceFont::font(13.5), &WorkspaceTheme::secondary);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);

    if (!m_props.words.primary.isEmpty()) {
        m_primary = new KitButton({ .title = m_props.words.primary,
            .glyph = m_props.primaryGlyph,
            .style = kitRoleStyle(m_props.primaryRole),
            .size = KitButton::Size::md,
            .action = [this] {
                // The button is shown on the strength of its wording, so it can exist without a
                // callback; calling an empty std::function would throw.
                if (m_props.primary)
                    m_props.primary();
            } });
        KitIdentity::setIdentifier(*m_primary, u"empty-primary"_s);
        KitOutsetItem::add(*layout, m_primary, 0, Qt::AlignHCenter);
    }
    if (m_props.words.second) {
        // The choice is made here once: with a callback the line takes focus and clicks, without
        // one it is only text in a quieter colour. When the words have no second line, m_second
        // stays null.
        if (m_props.second) {
            auto *button = new EmptySecondButton(*m_props.words.second);
            // With the panel as context, the connection ends when the panel is destroyed, so the
            // lambda cannot outlive the m_props it reads.
            connect(button, &QAbstractButton::clicked, this, [this] {
                if (m_props.second)
                    m_props.second();
            });
            m_second = button;
        } else {
            m_second = emptyText(*m_props.words.second, WorkspaceFont::font(12.5), &WorkspaceTheme::text3);
        }
        layout->addWidget(m_second, 0, Qt::AlignHCenter);
    }
}

KitEmptyPage::KitEmptyPage(Props props, QWidget *parent)
    : QWidget(parent)
{
    using namespace KitLayout;
    m_panel = new KitEmptyPanel(std::move(props));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Equal stretches on all four sides share the spare room, which keeps the fixed-size panel
    // centred both ways.
    Column({ Stretch {}, Row({ Stretch {}, m_panel, Stretch {} }), Stretch {} }, 0, QMargins(24, 24, 24, 24))
        .attachTo(this);
}

} // namespace quenby
