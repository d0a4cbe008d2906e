#pragma once

#include "Platform/PlatformRuntime.h"
#include "Presentation/DeleteWords.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Marketplace/Kit/FactsBox.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace quenby {

class ActionTimer;
class BufferedText;
class AppShell;
class BoardsModel;
class InkButton;
class KitTextArea;
class KitWrapText;
class LibraryItemPage;
class OutlineButton;
class PlatformModel;
class ProfileEditorForm;
class ProfilesModel;

// The page of the profile open in the profiles model: its name and description (edited in
// place), runtime, tally, parent and base mark, the menu that switches to its JSON, copies or
// deletes it; the outcome of the last save with the offer to restart the agents that follow
// it; the profile editor form, or the JSON editor in its place; the agents running from it and
// its facts beside; and the footer with the summary line and the save button.
//
// Made once per opened draft (the JSON editor's text starts afresh with each), then brought
// up to date in place: a change redraws only the parts whose words changed, and the form is
// only told to read the draft again when something other than the form changed it, so typing
// keeps its focus and cursor. It sends nothing itself; every operation goes through the model.
class ProfileItemPage final : public QWidget
{
    Q_OBJECT

public:
    using TimerFactory = std::function<std::unique_ptr<ActionTimer>()>;

    struct Props
    {
        ProfilesModel *model = nullptr;
        PlatformModel *platform = nullptr;
        AppShell *shell = nullptr;
        BoardsModel *boards = nullptr;
        // Leaves the page; the frame asks first when edits would be lost.
        std::function<void()> back;
        // Asks whether to delete the profile.
        std::function<void()> askDelete;
        // The text fields' quiet-wait timers; none: the event loop's.
        TimerFactory timers;
    };

    static constexpr int jsonWidest = 820;
    static constexpr int descriptionWidest = 520;
    static constexpr int jsonMinHeight = 360;

    explicit ProfileItemPage(Props props, QWidget *parent = nullptr);
    ~ProfileItemPage() override;

    // Reads the model and the platform again and redraws what changed.
    void refresh();

    // ---- The person's actions -------------------------------------------------------------------

    // Switches between the form and the JSON editor.
    void toggleJSON();
    // Puts the JSON editor's text in place of the draft's document when it is this profile's.
    void useJSON();
    void setAdvancedText(const QString &text);
    // Saves; a new profile's page closes once it is saved.
    [[nodiscard]] QCoro::Task<void> pressSave();

    // ---- Computed afresh ----------------------------------------------------------------------

    // The draft shown: the model's, else an empty placeholder.
    [[nodiscard]] ProfileDraft shownDraft() const;
    [[nodiscard]] QList<PlatformRuntime> runtimes() const;
    [[nodiscard]] QList<FactsBox::Row> facts(const ProfileDraft &draft) const;
    [[nodiscard]] QStringList factLines(const ProfileDraft &draft) const;
    [[nodiscard]] QString footerLine() const;
    [[nodiscard]] std::optional<QString> saveProblem() const;
    [[nodiscard]] bool saveReady() const;
    [[nodiscard]] QString saveTitle() const;
    [[nodiscard]] QList<DeleteWords::Dependent> dependents() const;

    // ---- State and parts, for the frame and tests ---------------------------------------------

    [[nodiscard]] bool advanced() const { return m_advanced; }
    [[nodiscard]] const QString &advancedText() const { return m_advancedText; }
    [[nodiscard]] const std::optional<QString> &advancedError() const { return m_advancedError; }
    [[nodiscard]] LibraryItemPage *page() const { return m_page; }
    [[nodiscard]] ProfileEditorForm *form() const { return m_form; }
    [[nodiscard]] KitTextArea *jsonEditor() const { return m_json; }
    [[nodiscard]] InkButton *saveButton() const { return m_save; }
    [[nodiscard]] OutlineButton *reloadButton() const { return m_reload; }
    [[nodiscard]] OutlineButton *restartButton() const { return m_restart; }
    [[nodiscard]] BufferedText *descriptionField() const { return m_descriptionField; }

private:
    struct Look;

    [[nodiscard]] Look look() const;
    void redraw();
    void buildForm();
    void fillDescription();
    void fillMeta(const Look &look);
    void fillActions(const Look &look);
    void fillStatus(const Look &look);
    void fillMain();
    void fillSide(const Look &look);
    void fillFooter(const Look &look);
    // A draft change made here or by the form: stored in the model, then edited().
    void write(const std::function<void(ProfileDraft &)> &change);

    Props m_props;
    bool m_advanced = false;
    QString m_advancedText;
    std::optional<QString> m_advancedError;
    // The form is writing: its own change is not read back into it.
    bool m_formWriting = false;
    bool m_nameWriting = false;
    bool m_descriptionWriting = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;

    LibraryItemPage *m_page = nullptr;
    QBoxLayout *m_tile = nullptr;
    QBoxLayout *m_description = nullptr;
    QBoxLayout *m_meta = nullptr;
    QBoxLayout *m_actions = nullptr;
    QBoxLayout *m_status = nullptr;
    QBoxLayout *m_main = nullptr;
    QBoxLayout *m_side = nullptr;
    BufferedText *m_descriptionField = nullptr;
    ProfileEditorForm *m_form = nullptr;
    QWidget *m_jsonColumn = nullptr;
    KitTextArea *m_json = nullptr;
    KitWrapText *m_jsonError = nullptr;
    KitWrapText *m_footerLine = nullptr;
    KitWrapText *m_problem = nullptr;
    InkButton *m_save = nullptr;
    OutlineButton *m_reload = nullptr;
    OutlineButton *m_restart = nullptr;
    std::unique_ptr<Look> m_shown;
};

} // namespace quenby
