#pragma once

#include "Library/McpSignInState.h"
#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Shell/Kit/KitBinding.h"
#include "Shell/Models/LibraryRequest.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

enum class ProfileEditorMode;
class KitAnchoredLayer;
class KitButton;
class KitWrapText;
class PlatformModel;
class ProfileChoiceList;
class ProfileChoicePicker;
class ProfileEditorSection;

// The skills or the connections a profile uses from the account's library (sections 3 and
// 4 of the profile form): its own and its parents' items, each removable, an inherited one
// left out and taken back; the library's other items under the add button; and the ways to
// the library pages. It changes the draft, the form's one picker slot and, for Explore and
// adding one's own, the platform model's library request; nothing else.
class ProfileLibrarySection final : public QWidget
{
    Q_OBJECT

public:
    // One library item as the section offers and describes it.
    struct LibraryChoice
    {
        QString id;
        QString name;
        QString description;
        QString meta;
        bool runsCode = false;
        std::optional<QString> letter;
        std::optional<QString> icon;
        friend bool operator==(const LibraryChoice &, const LibraryChoice &) = default;
    };

    using OpenLibrary = std::function<void(ProfileLists::LibraryList, std::optional<QString>)>;

    struct Props
    {
        ProfileEditorMode mode {};
        ProfileLists::LibraryList list = ProfileLists::LibraryList::skills;
        KitBinding<ProfileDraft> draft;
        QList<LibraryChoice> choices;
        OpenLibrary openLibrary;
        QPointer<PlatformModel> catalog;
        // The form's one picker slot, shared with the other lists' pickers.
        KitBinding<std::optional<QString>> picking;
    };

    // The words of one of the two sections.
    struct Words
    {
        QString title;
        QString help;
        QString add;
        QString empty;
        QString open;
        QString pickerKey;
    };

    explicit ProfileLibrarySection(Props props, QWidget *parent = nullptr);
    ~ProfileLibrarySection() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);
    // Reads the draft and the picker slot again.
    void refresh();
    // Opens or closes the picker as the form's picker slot says.
    void syncPicker();

    [[nodiscard]] static Words words(ProfileLists::LibraryList list);
    [[nodiscard]] static QList<LibraryChoice> choices(const QList<PlatformSkill> &skills);
    [[nodiscard]] static QList<LibraryChoice> choices(
        const QList<PlatformMcp> &mcps, const QMap<QString, McpSignInState> &signIns);
    // The choices the picker offers: those whose id no row uses (a left-out row's is offered).
    [[nodiscard]] static QList<LibraryChoice> available(
        const QList<LibraryChoice> &choices, const QList<ProfileLists::SoftwareRow> &rows);

    [[nodiscard]] ProfileEditorSection *section() const { return m_section; }
    [[nodiscard]] KitButton *addButton() const { return m_add; }
    [[nodiscard]] ProfileChoiceList *rows() const { return m_rows; }
    // The open picker; null while it is closed.
    [[nodiscard]] ProfileChoicePicker *picker() const;

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    void setPicking(const std::optional<QString> &key);
    void request(const LibraryRequest &request);

    Props m_props;
    Words m_words;
    ProfileEditorSection *m_section = nullptr;
    KitWrapText *m_help = nullptr;
    KitButton *m_add = nullptr;
    ProfileChoiceList *m_rows = nullptr;
    QPointer<KitAnchoredLayer> m_layer;
};

} // namespace quenby
