#include "Shell/Library/LibraryExploreSoon.h"

#include "Shell/Kit/KitEmptyPanel.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby {

LibraryExploreSoon::LibraryExploreSoon(Props props, QWidget *parent)
    : QWidget(parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;
    const EmptyWords words = LibraryViews::exploreSoonWords(m_props.section);
    KitIdentity::set(*this, u"library-explore-soon"_s, words.title);
    m_page = new KitEmptyPage({ .glyph = KitGlyph::arrow,
        .words = words,
        .primaryGlyph = std::nullopt,
        .primaryRole = KitRole::secondary,
        .primary =
            [this] {
                if (m_props.back)
                    m_props.back();
            },
        .second = {} });
    Column({ m_page }).attachTo(this);
}

} // namespace quenby
