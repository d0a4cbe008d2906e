#pragma once

#include "Presentation/AgentInspector.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace quenby {

class KitWrapText;
class PlaceText;

// Where the agent runs, in its side panel: the place's badge, the sentence about what running
// there means, and the panel's note under it when there is one.
class AgentInspectorPlace final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<AgentInspector::Place> place;
        std::optional<QString> note;

        friend bool operator==(const Props &, const Props &) = default;
    };

    explicit AgentInspectorPlace(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    [[nodiscard]] PlaceText *badge() const { return m_badge; }
    [[nodiscard]] KitWrapText *note() const { return m_note; }

private:
    Props m_props;
    // Whether the parts show `m_props` yet: the same props again leave every pixel alone.
    bool m_drawn = false;
    PlaceText *m_badge = nullptr;
    KitWrapText *m_text = nullptr;
    KitWrapText *m_note = nullptr;
};

} // namespace quenby
