/*
 * Keeps a line editor, a clear button and the caller's text binding in step. Typing and clearing
 * write to the binding, while new props and refresh read from it, and both directions set whether
 * the clear button shows. The capsule and the leading glyph are painted by the widget itself,
 * behind and beside the frameless editor.
 */
#include "Shell/Marketplace/Kit/MarketplaceSearch.h"

#include "Shell/Kit/KitIcon.h"
#include "Shell/Kit/KitShape.h"
#include "Shell/Kit/KitText.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The clear cross: a plain button, no chrome, the glyph alone.
class SearchClearButton final : public QAbstractButton
{
public:
    explicit SearchClearButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Without a focus policy, a click here leaves the keyboard focus in the editor.
        setFocusPolicy(Qt::NoFocus);
        setToolTip(u"Clear"_s);
        setAccessibleName(u"Clear"_s);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return QSize(MarketplaceSearch::clearGlyphSize + 4, MarketplaceSearch::clearGlyphSize + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        KitIcon::paint(
            painter, KitGlyph::x, QRectF(rect()), MarketplaceSearch::clearGlyphSize, WorkspaceTheme::text3());
    }
};

} // namespace

MarketplaceSearch::MarketplaceSearch(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_editor = new QLineEdit(this);
    m_editor->setFrame(false);
    m_editor->setFont(WorkspaceFont::font(14));
    KitText::follow(*m_editor, QPalette::Text, &WorkspaceTheme::ink);
    KitText::follow(*m_editor, QPalette::PlaceholderText, &WorkspaceTheme::text3);
    KitText::follow(*m_editor, QPalette::Base, [] { return QColor(Qt::transparent); });
    // textEdited reports only the person's edits, not setText, so text read from the binding is
    // not written back to it.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        m_props.text.write(text);
    });

    m_clear = new SearchClearButton(this);
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        showText(QString());
        // Written explicitly, because the setText in showText does not emit textEdited.
        m_props.text.write(QString());
    });

    auto *layout = new QHBoxLayout(this);
    // The left margin is 14 + 15 + 9 = 38, which keeps the editor clear of the glyph painted
    // there.
    layout->setContentsMargins(sidePadding + glyphSize + spacing, 0, sidePadding, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_clear);

    m_editor->setPlaceholderText(m_props.prompt);
    showText(m_props.text.value());
}

void MarketplaceSearch::setProps(Props props)
{
    m_props = std::move(props);
    m_editor->setPlaceholderText(m_props.prompt);
    showText(m_props.text.value());
    // The glyph may have changed, and it is painted by this widget rather than by a child.
    update();
}

void MarketplaceSearch::refresh()
{
    showText(m_props.text.value());
}

void MarketplaceSearch::showText(const QString &text)
{
    // setText moves the cursor to the end and clears the selection and undo history, so equal text
    // is left untouched.
    if (m_editor->text() != text)
        m_editor->setText(text);
    m_clear->setVisible(!text.isEmpty());
}

QSize MarketplaceSearch::sizeHint() const
{
    return QSize(240, height);
}

QSize MarketplaceSearch::minimumSizeHint() const
{
    // Room for the paddings, the glyph and one gap: 28 + 15 + 9 = 52.
    return QSize(2 * sidePadding + glyphSize + spacing, height);
}

void MarketplaceSearch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(KitShape::capsule(box), WorkspaceTheme::well());
    // Centred vertically: at a height of 36 the top is (36 - 15) / 2 = 10.5.
    const QRectF glyph(sidePadding, (box.height() - glyphSize) / 2, glyphSize, glyphSize);
    KitIcon::paint(painter, m_props.glyph, glyph, glyphSize, WorkspaceTheme::text3());
}

} // namespace quenby
