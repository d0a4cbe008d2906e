#pragma once

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformUnsupportedSetting.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class AgentAdvancedSection;
class AgentChoiceList;
class AgentFormSection;
class BufferedText;
class KitWrapText;
class OutlineButton;
class RuntimeTag;

// The editor of one agent's own settings over its profile, in six numbered sections: its
// runtime (shown, not changed) and model, its instructions, its skills, connections and
// credentials, and the advanced settings (tools and permissions, startup commands). It edits
// a draft its owner holds through a binding and never saves; text fields hold a burst of
// typing for 0.3 s, with the commits registered in the edit buffer the owner hands down
// (EditBuffer::provide), so the owner flushes them before it saves.
//
// The sections are the profile editor's, laid out for an agent (ProfileEditorLayout's agent
// mode): no runtime chooser, no project files, no commands on the person's computer.
class AgentSettingsForm final : public QWidget
{
    Q_OBJECT

public:
    using TimerFactory = std::function<std::unique_ptr<ActionTimer>()>;

    struct Props
    {
        KitBinding<ProfileDraft> draft;
        QList<PlatformRuntime> runtimes;
        QList<PlatformCredential> credentials;
        // Settings the platform reports the runtime does not support, by dotted key path.
        QList<PlatformUnsupportedSetting> unsupported;
        QList<PlatformSkill> skills;
        QList<PlatformMcp> mcps;
        // The agent's setup problems at its last start, marking the failed startup row.
        QList<PlatformEnvironmentIssue> issues;
        // Opens the skills or connections library, with an item to bring forward.
        std::function<void(ProfileLists::LibraryList, std::optional<QString>)> openLibrary;
        // Opens a profile by id; none offers no way there.
        std::function<void(QString)> openProfile;
        // Makes the quiet-wait timer of each text field; none: the event loop's.
        TimerFactory timers;
    };

    static constexpr int sectionSpacing = 22;
    static constexpr int widest = 820;

    explicit AgentSettingsForm(Props props, QWidget *parent = nullptr);
    ~AgentSettingsForm() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Reads the draft again, everywhere.
    void refresh();

    // The piece with that element id ("access": the credentials section; "advanced"), for a
    // scrolling container to bring into view; null for any other id.
    [[nodiscard]] QWidget *element(const QString &id) const;

    [[nodiscard]] BufferedText *modelField() const { return m_model; }
    [[nodiscard]] BufferedText *instructionsField() const { return m_instructions; }
    [[nodiscard]] AgentChoiceList *skillsList() const { return m_skills; }
    [[nodiscard]] AgentChoiceList *connectionsList() const { return m_connections; }
    [[nodiscard]] AgentChoiceList *credentialsList() const { return m_credentials; }
    [[nodiscard]] AgentAdvancedSection *advanced() const { return m_advanced; }

    // "Not supported by <runtime>: <reason>" for the unsupported settings whose field begins
    // with `prefix` and is not `except`; none without a runtime anywhere in the draft.
    [[nodiscard]] static QStringList unsupportedNotes(const ProfileDraft &draft,
        const QList<PlatformUnsupportedSetting> &unsupported, const QString &prefix,
        const std::optional<QString> &except = std::nullopt);

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    [[nodiscard]] std::unique_ptr<ActionTimer> timer() const;
    void refreshLists(const ProfileDraft &draft);

    Props m_props;
    // The model as typed; written to the draft as typed, shown as typed.
    QString m_modelText;
    RuntimeTag *m_runtime = nullptr;
    KitWrapText *m_profileLine = nullptr;
    OutlineButton *m_openProfile = nullptr;
    BufferedText *m_model = nullptr;
    KitWrapText *m_modelCaption = nullptr;
    KitWrapText *m_modelNotes = nullptr;
    KitWrapText *m_instructionsCaption = nullptr;
    BufferedText *m_instructions = nullptr;
    KitWrapText *m_instructionsHelp = nullptr;
    KitWrapText *m_instructionsNotes = nullptr;
    AgentChoiceList *m_skills = nullptr;
    AgentChoiceList *m_connections = nullptr;
    AgentFormSection *m_access = nullptr;
    AgentChoiceList *m_credentials = nullptr;
    KitWrapText *m_accessNotes = nullptr;
    AgentAdvancedSection *m_advanced = nullptr;
};

} // namespace quenby
