#pragma once

#include "Design/WorkspaceTheme.h"
#include "Platform/BillingLink.h"
#include "Platform/CreditsMeter.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSpacerItem;

namespace quenby {

class KitButton;
class KitMeter;
class KitWrapText;

// The account's cloud credits when they need a look, top to bottom: the bar of the share
// left (filled in the meter's tone), the line "Cloud credits left" with the share, the
// meter's note after its lead (the lead in the tone's colour) and, when the credits call for
// it, a full-width button ("shell-credits-button") that runs `open` with the meter's billing
// link. A meter without a share left (no plan, no credits, a share that is no number) draws
// nothing and takes no room.
class CreditsMeterView final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        CreditsMeter meter;
        std::function<void(BillingLink)> open;
    };

    static constexpr QStringView heading = u"Cloud credits left";
    static constexpr int valueGap = 6;
    static constexpr int noteGap = 6;
    static constexpr int buttonGap = 8;
    // The least room between the heading and the share.
    static constexpr int headingGap = 4;

    explicit CreditsMeterView(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Whether anything is drawn: the meter has a share left.
    [[nodiscard]] bool drawn() const { return m_props.meter.value.has_value(); }
    // The colour of the note's lead for a meter of `tone`.
    [[nodiscard]] static WorkspaceTheme::Token leadColor(CreditsMeter::Tone tone);

    [[nodiscard]] KitMeter *bar() const { return m_bar; }
    [[nodiscard]] QLabel *valueLabel() const { return m_value; }
    // The note line while there is one; null otherwise.
    [[nodiscard]] KitWrapText *noteLine() const;
    // The button, while the meter has one.
    [[nodiscard]] KitButton *button() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // Only a drawn meter with a note wraps; layouts ask the size hint of any other.
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

private:
    Props m_props;
    KitMeter *m_bar = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_value = nullptr;
    KitWrapText *m_note = nullptr;
    KitButton *m_button = nullptr;
    QSpacerItem *m_noteSpace = nullptr;
    QSpacerItem *m_buttonSpace = nullptr;
};

} // namespace quenby
