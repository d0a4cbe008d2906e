#pragma once

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"
#include "Shell/Marketplace/Kit/CatalogResultButton.h"
#include "Support/ShownName.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QLabel;

namespace quenby {

class KitCheck;
class ShownLabel;

// One row of the catalog browser's results: a catalog skill (its name and mark, where it
// comes from, two lines of its description and why it can't be added) or a directory entry
// (its name, repository and installs, and once resolved the catalog skill's mark and
// description). In a repository lookup a skill row leads with its tick box, or a clear
// place of the same size for a skill that can't be ticked. The chosen row sits on a
// bordered surface and reads as selected; a press calls `press`.
class SkillCatalogResultRow final : public CatalogResultButton
{
    Q_OBJECT

public:
    struct Props
    {
        std::variant<CatalogSkill, DirectorySkill> row;
        // The directory entry's catalog skill, once found.
        std::optional<CatalogSkill> resolved;
        bool chosen = false;
        // "Added", "runs code" or none.
        std::optional<QString> kind;
        // The row is part of a repository lookup: it has a tick column.
        bool lookup = false;
        bool tickable = false;
        bool ticked = false;
        std::function<void()> press;
        std::function<void(bool)> tick;

        bool operator==(const Props &other) const
        {
            return row == other.row && resolved == other.resolved && chosen == other.chosen && kind == other.kind
                && lookup == other.lookup && tickable == other.tickable && ticked == other.ticked;
        }
    };

    static constexpr int spacing = 8;
    static constexpr int tickWidth = 16;

    explicit SkillCatalogResultRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Redraws only when something it shows changed.
    void setProps(Props props);

    [[nodiscard]] QString titleText() const;
    [[nodiscard]] QString detailText() const;
    [[nodiscard]] QString descriptionText() const;
    [[nodiscard]] KitCheck *tickBox() const { return m_tick; }

private:
    [[nodiscard]] bool selected() const override { return m_props.chosen; }
    void pressed() override;
    void fitDescription() override;
    void apply();

    Props m_props;
    QWidget *m_tickColumn = nullptr;
    KitCheck *m_tick = nullptr;
    QWidget *m_tickPlace = nullptr;
    // The catalog's name and description as the text rule shows a name.
    ShownName m_shownDescription;
    ShownLabel *m_title = nullptr;
    QLabel *m_kind = nullptr;
    ShownLabel *m_detail = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace quenby
