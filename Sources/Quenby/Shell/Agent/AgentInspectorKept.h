#pragma once

#include "Presentation/AgentInspector.h"
#include "Shell/Kit/KitWrapText.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;

namespace quenby {

// The box about an ended agent's saved files in its side panel: the lead in bold info colour,
// then the sentence, wrapping, with its bold part (a date, say) set in bold where it occurs,
// on the info tint inside a thin info border.
class AgentInspectorKept final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<AgentInspector::Banner> banner;
    };

    static constexpr qreal textSize = 12.5;
    static constexpr qreal radius = 10;

    explicit AgentInspectorKept(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The sentence as runs: the piece before the first occurrence of the bold part, the bold
    // part in bold, the piece after; the whole sentence plain when the part is missing from it.
    [[nodiscard]] static QList<KitWrapText::Run> runs(const AgentInspector::Banner &banner);

    [[nodiscard]] KitWrapText *text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Props m_props;
    QLabel *m_lead = nullptr;
    KitWrapText *m_text = nullptr;
};

} // namespace quenby
