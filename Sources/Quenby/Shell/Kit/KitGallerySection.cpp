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
    if (m_content)
        column.items.emplace_back(Aligned { m_content, Qt::AlignLeft | Qt::AlignTop });
    column.attachTo(this);
}

QWidget *KitGallerySection::caption(const QString &text)
{
    return new MonoLabel({ text, WorkspaceTheme::Token::text3 });
}

QWidget *KitGallerySection::labeled(const QString &text, QWidget *content, Qt::Alignment alignment)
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
    // A piece's shadow or ring lies in a band outside its frame; room below and beside it
    // keeps the column from clipping that band.
    const int band = KitOutsetItem::band(*content);
    Column({ Aligned { caption(text), Qt::AlignLeft }, Aligned { content, alignment } }, 8, QMargins(0, 0, band, band))
        .attachTo(column);
    return column;
}

} // namespace quenby
