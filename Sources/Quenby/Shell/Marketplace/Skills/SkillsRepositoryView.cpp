/*
 * Draws one repository's lookup as a heading line, an optional sentence and a row of cards. The
 * constructor builds the widgets once; setProps() then replaces the stored props and derives each
 * text, visibility and card from them. The texts come from the lookup but the cards from the
 * separate skills list, so the caller has to keep the two in step.
 */
#include "Shell/Marketplace/Skills/SkillsRepositoryView.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Library/SkillCatalog.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Marketplace/Skills/SkillExploreCard.h"
#include "Shell/Marketplace/Skills/SkillsExploreWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

SkillsRepositoryView::SkillsRepositoryView(QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"skills-repository"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(headerSpacing);
    m_title = KitText::label(QString(), WorkspaceFont::mono(16, QFont::DemiBold), &WorkspaceTheme::ink, this);
    // Plain text keeps QLabel from guessing that a name from the lookup is rich text and rendering
    // it as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_header = KitText::label(QString(), WorkspaceFont::font(11.5), &WorkspaceTheme::secondary, this);
    m_header->setTextFormat(Qt::PlainText);
    m_spinner = new BusyIndicator(this);
    head->addWidget(m_title, 0, Qt::AlignVCenter);
    head->addWidget(m_header, 0, Qt::AlignVCenter);
    head->addWidget(m_spinner, 0, Qt::AlignVCenter);
    head->addStretch();
    column->addLayout(head);

    m_noSkills = KitText::label(QString(), WorkspaceFont::font(13.5), &WorkspaceTheme::secondary, this);
    m_noSkills->setTextFormat(Qt::PlainText);
    m_noSkills->setWordWrap(true);
    KitIdentity::setIdentifier(*m_noSkills, u"skills-repository-empty"_s);
    column->addWidget(m_noSkills);

    m_cards = new CardRow(m_slots.builder(), cardColumns, this);
    column->addWidget(m_cards);
    // Has to come last, since it touches each widget made above. Empty props leave the reading
    // text as the title, with the header, spinner, sentence and cards hidden.
    setProps({});
}

SkillsRepositoryView::~SkillsRepositoryView() = default;

void SkillsRepositoryView::setProps(Props props)
{
    m_props = std::move(props);
    // Taken from m_props, as the parameter has just been moved from.
    const std::optional<SkillLookup> &lookup = m_props.lookup;
    m_title->setText(lookup ? lookup->repo : SkillsExploreWords::readingRepository());
    m_header->setText(lookup ? lookup->header(std::nullopt, std::nullopt) : QString());
    m_header->setVisible(lookup.has_value());
    m_spinner->setVisible(m_props.loading);
    m_noSkills->setText(lookup ? SkillCatalog::noSkills(*lookup) : QString());
    // Depends on the lookup alone, not on loading: while a newer read runs, an empty lookup still
    // on show keeps its sentence beside the spinner.
    m_noSkills->setVisible(lookup && lookup->skills.isEmpty());

    QList<SkillCardSlots::Slot> cards;
    for (const Skill &entry : std::as_const(m_props.skills)) {
        // Copies, because the card closure below may not hold references into m_props.skills,
        // which the next setProps() replaces.
        const CatalogSkill skill = entry.skill;
        const bool verified = entry.verified;
        const bool added = entry.added;
        // The key is made of values the card depends on. A verified skill not yet added that runs
        // code and has 3 files ends its key with "1", "0", "1", "3".
        cards.append({ SkillCardSlots::key({ skill.id(), skill.description, skill.problem.value_or(QString()),
                           verified ? u"1"_s : u"0"_s, added ? u"1"_s : u"0"_s, skill.runsCode ? u"1"_s : u"0"_s,
                           QString::number(skill.fileCount) }),
            [this, skill, verified, added] {
                return SkillExploreCard::catalog(skill, std::nullopt, verified, added, [this, skill] {
                    // The handler is looked up at the click, so a card calls the one in the
                    // current props; without one the click does nothing.
                    if (m_props.open)
                        m_props.open(skill);
                });
            } });
    }
    m_slots.show(*m_cards, cards);
    m_cards->setVisible(!cards.isEmpty());
}

} // namespace quenby
