#pragma once

#include "Shell/Kit/KitRole.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QShortcut;

namespace quenby {

class KitButton;
class KitPopover;
class KitWrapText;

// A small confirmation card on the dialog popover: a bold title, the message wrapping under
// it, and the actions at the trailing edge, left to right in the order given, each button in
// the style of its role. With two or more actions the first answers Escape (callers put
// Cancel first) and the last is a little wider; no button answers Return, so nothing is
// confirmed by a stray key. The dialog never closes itself: each action does what its page
// needs. Its shadow lies in a band around its frame (KitOutsetItem).
class KitDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Action
    {
        QString title;
        KitRole role = KitRole::secondary;
        bool disabled = false;
        std::function<void()> run;
    };

    struct Props
    {
        QString title;
        QString message;
        QList<Action> actions;
        qreal width = 330;
    };

    // Extra room on each side of the last button when there are two or more.
    static constexpr int lastButtonMargin = 4;

    explicit KitDialog(Props props, QWidget *parent = nullptr);
    ~KitDialog() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The button of the action at `index` (identified "dialog-action-<index>").
    [[nodiscard]] KitButton *button(qsizetype index) const;
    [[nodiscard]] KitPopover *card() const { return m_card; }

    // The least card width at which every action shows its whole title.
    [[nodiscard]] int widthForActions() const;

    // The widths of the action buttons in a row `available` points wide, 8 apart: each its
    // natural width, the last grown by the extra margin on both sides when there are two or
    // more; when they do not fit, the widest give way first, never below `least`.
    [[nodiscard]] static QList<int> actionWidths(const QList<int> &natural, int available, int least);

private:
    void rebuildActions();
    void fitActions();
    void pressEscape();

    Props m_props;
    KitPopover *m_card = nullptr;
    KitWrapText *m_title = nullptr;
    KitWrapText *m_message = nullptr;
    QHBoxLayout *m_actionRow = nullptr;
    QList<KitButton *> m_buttons;
    QShortcut *m_escape = nullptr;
};

} // namespace quenby
