#pragma once

#include "Platform/PlatformAgent.h"
#include "Platform/PlatformAgentSettings.h"
#include "Platform/PlatformDocument.h"
#include "Platform/PlatformUnsupportedSetting.h"
#include "Presentation/AgentSettingsPage.h"
#include "Presentation/ProfileEditorLayout.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/AgentSettings/AgentSettingsForm.h"
#include "Shell/AgentSettings/AgentSettingsSize.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <stop_token>

class QScrollArea;

namespace quenby {

class AgentSettingsLines;
class BusyIndicator;
class EditBuffer;
class KitButton;
class KitScrim;
class KitWrapText;
class PlatformModel;
class SheetFrame;
class SheetHead;

// The sheet in which a person edits the settings one agent keeps on top of its profile,
// saves them with the revision last read, resets them to the profile, and restarts the agent
// to apply them. Above the editor it shows the agent's settings notices; under it the last
// failure; along the bottom Reset (while there are own settings), the reason Save is off,
// Cancel and Save ("Save · applies at its next restart", Return).
//
// It is an overlay of the page that opens it, never a window: made as a child of that page,
// it covers the page with the dimming layer and holds the sheet `top` points from the top
// (16 points free below), or centred with 16 points free above and below. It reads its
// settings once, when first shown; the reading is dropped if the sheet goes away first.
// Cancel, the close control and Escape call `done`, as does a save that needs no restart.
// `done` may delete the sheet, but through deleteLater: it can run inside the sheet's own
// button.
//
// A save runs on without the sheet: if the sheet is dismissed meanwhile, the answer still
// reaches the platform model.
class AgentSettingsSheet final : public QWidget
{
    Q_OBJECT

public:
    // What a render gives in place of the platform.
    struct Seed
    {
        // Used instead of asking the platform.
        std::optional<PlatformAgentSettings> settings;
        // Applied to the draft made from `settings`.
        std::function<void(ProfileDraft &)> draftEdit;
        // An element id of the editor ("advanced", "access") scrolled to its top when the
        // editor is first shown.
        std::optional<QString> scrollTo;
        // The advanced section starts unfolded.
        bool advancedOpen = false;
    };

    struct Props
    {
        // The agent as the opener knew it: its id addresses every request, its name the title.
        PlatformAgent agent;
        PlatformModel *model = nullptr;
        // Opens a profile elsewhere in the window; none offers no way there.
        std::function<void(QString)> openProfile;
        std::function<void()> done;
        int top = 30;
        bool centred = false;
        Seed seed;
        // The quiet-wait timers of the editor's text fields; none: the event loop's.
        AgentSettingsForm::TimerFactory timers;
    };

    // What the sheet keeps, all empty when it is made.
    struct State
    {
        // The overrides being edited; none until the first load that succeeded.
        std::optional<ProfileDraft> draft;
        std::optional<AgentSettingsPage> page;
        QList<PlatformUnsupportedSetting> unsupported;
        // The last failure sentence, shown under the editor.
        std::optional<QString> failure;
        bool saving = false;
    };

    static constexpr int below = 16;
    static constexpr int contentSides = 18;
    static constexpr int contentEnds = 16;
    static constexpr int contentSpacing = 12;
    static constexpr int spinnerHeight = 200;

    // `host` is the page the sheet lies over; the sheet follows its size.
    AgentSettingsSheet(Props props, QWidget *host);
    ~AgentSettingsSheet() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    [[nodiscard]] const State &state() const { return m_state; }
    // Puts the sheet in a given state (renders, tests); a draft builds the editor afresh.
    void forceState(State state);
    [[nodiscard]] const ProfileEditorLayout &layout() const { return m_layout; }
    [[nodiscard]] EditBuffer &editBuffer() const { return *m_typing; }

    // The agent as the model lists it now, else as the opener passed it.
    [[nodiscard]] PlatformAgent live() const;
    // The space the sheet is given and what it makes of it.
    [[nodiscard]] QSize available() const;
    [[nodiscard]] AgentSettingsSize size() const { return AgentSettingsSize::of(available()); }

    // Reads the settings into a new draft; true when they were read. A failure keeps the
    // draft, page and unsupported list and shows its sentence.
    [[nodiscard]] QCoro::Task<bool> load();
    // Flushes the typing, then sends the draft unless it sets a key an agent may not change.
    [[nodiscard]] QCoro::Task<void> save();
    // Sends empty overrides at the draft's version: back to the profile, without a question.
    [[nodiscard]] QCoro::Task<void> reset();
    // Scrolls the editor so the element with that id is at its top.
    void scrollEditorTo(const QString &id);

    [[nodiscard]] SheetFrame *frame() const { return m_frame; }
    [[nodiscard]] KitScrim *scrim() const { return m_scrim; }
    [[nodiscard]] SheetHead *head() const { return m_head; }
    [[nodiscard]] KitWrapText *problemText() const { return m_problem; }
    [[nodiscard]] AgentSettingsLines *lines() const { return m_lines; }
    [[nodiscard]] QWidget *spinner() const { return m_spinner; }
    [[nodiscard]] QScrollArea *editorArea() const { return m_editor; }
    [[nodiscard]] AgentSettingsForm *form() const { return m_form; }
    [[nodiscard]] KitWrapText *failureText() const { return m_failure; }
    [[nodiscard]] KitButton *resetButton() const { return m_reset; }
    [[nodiscard]] KitWrapText *warningText() const { return m_warning; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitButton *saveButton() const { return m_save; }

    // Whether Save may be pressed now.
    [[nodiscard]] bool canSave() const;
    // What the footer says stands in the way of saving; none when nothing does.
    [[nodiscard]] std::optional<QString> warning() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Sends `overrides` at `revision`, then closes, reloads for a restart or after a
    // conflict, or shows the refusal. Runs to its end without the sheet.
    static QCoro::Task<void> write(QPointer<AgentSettingsSheet> self, QPointer<PlatformModel> model, QString agent,
        PlatformDocument overrides, qint64 revision);
    static QCoro::Task<void> loadOnShow(QPointer<AgentSettingsSheet> self);

    void setState(State state);
    void buildEditor();
    void refresh();
    void place();
    void followHost();
    void dismiss();
    void openLibrary(ProfileLists::LibraryList list, std::optional<QString> item);
    void pressSave();
    void pressReset();

    Props m_props;
    ProfileEditorLayout m_layout;
    State m_state;
    // The draft as it was when the editor was built: what the editor shows while the sheet
    // has none (never, once loaded).
    ProfileDraft m_editorDraft;
    // Rises with every editor built; writes from an editor since replaced are dropped.
    quint64 m_editorGeneration = 0;
    bool m_loadStarted = false;
    std::stop_source m_lifetime;
    QPointer<QWidget> m_host;
    EditBuffer *m_typing = nullptr;

    KitScrim *m_scrim = nullptr;
    SheetFrame *m_frame = nullptr;
    SheetHead *m_head = nullptr;
    KitWrapText *m_problem = nullptr;
    AgentSettingsLines *m_lines = nullptr;
    QWidget *m_spinner = nullptr;
    QScrollArea *m_editor = nullptr;
    AgentSettingsForm *m_form = nullptr;
    KitWrapText *m_failure = nullptr;
    KitButton *m_reset = nullptr;
    KitWrapText *m_warning = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_save = nullptr;
};

} // namespace quenby
