#pragma once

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
class KitFormSheet;
class PlatformModel;

// The form sheet that gives an existing credential a new value and touches nothing else: a
// pasted value, or a chosen sign-in file for a file credential. Its two forms are
// ReplaceValueSheet (the value in the vault) and SaveAgainSheet (the value in this computer's
// keyring once more); they differ in their words and in where the value goes.
//
// The secret leaves the sheet's state before any request goes out. A save runs on after the
// sheet is cancelled, but a sheet once cancelled (or gone) never calls `done` again: the
// presenter may have opened another since.
class CredentialValueSheet : public QWidget
{
    Q_OBJECT

public:
    enum class Form { replaceValue, saveAgain };

    struct Props
    {
        PlatformModel *platform = nullptr;
        PlatformCredential credential;
        // This computer's keyring service; the save-again form's only.
        std::shared_ptr<AgentdCredentialStore> keychain;
        // Asks for the sign-in file; none chooses nothing.
        std::shared_ptr<FilePicker> files;
        // Closes the sheet: after a save that stored the value, or on cancel.
        std::function<void()> done;
    };

    static constexpr qreal width = 440;

    [[nodiscard]] Form form() const { return m_form; }
    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] bool fileChosen() const { return m_file.has_value(); }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    // Whether the primary button can save now.
    [[nodiscard]] bool valid() const;

    [[nodiscard]] KitFormSheet *sheet() const { return m_sheet; }
    [[nodiscard]] KitField *valueField() const { return m_field; }
    [[nodiscard]] KitButton *fileButton() const { return m_fileButton; }
    [[nodiscard]] QLabel *fileFailure() const { return m_fileFailure; }

    // Runs the save the primary button runs (Return answers it too).
    void save();
    void cancel();
    // Asks for the sign-in file; the answer (none too) replaces the file chosen before.
    void chooseFile();

protected:
    CredentialValueSheet(Form form, Props props, QWidget *parent);

private:
    [[nodiscard]] bool isFile() const;
    void refresh();
    [[nodiscard]] QCoro::Task<void> run(QString value, std::optional<QByteArray> file);

    Form m_form;
    Props m_props;
    QString m_value;
    std::optional<QByteArray> m_file;
    bool m_working = false;
    bool m_cancelled = false;
    std::optional<QString> m_failure;
    KitFormSheet *m_sheet = nullptr;
    KitField *m_field = nullptr;
    KitButton *m_fileButton = nullptr;
    QLabel *m_fileFailure = nullptr;
};

} // namespace quenby
