#pragma once

#include "Library/PlatformMcp.h"
#include "Platform/PlatformCredential.h"
#include "Profiles/ProfileDraft.h"
#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace quenby {

enum class ProfileEditorMode;
class KitAnchoredLayer;
class KitButton;
class KitMenuField;
class KitWrapText;
class PlatformModel;
class ProfileChoiceList;
class ProfileChoicePicker;
class ProfileEditorSection;

// The fifth section of the profile form: how the profile's agents reach GitHub (the
// connected account, a GitHub token, or not at all) and which other credentials of the
// account they may use. Both live in the profile's own "access" → "credentials" list; only
// that own list decides what shows as chosen, and an id the account no longer has is kept in
// the document but shown nowhere.
class ProfileCredentialsSection final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        ProfileEditorMode mode {};
        KitBinding<ProfileDraft> draft;
        QList<PlatformCredential> credentials;
        QList<PlatformMcp> mcps;
        QPointer<PlatformModel> catalog;
        // Opens the credentials page; none offers no "New credential".
        std::function<void()> openCredentials;
        // The "Not supported by" lines of the "access" settings.
        QStringList notes;
        KitBinding<std::optional<QString>> picking;
    };

    static constexpr QStringView pickerKey = u"credentials";

    explicit ProfileCredentialsSection(Props props, QWidget *parent = nullptr);
    ~ProfileCredentialsSection() override;

    void setProps(Props props);
    void refresh();
    // Opens or closes the picker as the form's picker slot says.
    void syncPicker();

    // The connected GitHub account's login ("connected" when it gave none); none without one.
    [[nodiscard]] static std::optional<QString> login(const PlatformModel *catalog);
    [[nodiscard]] static QString kindWords(const PlatformCredential &credential);

    [[nodiscard]] ProfileEditorSection *section() const { return m_section; }
    [[nodiscard]] KitMenuField *githubField() const { return m_github; }
    [[nodiscard]] KitWrapText *githubFrom() const { return m_githubFrom; }
    [[nodiscard]] KitWrapText *githubHelp() const { return m_githubHelp; }
    [[nodiscard]] KitButton *addButton() const { return m_add; }
    [[nodiscard]] ProfileChoiceList *rows() const { return m_rows; }
    [[nodiscard]] KitWrapText *keysNote() const { return m_keysNote; }
    [[nodiscard]] ProfileChoicePicker *picker() const;

private:
    void change(const std::function<void(ProfileDraft &)> &edit);
    void setPicking(const std::optional<QString> &key);
    [[nodiscard]] QStringList ownList() const;

    Props m_props;
    ProfileEditorSection *m_section = nullptr;
    QWidget *m_githubBlock = nullptr;
    KitMenuField *m_github = nullptr;
    KitWrapText *m_githubFrom = nullptr;
    KitWrapText *m_githubHelp = nullptr;
    KitButton *m_add = nullptr;
    ProfileChoiceList *m_rows = nullptr;
    KitWrapText *m_keysNote = nullptr;
    KitWrapText *m_notes = nullptr;
    QPointer<KitAnchoredLayer> m_layer;
};

} // namespace quenby
