#pragma once

#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformRuntime.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace quenby {

class NetworkSection;
class ProfileEditorSection;
class StartupCommandsList;
class KitMenuField;
class KitToggle;
class KitWrapText;
class OutlineButton;

// The sixth section of an agent's settings: folded, one line saying what the agent may do
// and what runs at its start; unfolded, the tools and permissions (Auto mode where the
// runtime has a reviewer, a ruling per kind of tool, root access on its machine, the
// runtime's own sandbox where there is one) and the startup commands. Every control writes
// the draft through its binding; the section reads it again after each write.
class ProfileAdvancedSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        KitBinding<ProfileDraft> draft;
        QList<PlatformRuntime> runtimes;
        QList<PlatformEnvironmentIssue> issues;
        // The "Not supported by" lines of the tools ("capabilities") and software settings.
        QStringList toolNotes;
        QStringList softwareNotes;
    };

    explicit ProfileAdvancedSection(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the draft again.
    void refresh();

    // Whether the section is unfolded: false whenever it is made. Forcible for renders.
    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open);

    [[nodiscard]] ProfileEditorSection *section() const { return m_section; }
    [[nodiscard]] StartupCommandsList *startupList() const { return m_startup; }
    [[nodiscard]] QList<KitMenuField *> toolFields() const { return m_tools; }
    [[nodiscard]] KitToggle *rootToggle() const { return m_root; }
    [[nodiscard]] NetworkSection *network() const { return m_network; }

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    [[nodiscard]] QString runtimeName(const ProfileDraft &draft) const;

    Props m_props;
    bool m_open = false;
    ProfileEditorSection *m_section = nullptr;
    KitWrapText *m_summary = nullptr;
    OutlineButton *m_fold = nullptr;
    QWidget *m_body = nullptr;
    KitToggle *m_autoMode = nullptr;
    KitWrapText *m_autoHelp = nullptr;
    QList<KitMenuField *> m_tools;
    QList<KitWrapText *> m_toolHints;
    KitToggle *m_root = nullptr;
    KitWrapText *m_rootHelp = nullptr;
    KitToggle *m_sandbox = nullptr;
    KitWrapText *m_sandboxHelp = nullptr;
    KitWrapText *m_toolNotes = nullptr;
    StartupCommandsList *m_startup = nullptr;
    KitWrapText *m_softwareNotes = nullptr;
    NetworkSection *m_network = nullptr;
};

} // namespace quenby
