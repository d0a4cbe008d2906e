/*
 * Shows one search result, either a catalog skill or a directory entry, as a pressable row.
 * Everything drawn comes from the props: setProps() stores them and apply() pushes them into
 * widgets that are made once and from then on are only filled, shown or hidden. Ticks and presses
 * go out through callbacks, and the row does not alter its own props in answer; it waits for new
 * ones.
 */
#include "Shell/SkillSheet/SkillCatalogResultRow.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/SkillCatalog.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitLayout.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Kit/Renders/KitCheck.h"
#include "Shell/Kit/ShownLabel.h"
#include "Shell/SkillSheet/SkillBrowserWords.h"
#include "Support/TextRules.h"

#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

SkillCatalogResultRow::SkillCatalogResultRow(Props props, QWidget *parent)
    : CatalogResultButton(u"skill-catalog-row"_s, parent)
    , m_props(std::move(props))
{
    using namespace KitLayout;

    m_tickColumn = new QWidget;
    // The check has no state of its own here: it reads m_props.ticked, and a click asks the owner,
    // whose next props carry the result.
    m_tick = new KitCheck({ .label = QString(),
        .isOn = { .get = [this] { return m_props.ticked; },
            .set =
                [this](const bool &on) {
                    if (m_props.tick)
                        m_props.tick(on);
                } } });
    KitIdentity::setIdentifier(*m_tick, u"skill-catalog-tick"_s);
    // Takes the place of a check that can't be ticked, so the names in a lookup stay in line. The
    // mouse goes through it.
    m_tickPlace = new QWidget;
    m_tickPlace->setFixedSize(tickWidth, 14);
    m_tickPlace->setAttribute(Qt::WA_TransparentForMouseEvents);
    Column({ Space { 1 }, m_tick, m_tickPlace, Stretch {} }).attachTo(m_tickColumn);
    m_tickColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    m_title = nameLabel(WorkspaceFont::mono(13, QFont::DemiBold), &WorkspaceTheme::ink);
    m_kind = rowLabel(WorkspaceFont::font(11), &WorkspaceTheme::text3);
    m_kind->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_detail = nameLabel(WorkspaceFont::font(11), &WorkspaceTheme::label);
    m_description = rowLabel(WorkspaceFont::font(12), &WorkspaceTheme::secondary);
    m_problem = rowLabel(WorkspaceFont::font(11.5), &WorkspaceTheme::label);
    m_problem->setWordWrap(true);
    // Long names and lines are cut to the column, never widen it.
    for (QLabel *line : { static_cast<QLabel *>(m_title), static_cast<QLabel *>(m_detail), m_description })
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    Row({ Aligned { m_tickColumn, Qt::AlignTop },
            Column({ Row({ Aligned { m_title, {}, 1 }, Space { 6 }, Aligned { m_kind, Qt::AlignBaseline } }), m_detail,
                       m_description, m_problem },
                textSpacing) },
        spacing, margins())
        .attachTo(this);
    // Called directly, because setProps() with these same props would find them equal and draw
    // nothing.
    apply();
}

void SkillCatalogResultRow::pressed()
{
    if (m_props.press)
        m_props.press();
}

void SkillCatalogResultRow::setProps(Props props)
{
    // Compared before the move empties `props`. Equal props are stored all the same, so a part the
    // comparison passes over is still renewed, but the widgets are left alone.
    const bool same = props == m_props;
    m_props = std::move(props);
    if (!same)
        apply();
}

QString SkillCatalogResultRow::titleText() const
{
    if (const auto *skill = std::get_if<CatalogSkill>(&m_props.row))
        return skill->name;
    // The row holds one of two types; std::get would throw for anything else.
    return std::get<DirectorySkill>(m_props.row).skill;
}

QString SkillCatalogResultRow::detailText() const
{
    if (const auto *skill = std::get_if<CatalogSkill>(&m_props.row))
        return SkillCatalog::repoLine(*skill);
    const DirectorySkill &entry = std::get<DirectorySkill>(m_props.row);
    return entry.repo + u" \u00B7 "_s + entry.installsWords();
}

QString SkillCatalogResultRow::descriptionText() const
{
    if (const auto *skill = std::get_if<CatalogSkill>(&m_props.row))
        return skill->description;
    // The directory's own description is not shown: only the catalog skill's, once found.
    return m_props.resolved ? m_props.resolved->description : QString();
}

// Brings every widget in line with m_props. The order matters at the end: fitDescription() reads
// the visibility of the tick column, so it has to run after that is set.
void SkillCatalogResultRow::apply()
{
    const CatalogSkill *skill = std::get_if<CatalogSkill>(&m_props.row);
    const ShownName title = TextRules::shownName(titleText());
    const bool problem = skill && skill->problem.has_value();
    // Only a catalog skill in a repository lookup has the tick column, and then exactly one of
    // check and placeholder shows. A directory row has neither, even in a lookup.
    const bool tickColumn = m_props.lookup && skill;
    m_tickColumn->setVisible(tickColumn);
    m_tick->setVisible(tickColumn && m_props.tickable);
    m_tickPlace->setVisible(tickColumn && !m_props.tickable);
    // The spoken names use the title as it is shown, not the raw one.
    m_tick->setAccessibleName(SkillBrowserWords::tickLabel(title.text()));
    // Has the check read `ticked` again through its getter, now that the props are new.
    m_tick->refresh();

    m_title->setText(title);
    KitText::setColor(m_title, problem ? KitText::Token(&WorkspaceTheme::label) : KitText::Token(&WorkspaceTheme::ink));
    m_kind->setText(m_props.kind.value_or(QString()));
    m_kind->setVisible(m_props.kind.has_value());
    m_detail->setText(TextRules::shownName(detailText()));
    // Kept whole, because the label gets a version cut to two lines.
    m_shownDescription = TextRules::shownName(descriptionText());
    KitText::setColor(
        m_description, problem ? KitText::Token(&WorkspaceTheme::label) : KitText::Token(&WorkspaceTheme::secondary));
    m_description->setVisible(!m_shownDescription.isEmpty());
    const std::optional<QString> why = skill ? skill->problemWords() : std::nullopt;
    m_problem->setText(why ? u"\u2022 "_s + *why : QString());
    m_problem->setVisible(why.has_value());
    setChecked(m_props.chosen);
    setAccessibleName(title.text());
    fitDescription();
    // Lines that come or go change the row's height, so the layout around it has to ask again.
    updateGeometry();
    update();
}

void SkillCatalogResultRow::fitDescription()
{
    if (m_shownDescription.isEmpty())
        return;
    // isVisibleTo() answers for the row alone, so the column counts even before the window is on
    // screen. With it the text loses tickWidth + spacing; without it, nothing.
    const int lead = m_tickColumn->isVisibleTo(this) ? tickWidth + spacing : 0;
    fitTwoLines(*m_description, m_shownDescription, width() - 2 * side - lead, 340);
}

} // namespace quenby
