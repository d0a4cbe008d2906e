/*
 * Builds one form for two jobs and runs its save as a coroutine that can outlive the widget. The
 * constructor makes either a secret text field or a file button, and the pointers left null tell
 * refresh() which parts to skip. Typing, choosing a file and finishing a save each change the
 * state and then call refresh(), which pushes it into the controls. save() moves the secret out of
 * the members and hands it to run(), which works on its own copies and returns to the sheet only
 * through a guarded pointer.
 */
#include "Shell/Credentials/CredentialValueSheet.h"

#include "Credentials/CredentialSave.h"
#include "Cloud/CloudFailure.h"
#include "Design/WorkspaceFont.h"
#include "Design/WorkspaceTheme.h"
#include "Shell/Credentials/CredentialFiles.h"
#include "Shell/Credentials/SecretFieldGuard.h"
#include "Shell/Kit/KitButton.h"
#include "Shell/Kit/KitField.h"
#include "Shell/Kit/KitFieldGroup.h"
#include "Shell/Kit/KitFormSheet.h"
#include "Shell/Kit/KitText.h"
#include "Shell/Models/PlatformModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

// The words of the two forms, side by side.
struct ValueSheetWords
{
    // Ends in its own space, because the credential's name is appended directly: with the name
    // Mail the title reads "Replace the value of Mail".
    QString titleLead;
    QString primary;
    QString label;
    QString placeholder;
    QString textHint;
    QString fileHint;
};

// Both sets are built on the first call and live as long as the program, so a caller may keep the
// reference.
const ValueSheetWords &valueSheetWords(CredentialValueSheet::Form form)
{
    static const ValueSheetWords replace { u"Replace the value of "_s, u"Replace value"_s, u"New value"_s,
        u"Paste the new value"_s,
        u"Agents get it the next time they connect. You won\u2019t see it again after you save."_s,
        u"Agents get it the next time they connect."_s };
    static const ValueSheetWords again { u"Save again on this computer: "_s, u"Save value"_s, u"Value"_s,
        u"Paste the value"_s, u"It stays in this computer\u2019s keyring. Agents here get it the next time they start."_s,
        u"It stays in this computer\u2019s keyring. Agents here get it the next time they start."_s };
    return form == CredentialValueSheet::Form::replaceValue ? replace : again;
}

} // namespace

CredentialValueSheet::CredentialValueSheet(Form form, Props props, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_props(std::move(props))
{
    const ValueSheetWords &words = valueSheetWords(m_form);
    const PlatformCredential &credential = m_props.credential;
    // A missing name and an empty one both fall back to the id, so the title still says which
    // credential is meant.
    const QString name = credential.name && !credential.name->isEmpty() ? *credential.name : credential.id;

    QWidget *content = nullptr;
    if (isFile()) {
        m_fileButton = new KitButton({ .title = CredentialFiles::title(),
                                         .style = KitButton::Style::outline,
                                         .size = KitButton::Size::sm,
                                         .action = [this] { chooseFile(); } });
        m_fileFailure = KitText::label(QString(), WorkspaceFont::font(12), &WorkspaceTheme::bad, nullptr);
        // Wrapped in both forms: a refusal cut at the sheet's edge would not say what to do.
        m_fileFailure->setWordWrap(true);
        m_fileFailure->hide();
        content = CredentialFiles::field(
            new KitFieldGroup({ .label = u"Sign-in file"_s, .hint = words.fileHint }, m_fileButton), m_fileFailure);
    } else {
        // The field keeps no separate copy for the sheet: it reads and writes m_value through this
        // pair, and each edit runs refresh() so that the primary button follows what is typed.
        m_field = new KitField({ .label = words.label,
            .text = { [this] { return m_value; },
                [this](const QString &typed) {
                    m_value = typed;
                    refresh();
                } },
            .placeholder = words.placeholder,
            .hint = words.textHint,
            .secure = true,
            .eyeOnly = true });
        SecretFieldGuard::guard(*m_field->editor());
        content = m_field;
    }
    m_sheet = new KitFormSheet({ .title = words.titleLead + name,
                                   .width = width,
                                   .primary = words.primary,
                                   .primaryDisabled = true,
                                   .cancel = [this] { cancel(); },
                                   .confirm = [this] { save(); } },
        { content }, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sheet);
    // Has to come after m_sheet is set, since refresh() uses that pointer without a test.
    refresh();
}

bool CredentialValueSheet::isFile() const
{
    return m_props.credential.kind.isFile();
}

// Being false during a save is what makes a second press or Return do nothing. For a text
// credential one space passes and an empty string does not.
bool CredentialValueSheet::valid() const
{
    if (m_working)
        return false;
    // A value of spaces is a value: it is sent as typed.
    return isFile() ? m_file.has_value() : !m_value.isEmpty();
}

// Each control's props are copied, changed in one place and set again, so the title or error
// changes while the actions and bindings stay. An empty m_failure clears the error shown before.
void CredentialValueSheet::refresh()
{
    const ValueSheetWords &words = valueSheetWords(m_form);
    m_sheet->setPrimaryDisabled(!valid());
    if (KitButton *primary = m_sheet->primaryButton()) {
        KitButton::Props next = primary->props();
        next.title = m_working ? u"Saving\u2026"_s : words.primary;
        primary->setProps(std::move(next));
    }
    if (m_field) {
        KitField::Props next = m_field->props();
        next.error = m_failure;
        m_field->setProps(std::move(next));
    }
    if (m_fileButton) {
        KitButton::Props next = m_fileButton->props();
        next.title = m_file ? u"Chosen"_s : CredentialFiles::title();
        m_fileButton->setProps(std::move(next));
    }
    if (m_fileFailure) {
        m_fileFailure->setText(m_failure.value_or(QString()));
        m_fileFailure->setVisible(m_failure.has_value());
    }
}

void CredentialValueSheet::chooseFile()
{
    CredentialFiles::chooseFor(this, m_props.files, [this](std::optional<QByteArray> chosen) {
        m_file = std::move(chosen);
        refresh();
    });
}

void CredentialValueSheet::cancel()
{
    m_value.clear();
    if (m_field)
        m_field->refresh();
    // Set before done is called, so a save still running cannot call done a second time when it
    // ends.
    m_cancelled = true;
    if (m_props.done)
        m_props.done();
}

void CredentialValueSheet::save()
{
    if (!valid())
        return;
    m_working = true;
    // The secret leaves the sheet's state before any request goes out.
    QString value = std::exchange(m_value, QString());
    // Both secrets are gone from the members from here on. If the save then fails, valid() stays
    // false until the person types the value or chooses the file again.
    std::optional<QByteArray> file = std::exchange(m_file, std::nullopt);
    if (m_field)
        m_field->refresh();
    refresh();
    // The save is not tied to the sheet: it runs on after a cancel.
    auto saving = run(std::move(value), std::move(file));
    // A QCoro task starts when it is called and is not stopped when its task object is dropped, so
    // nothing has to hold it.
    Q_UNUSED(saving);
}

QCoro::Task<void> CredentialValueSheet::run(QString value, std::optional<QByteArray> file)
{
    // Whatever is needed after a wait is copied into the coroutine first, because the sheet may be
    // destroyed meanwhile. Members are read directly only before the first wait.
    const QPointer<CredentialValueSheet> self(this);
    const QPointer<PlatformModel> platform(m_props.platform);
    const PlatformCredential credential = m_props.credential;
    const std::shared_ptr<AgentdCredentialStore> keychain = m_props.keychain;
    std::optional<QString> result;
    if (!platform) {
        result = CloudFailure(u"sign_in_required"_s, std::nullopt).userText();
    } else if (m_form == Form::replaceValue) {
        result = co_await platform->setValue(credential, std::move(value), std::move(file));
    } else {
        // Declared outside the try, so that the catch covers only the making of the client and a
        // failing save is not reported as a missing sign-in.
        std::optional<CloudHTTPClient> client;
        try {
            client = platform->client();
        } catch (const std::exception &) {
            // Whatever kept the client from being made, the person is asked to sign in.
            result = CloudFailure(u"sign_in_required"_s, std::nullopt).userText();
        }
        if (client) {
            const CredentialSave::Outcome outcome
                = co_await CredentialSave::run(*client, credential, std::move(value), std::move(file), true, keychain);
            result = outcome.failure;
            // The list is read again whether or not the save succeeded; the platform is tested
            // anew because it may have gone during the wait.
            if (platform)
                co_await platform->refresh();
        }
    }
    if (!self)
        co_return;
    m_working = false;
    m_failure = result;
    refresh();
    // Comes last because the presenter may take the sheet away in done. A failure leaves the sheet
    // open with its message.
    if (!result && !m_cancelled && m_props.done)
        m_props.done();
}

} // namespace quenby
