#pragma once

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformUnsupportedSetting.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace quenby {

enum class ProfileEditorMode;
class KitStepperField;
class KitWrapText;
class ProfileEditorSection;
class ProfileProjectFiles;
class ProfileSoftwareList;
class NetworkSection;
class StartupCommandsList;
class ProfileToolsGroup;

// The sixth section of the profile form, folded behind a one-line summary card of what the
// agent may do, how soon it sleeps, its network and its start-up commands. Unfolded: the
// tools and permissions, the sleep times, the project files switch (a profile only), the
// start-up commands, the languages and the network. It opens by itself, and stays open,
// while something inside needs the person: start-up commands over the limit or refused, the
// row that failed at the agent's last start, a browser tool without root access, or a
// setting inside that the runtime does not support. Every control writes the draft through
// its binding; the section reads it again after each write.
class ProfileAdvancedSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ProfileEditorMode mode {};
        KitBinding<ProfileDraft> draft;
        QList<PlatformRuntime> runtimes;
        QList<PlatformUnsupportedSetting> unsupported;
        QList<PlatformSkill> skills;
        QList<PlatformMcp> mcps;
        QList<PlatformEnvironmentIssue> issues;
        std::function<void(QString)> openProfile;
        // The "Not supported by" lines of the tools ("capabilities"), software and project
        // files settings.
        QStringList toolNotes;
        QStringList softwareNotes;
        QStringList projectFilesNotes;
    };

    static constexpr int cardHeight = 44;

    explicit ProfileAdvancedSection(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the draft again.
    void refresh();

    // Whether the section is unfolded: by the person's choice, or because something inside
    // needs them.
    [[nodiscard]] bool isOpen() const;
    // What the person (or a render) chose; false whenever it is made.
    [[nodiscard]] bool advancedOpen() const { return m_open; }
    void setOpen(bool open);
    // Whether something inside holds the section open, whatever the person chose.
    [[nodiscard]] bool forcedOpen() const;

    [[nodiscard]] ProfileEditorSection *section() const { return m_section; }
    [[nodiscard]] QAbstractButton *card() const { return m_card; }
    [[nodiscard]] ProfileToolsGroup *tools() const { return m_tools; }
    [[nodiscard]] KitStepperField *idleStepper() const { return m_idle; }
    [[nodiscard]] KitStepperField *waitingStepper() const { return m_waiting; }
    [[nodiscard]] ProfileProjectFiles *projectFiles() const { return m_projectFiles; }
    [[nodiscard]] StartupCommandsList *startupList() const { return m_startup; }
    [[nodiscard]] NetworkSection *network() const { return m_network; }
    [[nodiscard]] ProfileSoftwareList *languages() const { return m_languages; }
    [[nodiscard]] KitWrapText *softwareNotes() const { return m_softwareNotes; }

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    void addGroup(QWidget *group);

    Props m_props;
    bool m_open = false;
    ProfileEditorSection *m_section = nullptr;
    QAbstractButton *m_card = nullptr;
    KitWrapText *m_softwareNotes = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_groups = nullptr;
    ProfileToolsGroup *m_tools = nullptr;
    KitStepperField *m_idle = nullptr;
    KitStepperField *m_waiting = nullptr;
    ProfileProjectFiles *m_projectFiles = nullptr;
    StartupCommandsList *m_startup = nullptr;
    NetworkSection *m_network = nullptr;
    ProfileSoftwareList *m_languages = nullptr;
};

} // namespace quenby
