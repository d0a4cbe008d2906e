#pragma once

#include "Platform/PlatformRuntime.h"
#include "Platform/PlatformUnsupportedSetting.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

class KitWrapText;
class ModelComboField;
class OpenCodeModelPicker;
class PlatformModel;
class ProfileEditorSection;
class RuntimeModelLists;
class RuntimeTag;

// The first section of the profile editor: which runtime the profile's agents run (a row of
// one button per runtime the platform offers; shown, not changed, for one agent's own
// settings) and the model it uses, typed or picked from the runtime's list. The model is
// written into the draft only when the person leaves the field, presses Return or picks a
// row; until then it is the section's own text, held in the form's edit buffer so a save
// straight after typing still carries it.
//
// A profile with no runtime anywhere in its chain is told it is a base for other profiles.
class ProfileRuntimeSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ProfileEditorMode mode = ProfileEditorMode::profile;
        KitBinding<ProfileDraft> draft;
        QList<PlatformRuntime> runtimes;
        PlatformModel *catalog = nullptr;
        QList<PlatformUnsupportedSetting> unsupported;
        // Null means RuntimeModelLists::shared().
        RuntimeModelLists *lists = nullptr;
        // Tells the form the draft changed.
        std::function<void()> edited;
    };

    explicit ProfileRuntimeSection(Props props, QWidget *parent = nullptr);
    ~ProfileRuntimeSection() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the draft again; a draft of another document takes its model text anew.
    void refresh();

    // The model text as it is being typed.
    [[nodiscard]] const QString &modelText() const { return m_modelText; }
    // Writes the typed model into the draft, unless it is what the draft already holds.
    void commitModel();
    // Chooses a runtime as the profile's own.
    void chooseRuntime(const QString &type);

    // The value at runtime → type, own or inherited, when it is text.
    [[nodiscard]] static std::optional<QString> runtimeType(const ProfileDraft &draft);
    // The display name of that runtime; "The runtime" when the platform does not list it.
    [[nodiscard]] static QString runtimeName(const ProfileDraft &draft, const QList<PlatformRuntime> &runtimes);

    [[nodiscard]] ProfileEditorSection *section() const { return m_section; }
    // The model field of every runtime but OpenCode, and OpenCode's picker.
    [[nodiscard]] ModelComboField *modelField() const { return m_model; }
    [[nodiscard]] OpenCodeModelPicker *openCodePicker() const { return m_openCode; }
    [[nodiscard]] QList<QWidget *> runtimeButtons() const { return m_buttons; }
    [[nodiscard]] KitWrapText *baseNote() const { return m_baseNote; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Choice;

    void change(const std::function<void(ProfileDraft &)> &edit);
    void rebuildChooser();
    void holdModel();
    void takeModelText();

    Props m_props;
    QString m_modelText;
    QString m_documentID;
    QList<QString> m_builtTypes;
    ProfileEditorSection *m_section = nullptr;
    QWidget *m_chooser = nullptr;
    QList<QWidget *> m_buttons;
    QWidget *m_agentRow = nullptr;
    RuntimeTag *m_runtimeTag = nullptr;
    ModelComboField *m_model = nullptr;
    OpenCodeModelPicker *m_openCode = nullptr;
    KitWrapText *m_modelCaption = nullptr;
    KitWrapText *m_baseNote = nullptr;
    KitWrapText *m_notes = nullptr;
};

} // namespace quenby
