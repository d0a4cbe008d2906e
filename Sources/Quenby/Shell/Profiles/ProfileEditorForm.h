#pragma once

#include "Library/McpSignInState.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Platform/PlatformCredential.h"
#include "Platform/PlatformEnvironmentIssue.h"
#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformUnsupportedSetting.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Profiles/ProfileLibrarySection.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

class ActionTimer;
class FilePicker;
class PlatformModel;
class ProfileAdvancedSection;
class ProfileChoiceList;
class ProfileCredentialsSection;
class ProfileEditorSection;
class ProfileInstructionsSection;
class ProfileRuntimeSection;
class BufferedText;

// The one form that edits an agent profile: a library profile (the profile layout) or one
// agent's own settings over its profile (the agent layout, ProfileEditorLayout), in six
// numbered sections: the runtime and model, the instructions, the skills, the connections,
// the credentials and GitHub access, and the advanced settings. It edits a draft its owner
// holds through a binding and never saves; text fields hold a burst of typing for 0.3 s,
// with the commits registered in the edit buffer the owner hands down
// (EditBuffer::provide), so the owner flushes them before it saves. The skills, connections
// and credentials pickers share one slot: opening one closes the others.
class ProfileEditorForm final : public QWidget
{
    Q_OBJECT

public:
    using TimerFactory = std::function<std::unique_ptr<ActionTimer>()>;

    using LibraryChoice = ProfileLibrarySection::LibraryChoice;

    struct Props
    {
        // The agent layout unless told: the agent's own settings sheet builds it without one.
        ProfileEditorMode mode = ProfileEditorMode::agent;
        KitBinding<ProfileDraft> draft;
        QList<PlatformRuntime> runtimes;
        QList<PlatformCredential> credentials;
        // Settings the platform reports the runtime does not support, by dotted key path.
        QList<PlatformUnsupportedSetting> unsupported;
        QList<PlatformSkill> skills;
        QList<PlatformMcp> mcps;
        // The connections' sign-in states, by connection id.
        QMap<QString, McpSignInState> signIns;
        // The agent's setup problems at its last start, marking the failed startup row.
        QList<PlatformEnvironmentIssue> issues;
        // Opens the skills or connections library, with an item to bring forward.
        std::function<void(ProfileLists::LibraryList, std::optional<QString>)> openLibrary;
        // The application's platform model: the library requests and the GitHub account.
        QPointer<PlatformModel> catalog;
        // Opens a profile by id; none offers no way there.
        std::function<void(QString)> openProfile;
        // Opens the credentials page; none offers no "New credential".
        std::function<void()> openCredentials;
        // Asks for the instructions file; none: the desktop's file dialog.
        std::shared_ptr<FilePicker> files;
        // Makes the quiet-wait timer of each text field; none: the event loop's.
        TimerFactory timers;
    };

    static constexpr int sectionSpacing = 22;
    static constexpr int widest = 820;

    explicit ProfileEditorForm(Props props, QWidget *parent = nullptr);
    ~ProfileEditorForm() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Reads the draft again, everywhere.
    void refresh();

    // The piece with that element id ("access": the credentials section; "advanced"), for a
    // scrolling container to bring into view; null for any other id.
    [[nodiscard]] QWidget *element(const QString &id) const;

    [[nodiscard]] ProfileRuntimeSection *runtimeSection() const { return m_runtimeSection; }
    [[nodiscard]] BufferedText *instructionsField() const;
    [[nodiscard]] ProfileInstructionsSection *instructions() const { return m_instructions; }
    [[nodiscard]] ProfileLibrarySection *skills() const { return m_skills; }
    [[nodiscard]] ProfileLibrarySection *connections() const { return m_connections; }
    [[nodiscard]] ProfileChoiceList *skillsList() const;
    [[nodiscard]] ProfileChoiceList *connectionsList() const;
    [[nodiscard]] ProfileCredentialsSection *credentials() const { return m_access; }
    [[nodiscard]] ProfileChoiceList *credentialsList() const;
    [[nodiscard]] ProfileAdvancedSection *advanced() const { return m_advanced; }
    // Which picker is open: "skills", "mcps", "credentials" or none.
    [[nodiscard]] const std::optional<QString> &picking() const { return m_picking; }

    // "Not supported by <runtime>: <reason>" for the unsupported settings whose field begins
    // with `prefix` and is not `except`; none without a runtime anywhere in the draft.
    [[nodiscard]] static QStringList unsupportedNotes(const ProfileDraft &draft,
        const QList<PlatformUnsupportedSetting> &unsupported, const QString &prefix,
        const std::optional<QString> &except = std::nullopt);

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    [[nodiscard]] std::unique_ptr<ActionTimer> timer() const;
    void syncPickers();
    [[nodiscard]] KitBinding<std::optional<QString>> pickingBinding();

    Props m_props;
    ProfileRuntimeSection *m_runtimeSection = nullptr;
    std::optional<QString> m_picking;
    ProfileInstructionsSection *m_instructions = nullptr;
    ProfileLibrarySection *m_skills = nullptr;
    ProfileLibrarySection *m_connections = nullptr;
    ProfileCredentialsSection *m_access = nullptr;
    ProfileAdvancedSection *m_advanced = nullptr;
};

} // namespace quenby
