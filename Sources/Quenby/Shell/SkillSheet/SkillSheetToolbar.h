#pragma once

#include "Shell/Kit/KitBinding.h"
#include "Shell/SkillSheet/AddSkillSheetMode.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

class KitSegmented;

// The add-skill sheet's title row: the title, then (unless a skill is being edited) the
// leading view the tab puts there - the catalog browser's search field - beside the four
// mode segments, Recommended carrying the shelf's count.
class SkillSheetToolbar final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString title;
        KitBinding<AddSkillSheetMode> mode;
        std::optional<qsizetype> shelfCount;
        bool editing = false;
    };

    // Takes `leading` (may be null) as its child.
    SkillSheetToolbar(Props props, QWidget *leading, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] KitSegmented *segments() const { return m_segments; }
    [[nodiscard]] QWidget *leading() const { return m_leading; }

private:
    void apply();

    Props m_props;
    QLabel *m_title = nullptr;
    QWidget *m_modeRow = nullptr;
    QWidget *m_leading = nullptr;
    KitSegmented *m_segments = nullptr;
};

} // namespace quenby
