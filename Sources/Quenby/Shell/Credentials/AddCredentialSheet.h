#pragma once

#include "Credentials/CredentialForm.h"
#include "Platform/PlatformCredential.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quenby {

class AgentdCredentialStore;
class FilePicker;
class KitButton;
class KitField;
class KitFieldGroup;
class KitFormSheet;
class KitMenuField;
class KitSaveBar;
class KitSegmented;
class LetterTile;
class LibraryTitleField;
class PlatformModel;
class UrlOpener;

// The form that adds one credential: its name, kind and provider, where its value is kept
// (the vault, or only this computer's keyring) and the value itself, a pasted secret or a
// sign-in file. Drawn in the credentials page in place of the list, or as a form sheet.
//
// When a save stores the entry but not its value, the form stays open for the value alone.
// The secret leaves the form before any request goes out. A save runs on after a cancel, but
// a form once cancelled (or gone) never calls `done` again: the page may have opened another
// form since, holding what the person typed there.
class AddCredentialSheet final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        PlatformModel *platform = nullptr;
        // This computer can keep credentials: the "Where it's kept" choice shows.
        bool onThisMac = false;
        // This computer's keyring service, handed to the save as it is.
        std::shared_ptr<AgentdCredentialStore> keychain;
        std::shared_ptr<FilePicker> files;
        // Opens GitHub's token page; none opens nothing.
        std::shared_ptr<UrlOpener> opener;
        // The new entry's id after a complete save; none on cancel.
        std::function<void(std::optional<QString>)> done;
        bool inPage = false;
        // Starts with "Only this computer" chosen.
        bool local = false;
    };

    static constexpr qreal sheetWidth = 460;
    static constexpr qreal fieldsWidth = 560;

    explicit AddCredentialSheet(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const CredentialForm &form() const { return m_form; }
    [[nodiscard]] bool local() const { return m_local; }
    [[nodiscard]] bool fileChosen() const { return m_file.has_value(); }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] const std::optional<PlatformCredential> &entrySaved() const { return m_entrySaved; }
    [[nodiscard]] bool valid() const;
    // The save button's title.
    [[nodiscard]] QString primary() const;
    // The form sheet's title.
    [[nodiscard]] QString title() const;

    // The person's edits, as the controls make them.
    void setName(const QString &name);
    void chooseProvider(const QString &provider);
    void chooseKind(const PlatformCredential::Kind &kind);
    void setLocal(bool local);
    void setKey(const QString &key);
    void setValue(const QString &value);
    void chooseFile();
    void save();
    void cancel();

    [[nodiscard]] KitMenuField *kindMenu() const { return m_kindMenu; }
    [[nodiscard]] KitMenuField *providerMenu() const { return m_providerMenu; }
    [[nodiscard]] QWidget *gitHubGroup() const { return m_gitHub; }
    [[nodiscard]] QWidget *whereGroup() const { return m_where; }
    [[nodiscard]] KitField *keyField() const { return m_keyField; }
    [[nodiscard]] KitField *valueField() const { return m_valueField; }
    [[nodiscard]] QWidget *fileGroup() const { return m_fileGroup; }
    [[nodiscard]] KitButton *fileButton() const { return m_fileButton; }
    [[nodiscard]] KitSaveBar *saveBar() const { return m_saveBar; }
    [[nodiscard]] KitFormSheet *sheet() const { return m_sheet; }

    // The "Kind" menu's title of a kind.
    [[nodiscard]] static QString kindTitle(const PlatformCredential::Kind &kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] QWidget *makeFields();
    void nameEdited(const QString &name);
    void refresh();
    [[nodiscard]] QCoro::Task<void> run(PlatformCredential entry, QString value, std::optional<QByteArray> file);

    Props m_props;
    CredentialForm m_form;
    bool m_local = false;
    std::optional<QByteArray> m_file;
    bool m_working = false;
    bool m_cancelled = false;
    std::optional<QString> m_failure;
    std::optional<PlatformCredential> m_entrySaved;

    KitFormSheet *m_sheet = nullptr;
    KitSaveBar *m_saveBar = nullptr;
    KitField *m_nameField = nullptr;
    LibraryTitleField *m_titleField = nullptr;
    QWidget *m_tileHolder = nullptr;
    LetterTile *m_tile = nullptr;
    KitMenuField *m_kindMenu = nullptr;
    KitMenuField *m_providerMenu = nullptr;
    QWidget *m_gitHub = nullptr;
    QWidget *m_where = nullptr;
    KitFieldGroup *m_whereGroup = nullptr;
    KitSegmented *m_whereChoice = nullptr;
    KitField *m_keyField = nullptr;
    KitField *m_valueField = nullptr;
    QWidget *m_fileGroup = nullptr;
    KitButton *m_fileButton = nullptr;
    QLabel *m_fileFailure = nullptr;
};

} // namespace quenby
