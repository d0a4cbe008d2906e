#pragma once

#include "Agentd/ThisMacStatus.h"
#include "Platform/PlatformAgent.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Models/ThisMacModel.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quenby {

class KitPanel;
class StepList;
class ThisMacActionButton;
class WrapRow;

// What is going on with this computer now, on a panel at most 560 wide: the status's title and
// headline, its detail, the set-up steps, its notes, the last failure in the bad colour, and
// the row of action buttons with the action's note and the words of the work under way. It
// reads no model: the page hands it what it shows and the callbacks its buttons run, and
// every part that reads the same as before is left as it is.
class ThisMacStatePanel final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ThisMacStatus status;
        std::optional<QString> failure;
        std::optional<ThisMacModel::Working> working;
        // The signed-in account's e-mail address.
        std::optional<QString> account;
        // The agents the move chooser offers.
        QList<PlatformAgent> agentsHere;
        KitBinding<bool> explaining;
        KitBinding<bool> choosingAgent;
        std::function<void(ThisMacStatus::Action)> perform;
        std::function<void(const QString &agent)> move;
    };

    static constexpr int maximumWidth = 560;
    static constexpr int padding = 16;
    static constexpr int spacing = 10;
    static constexpr int rowSpacing = 8;

    explicit ThisMacStatePanel(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The words of the work under way; none while idle and while credentials are adopted.
    [[nodiscard]] static std::optional<QString> workingWords(const std::optional<ThisMacModel::Working> &working);
    // The identifier of the action button at `position`: "this-mac-action", then
    // "this-mac-action-1", "this-mac-action-2"…
    [[nodiscard]] static QString actionIdentifier(qsizetype position);

    // The parts, for the page and tests.
    [[nodiscard]] const QList<ThisMacActionButton *> &buttons() const { return m_buttons; }
    // The action row, or null while it does not show.
    [[nodiscard]] QWidget *actionRow() const;
    [[nodiscard]] QLabel *failureLabel() const { return m_failure; }
    [[nodiscard]] QLabel *workingLabel() const { return m_working; }
    [[nodiscard]] QLabel *actionNoteLabel() const { return m_actionNote; }
    [[nodiscard]] StepList *steps() const { return m_steps; }

private:
    void apply(const Props *before);
    void drawNotes();
    void drawButtons();

    Props m_props;
    KitPanel *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_detail = nullptr;
    StepList *m_steps = nullptr;
    QWidget *m_notes = nullptr;
    QVBoxLayout *m_notesColumn = nullptr;
    QLabel *m_failure = nullptr;
    QWidget *m_row = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    WrapRow *m_wrap = nullptr;
    QList<ThisMacActionButton *> m_buttons;
    QLabel *m_actionNote = nullptr;
    QLabel *m_working = nullptr;
};

} // namespace quenby
