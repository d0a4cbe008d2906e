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
class ProfileAdvancedSection;
class ProfileChoiceList;
class ProfileEditorSection;
class ProfileRuntimeSection;
class BufferedText;
class KitWrapText;
class OutlineButton;
class RuntimeTag;

// The profile editor's form, in the mode the agent settings sheet uses (ProfileEditorLayout's
// agent mode): one agent's own settings over its profile, in six numbered sections: its
// runtime (shown, not changed) and model, its instructions, its skills, connections and
// credentials, and the advanced settings (tools and permissions, startup commands). It edits
// a draft its owner holds through a binding and never saves; text fields hold a burst of
// typing for 0.3 s, with the commits registered in the edit buffer the owner hands down
// (EditBuffer::provide), so the owner flushes them before it saves.
//
// Laid out for an agent: no runtime chooser, no project files, no commands on the person's
// computer. The profiles pages will edit whole profiles with this same form.
class ProfileEditorForm final : public QWidget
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

    explicit ProfileEditorForm(Props props, QWidget *parent = nullptr);
    ~ProfileEditorForm() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    // Reads the draft again, everywhere.
    void refresh();

    // The piece with that element id ("access": the credentials section; "advanced"), for a
    // scrolling container to bring into view; null for any other id.
    [[nodiscard]] QWidget *element(const QString &id) const;

    [[nodiscard]] ProfileRuntimeSection *runtimeSection() const { return m_runtimeSection; }
    [[nodiscard]] BufferedText *instructionsField() const { return m_instructions; }
    [[nodiscard]] ProfileChoiceList *skillsList() const { return m_skills; }
    [[nodiscard]] ProfileChoiceList *connectionsList() const { return m_connections; }
    [[nodiscard]] ProfileChoiceList *credentialsList() const { return m_credentials; }
    [[nodiscard]] ProfileAdvancedSection *advanced() const { return m_advanced; }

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
    ProfileRuntimeSection *m_runtimeSection = nullptr;
    KitWrapText *m_instructionsCaption = nullptr;
    BufferedText *m_instructions = nullptr;
    KitWrapText *m_instructionsHelp = nullptr;
    KitWrapText *m_instructionsNotes = nullptr;
    ProfileChoiceList *m_skills = nullptr;
    ProfileChoiceList *m_connections = nullptr;
    ProfileEditorSection *m_access = nullptr;
    ProfileChoiceList *m_credentials = nullptr;
    KitWrapText *m_accessNotes = nullptr;
    ProfileAdvancedSection *m_advanced = nullptr;
};

} // namespace quenby
