/*
 * Builds the row's widgets once, in the constructor, and redraws them from the held props through
 * apply(). setProps() runs apply() again only when the compared props differ. apply() first stores
 * the shown forms of the title, namespace and description; fitDescription() then cuts the
 * description from its stored form to the width the row has.
 */
#include "Shell/Marketplace/Connections/CatalogResultRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/ShownLabel.h"
#include "Shell/Marketplace/Connections/ConnectionTile.h"
#include "Shell/Marketplace/Kit/VerifiedSeal.h"
#include "Support/TextRules.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

CatalogResultRow::CatalogResultRow(Props props, QWidget *parent)
    : CatalogResultButton(u"catalog-row"_s, parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;

    // Its title is set with the rest below.
    m_tile = new ConnectionTile({ .title = QString(), .dashed = dim(), .size = tileSize, .icon = m_props.entry.name });
    // The tile, like the seal below, lets the mouse through, so a press on it lands on the row.
    m_tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title = nameLabel(WorkspaceFont::font(13, QFont::DemiBold), &WorkspaceTheme::ink);
    m_tag = rowLabel(WorkspaceFont::font(11), &WorkspaceTheme::text3);
    m_namespace = nameLabel(WorkspaceFont::font(11), &WorkspaceTheme::label);
    auto *seal = new VerifiedSeal({ .size = 11 });
    seal->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_description = rowLabel(WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    m_cantAdd = rowLabel(WorkspaceFont::font(11.5), &WorkspaceTheme::label);
    m_cantAdd->setWordWrap(true);
    // Long words are cut to the column, never widen it.
    for (QLabel *line : { static_cast<QLabel *>(m_title), m_description })
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // An explicit minimum replaces the label's own, so the layout may shrink a long namespace.
    // Zero would count as unset.
    m_namespace->setMinimumWidth(1);

    Row({ Aligned { m_tile, Qt::AlignTop },
            Column(
                { Row({ Aligned { m_title, {}, 1 }, Space { 6 }, Aligned { m_tag, Qt::AlignBaseline } }),
                    Row({ Aligned { m_namespace, Qt::AlignVCenter }, Aligned { seal, Qt::AlignVCenter }, Stretch {} },
                        4),
                    m_description, m_cantAdd },
                textSpacing) },
        spacing, margins())
        .attachTo(this);
    // Last, since it writes to every widget made above.
    apply();
}

void CatalogResultRow::pressed()
{
    if (m_props.press)
        m_props.press();
}

void CatalogResultRow::setProps(Props props)
{
    // Compared before the move empties `props`. The comparison leaves `press` out, so the new
    // props are taken even when equal: a fresh `press` is then held without a redraw.
    const bool same = props == m_props;
    m_props = std::move(props);
    if (!same)
        apply();
}

QString CatalogResultRow::tagText() const
{
    return m_tag->text();
}

// The entry's own words, empty when it has none; what is drawn goes through the text rule in
// apply().
QString CatalogResultRow::descriptionText() const
{
    return m_props.entry.description.value_or(QString());
}

void CatalogResultRow::apply()
{
    const McpCatalogEntry &entry = m_props.entry;
    m_shownTitle = TextRules::shownName(entry.displayTitle());
    m_shownNamespace = TextRules::shownName(entry.namespace_);
    m_shownDescription = TextRules::shownName(descriptionText());
    // The tile's letter is the first of the title as shown.
    m_tile->setProps({ .title = m_shownTitle.text(), .dashed = dim(), .size = tileSize, .icon = entry.name });
    m_title->setText(m_shownTitle);
    KitText::setColor(m_title, dim() ? KitText::Token(&WorkspaceTheme::label) : KitText::Token(&WorkspaceTheme::ink));
    m_tag->setText(m_props.tag);
    m_tag->setVisible(!m_props.tag.isEmpty());
    m_namespace->setText(m_shownNamespace);
    KitText::setColor(
        m_description, dim() ? KitText::Token(&WorkspaceTheme::label) : KitText::Token(&WorkspaceTheme::secondary));
    // Only shown or hidden here; its text is set by fitDescription() below.
    m_description->setVisible(!m_shownDescription.isEmpty());
    const std::optional<QString> cant = entry.cantAddLine();
    m_cantAdd->setText(cant ? u"• "_s + *cant : QString());
    m_cantAdd->setVisible(cant.has_value());
    setChecked(m_props.selected);
    setAccessibleName(m_shownTitle.text());
    fitDescription();
    // Lines shown or hidden above change the height the row asks for.
    updateGeometry();
    update();
}

void CatalogResultRow::fitDescription()
{
    if (m_shownDescription.isEmpty())
        return;
    // The text column's width: the row less both side margins, the tile and the gap. A row 400
    // wide leaves 400 - 26 - 10 = 364, less twice `side`.
    fitTwoLines(*m_description, m_shownDescription, width() - 2 * side - tileSize - spacing, 300);
}

} // namespace quenby
