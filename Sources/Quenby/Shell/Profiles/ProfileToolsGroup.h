#pragma once

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Platform/PlatformRuntime.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quenby {

enum class ProfileEditorMode;

class DecisionPicker;
class KitToggle;
class KitWrapText;
class OutlineButton;

// What an agent run with the profile may do without asking: Auto mode where the runtime has
// a reviewer, a decision for each kind of tool, commands on the person's own computer (a
// profile only), root access on its machine, the runtime's own sandbox while it is on, and
// the tools for working with other agents (a profile only). Every value shows where it comes
// from when a parent sets it; every control writes the draft through its binding, and the
// group reads the whole draft again after each write, so one change shows in every block.
class ProfileToolsGroup final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ProfileEditorMode mode {};
        KitBinding<ProfileDraft> draft;
        QList<PlatformRuntime> runtimes;
        QList<PlatformSkill> skills;
        QList<PlatformMcp> mcps;
        // The "Not supported by" lines of the "capabilities" settings.
        QStringList notes;
    };

    explicit ProfileToolsGroup(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    void refresh();

    // The runtime's display name as the platform lists it; "The runtime" otherwise.
    [[nodiscard]] static QString runtimeName(const ProfileDraft &draft, const QList<PlatformRuntime> &runtimes);

    [[nodiscard]] KitToggle *autoMode() const { return m_autoMode; }
    [[nodiscard]] QWidget *autoModeWait() const { return m_autoWaitRow; }
    [[nodiscard]] OutlineButton *allowEverything() const { return m_allowAll; }
    [[nodiscard]] QWidget *permissions() const { return m_grid; }
    // The grid's pickers in the order read, write, shell, web, mcp.
    [[nodiscard]] const QList<DecisionPicker *> &toolPickers() const { return m_pickers; }
    [[nodiscard]] QWidget *deviceCommands() const { return m_devices; }
    [[nodiscard]] DecisionPicker *devicePicker() const { return m_devicePicker; }
    [[nodiscard]] KitToggle *rootAccess() const { return m_root; }
    [[nodiscard]] QWidget *browserRootHint() const { return m_rootHintRow; }
    [[nodiscard]] OutlineButton *turnRootOn() const { return m_rootOn; }
    [[nodiscard]] QWidget *runtimeSandbox() const { return m_sandbox; }
    [[nodiscard]] KitToggle *runtimeSandboxToggle() const { return m_sandboxToggle; }
    [[nodiscard]] QWidget *teamTools() const { return m_team; }
    [[nodiscard]] KitToggle *teamToolsToggle() const { return m_teamToggle; }
    [[nodiscard]] KitWrapText *notes() const { return m_notes; }

private:
    void change(const std::function<void(ProfileDraft &)> &edit);

    Props m_props;
    QWidget *m_auto = nullptr;
    KitToggle *m_autoMode = nullptr;
    KitWrapText *m_autoFrom = nullptr;
    KitWrapText *m_autoHelp = nullptr;
    QWidget *m_autoWaitRow = nullptr;
    KitWrapText *m_autoWait = nullptr;
    OutlineButton *m_allowAll = nullptr;
    QWidget *m_grid = nullptr;
    QList<DecisionPicker *> m_pickers;
    QList<KitWrapText *> m_pickerFrom;
    QWidget *m_devices = nullptr;
    DecisionPicker *m_devicePicker = nullptr;
    KitWrapText *m_deviceFrom = nullptr;
    QWidget *m_rootBlock = nullptr;
    KitToggle *m_root = nullptr;
    KitWrapText *m_rootFrom = nullptr;
    QWidget *m_rootHintRow = nullptr;
    KitWrapText *m_rootHint = nullptr;
    OutlineButton *m_rootOn = nullptr;
    QWidget *m_sandbox = nullptr;
    KitToggle *m_sandboxToggle = nullptr;
    KitWrapText *m_sandboxFrom = nullptr;
    KitWrapText *m_sandboxHelp = nullptr;
    QWidget *m_team = nullptr;
    KitToggle *m_teamToggle = nullptr;
    KitWrapText *m_teamFrom = nullptr;
    KitWrapText *m_notes = nullptr;
};

} // namespace quenby
