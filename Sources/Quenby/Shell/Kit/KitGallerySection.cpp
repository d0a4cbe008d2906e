#include "Shell/Kit/KitGallerySection.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitOutsetItem.h"
#include "Shell/Kit/KitRule.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/MonoLabel.h"

#include <QLabel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

QFont galleryHeadingFont()
{
    return WorkspaceFont::tracked(WorkspaceFont::font(20, QFont::DemiBold), -0.6);
}

} // namespace

KitGallerySection::KitGallerySection(Props props, QWidget *parent)
    : QWidget(parent)
    , m_number(std::move(props.number))
    , m_title(std::move(props.title))
{
    using namespace KitLayout;
    auto *rule = new KitRule({ .dashed = true, .strong = true, .vertical = false });
    auto *number = KitText::label(m_number, galleryHeadingFont(), &WorkspaceTheme::accent);
    number->setObjectName(u"kit-gallery-section-number"_s);
    auto *title = KitText::label(m_title, galleryHeadingFont(), &WorkspaceTheme::ink);
    if (props.content)
        m_content = props.content();
    // The rule's own 10 points below and the column's 16 between items.
    Box column = Column({ Column({ rule }, 0, QMargins(0, 0, 0, 10)),
                            Row({ Aligned { number, Qt::AlignVCenter }, Aligned { title, Qt::AlignVCenter }, Stretch {} }, 8) },
        16, QMargins(0, 26, 0, 0));
    // Content that grows sideways (fields that take the width offered) spans the page; the
    // rest keeps its own width at the leading edge.
    if (m_content) {
        const bool grows = m_content->sizePolicy().expandingDirections() & Qt::Horizontal;
        column.items.emplace_back(Aligned { m_content, grows ? Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop });
    }
    column.attachTo(this);
}

QWidget *KitGallerySection::caption(const QString &text)
{
    return new MonoLabel({ text, WorkspaceTheme::Token::text3 });
}

QWidget *KitGallerySection::labeled(const QString &text, QWidget *content, Qt::Alignment alignment, int captionWidth)
{
    if (alignment && content->hasHeightForWidth()) {
        // Aligned in its column a piece gets its plain size hint, so one whose height follows
        // its width keeps at least the height of the width it is drawn at.
        const bool fixed = content->minimumWidth() > 0 && content->minimumWidth() == content->maximumWidth();
        const int width = fixed ? content->minimumWidth() : content->sizeHint().width();
        content->setMinimumHeight(std::max(content->minimumHeight(), content->heightForWidth(width)));
    }
    auto *column = new QWidget;
    using namespace KitLayout;
    // A piece's shadow or ring lies in a band outside its frame. The column keeps that band
    // around the piece on every side, so no edge of it is clipped, and reserves it as its own
    // band, so the layout around lines the caption and the piece up by their frames.
    const int band = KitOutsetItem::band(*content);
    auto *words = static_cast<QLabel *>(caption(text));
    if (captionWidth > 0 && words->sizeHint().width() > captionWidth) {
        words->setWordWrap(true);
        words->setFixedWidth(captionWidth);
        // A wrapped label in a column is given its one-line height unless it asks for more.
        words->setMinimumHeight(words->heightForWidth(captionWidth));
    }
    Column({ Aligned { words, Qt::AlignLeft }, Aligned { content, alignment } }, 8, QMargins(band, band, band, band))
        .attachTo(column);
    KitOutsetItem::reserve(*column, band);
    return column;
}

} // namespace quenby
