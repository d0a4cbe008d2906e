/*
 * Draws two independent lists of results, catalog skills above directory skills, under one title
 * with a spinner. The constructor lays out both card rows with the empty sentence between them,
 * and setProps() refills everything from the props it stores. Each row has its own slots object,
 * which supplies the row's builder and later receives its keyed cards.
 */
#include "Shell/Marketplace/Skills/SkillsResultsGrid.h"

#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Kit/BusyIndicator.h"
#include "Shell/Kit/KitIdentity.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Library/CardRow.h"
#include "Shell/Marketplace/Skills/SkillExploreCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quenby {

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps three states apart in a card's key: no value gives an empty string, false gives "0" and
// true gives "1". An unknown flag that becomes false therefore changes the key.
QString skillGridFlag(std::optional<bool> value)
{
    return value ? (*value ? u"1"_s : u"0"_s) : QString();
}

} // namespace

SkillsResultsGrid::SkillsResultsGrid(QWidget *parent)
    : QWidget(parent)
{
    KitIdentity::setIdentifier(*this, u"skills-results"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(headerSpacing);
    m_title = KitText::label(QString(), WorkspaceFont::font(17, QFont::DemiBold), &WorkspaceTheme::ink, this);
    m_spinner = new BusyIndicator(this);
    head->addWidget(m_title, 0, Qt::AlignVCenter);
    head->addWidget(m_spinner, 0, Qt::AlignVCenter);
    head->addStretch();
    column->addLayout(head);

    // The builder comes from the same slots object that setProps() later shows this row's cards
    // through; the two rows must not swap theirs.
    m_catalogCards = new CardRow(m_catalogSlots.builder(), cardColumns, this);
    KitIdentity::setIdentifier(*m_catalogCards, u"skills-results-catalog"_s);
    column->addWidget(m_catalogCards);

    m_empty = KitText::label(QString(), WorkspaceFont::font(13.5), &WorkspaceTheme::secondary, this);
    m_empty->setContentsMargins(0, emptyPadding, 0, emptyPadding);
    KitIdentity::setIdentifier(*m_empty, u"skills-nothing"_s);
    column->addWidget(m_empty);

    m_directoryCards = new CardRow(m_directorySlots.builder(), cardColumns, this);
    KitIdentity::setIdentifier(*m_directoryCards, u"skills-results-directory"_s);
    column->addWidget(m_directoryCards);
    // Runs once all the widgets exist, because it writes to each of them. With empty props neither
    // list has cards and nothing is loading, so the empty line is set visible with an empty text.
    setProps({});
}

SkillsResultsGrid::~SkillsResultsGrid() = default;

void SkillsResultsGrid::setProps(Props props)
{
    m_props = std::move(props);
    m_title->setText(m_props.title);
    m_spinner->setVisible(m_props.loading);

    QList<SkillCardSlots::Slot> catalog;
    catalog.reserve(m_props.catalog.size());
    for (const Catalog &entry : std::as_const(m_props.catalog)) {
        // Copied out of the entry so that the closures stay valid after a later setProps()
        // replaces the list.
        const CatalogSkill skill = entry.skill;
        const std::optional<qint64> installs = entry.installs;
        const bool added = entry.added;
        // An unknown install count adds an empty part and a count of zero adds "0", so the two
        // give different keys.
        catalog.append({ SkillCardSlots::key({ skill.id(), skill.name, skill.description,
                             skillGridFlag(skill.runsCode), QString::number(skill.fileCount),
                             skill.problem.value_or(QString()), installs ? QString::number(*installs) : QString(),
                             skillGridFlag(added) }),
            [this, skill, installs, added] {
                // Every skill here is on the recommended shelf, so its publisher counts as verified.
                return SkillExploreCard::catalog(skill, installs, true, added, [this, skill] {
                    // Read from the props at the click rather than captured, so a card follows the
                    // handler set last; an empty handler is skipped.
                    if (m_props.openCatalog)
                        m_props.openCatalog(skill);
                });
            } });
    }
    m_catalogSlots.show(*m_catalogCards, catalog);
    // An empty row is hidden, so the layout leaves no gap for it.
    m_catalogCards->setVisible(!catalog.isEmpty());

    QList<SkillCardSlots::Slot> directory;
    directory.reserve(m_props.directory.size());
    for (const Directory &entry : std::as_const(m_props.directory)) {
        const DirectorySkill skill = entry.skill;
        const bool added = entry.added;
        // A missing description counts as an empty one in the key, so going from one to the other
        // doesn't change it.
        directory.append({ SkillCardSlots::key({ skill.id(), skill.description.value_or(QString()),
                               skillGridFlag(skill.runsCode), QString::number(skill.installs), skillGridFlag(added) }),
            [this, skill, added] {
                return SkillExploreCard::directory(skill, added, [this, skill] {
                    if (m_props.openDirectory)
                        m_props.openDirectory(skill);
                });
            } });
    }
    m_directorySlots.show(*m_directoryCards, directory);
    m_directoryCards->setVisible(!directory.isEmpty());

    m_empty->setText(m_props.emptySentence);
    // One card in either row is enough to hide the sentence. With both lists empty it stays hidden
    // while loading is true and appears on the setProps() call that brings loading as false.
    m_empty->setVisible(catalog.isEmpty() && directory.isEmpty() && !m_props.loading);
}

} // namespace quenby
