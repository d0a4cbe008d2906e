#pragma once

#include "Library/CatalogSkill.h"
#include "Library/SkillLookup.h"
#include "Shell/Marketplace/Skills/SkillCardSlots.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class BusyIndicator;
class CardRow;

// A GitHub repository typed into the Skills search: its name with the ref, commit and
// number of skills, a spinner while reading, "No skills in…" for a repository without any,
// and one catalog card per skill, every one of them whatever the filters say. Until a first
// lookup succeeds it reads "Reading the repository…"; a newer lookup keeps the last one on
// show until it succeeds.
class SkillsRepositoryView final : public QWidget
{
    Q_OBJECT

public:
    struct Skill
    {
        CatalogSkill skill;
        bool verified = false;
        bool added = false;
    };

    struct Props
    {
        std::optional<SkillLookup> lookup;
        // The lookup's skills as drawn, in its order.
        QList<Skill> skills;
        bool loading = false;
        std::function<void(const CatalogSkill &)> open;
    };

    static constexpr int spacing = 14;
    static constexpr int headerSpacing = 10;
    static constexpr int cardColumns = 4;

    explicit SkillsRepositoryView(QWidget *parent = nullptr);
    ~SkillsRepositoryView() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] QLabel *headerLine() const { return m_header; }
    [[nodiscard]] BusyIndicator *spinner() const { return m_spinner; }
    [[nodiscard]] QLabel *noSkillsLine() const { return m_noSkills; }
    [[nodiscard]] CardRow *cards() const { return m_cards; }

private:
    Props m_props;
    SkillCardSlots m_slots;
    QLabel *m_title = nullptr;
    QLabel *m_header = nullptr;
    BusyIndicator *m_spinner = nullptr;
    QLabel *m_noSkills = nullptr;
    CardRow *m_cards = nullptr;
};

} // namespace quenby
