#pragma once

#include "Feedback/FeedbackModel.h"
#include "Feedback/FeedbackPreviewSheet.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;

namespace quenby {

class FeedbackPreviewSheet;
class KitButton;
class KitCheck;
class KitTabs;
class KitTextArea;
class LarkwellAccount;
class UrlOpener;

// The content of the Send Feedback window: the thank-you page once the report is sent, else
// the signed-out page while nobody is signed in, else the form; and the preview sheet while
// the model shows what is sent. The page follows the model and the account live.
//
// Keys: on the form, Return sends (when the message can be sent) and Escape cancels; on the
// thank-you page Return closes. Return inside the message inserts a line break.
class FeedbackView final : public QWidget
{
    Q_OBJECT

public:
    enum class Page { form, signedOut, thanks };

    struct Props
    {
        FeedbackModel *model = nullptr;
        LarkwellAccount *account = nullptr;
        // Closes the window.
        std::function<void()> close;
        // Opens the support address; null: the desktop's.
        std::shared_ptr<UrlOpener> opener;
        // Empty: the maker's support address of the cloud words.
        QString supportAddress;
    };

    explicit FeedbackView(Props props, QWidget *parent = nullptr);
    ~FeedbackView() override;

    // The page for a phase and a signed-in state: sent wins, then signed out, then the form.
    [[nodiscard]] static Page pageFor(const FeedbackModel::Phase &phase, bool signedIn);
    // "Sending…", "Collecting…" or "Send".
    [[nodiscard]] static QString sendTitle(const FeedbackModel::Phase &phase);
    // The placeholder of the message for a kind.
    [[nodiscard]] static QString placeholder(FeedbackKind kind);

    [[nodiscard]] Page page() const;
    // The preview sheet while it is open.
    [[nodiscard]] FeedbackPreviewSheet *sheet() const { return m_sheet.data(); }
    [[nodiscard]] QString supportAddress() const { return m_supportAddress; }

Q_SIGNALS:
    // The window is about to close.
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    [[nodiscard]] QWidget *makeForm();
    [[nodiscard]] QWidget *makeSignedOut();
    [[nodiscard]] QWidget *makeThanks();
    void refresh();
    void refreshSheet();
    void emailSupport();
    void closeWindow();

    FeedbackModel &m_model;
    LarkwellAccount &m_account;
    std::function<void()> m_close;
    std::shared_ptr<UrlOpener> m_opener;
    QString m_supportAddress;

    QWidget *m_form = nullptr;
    KitTabs *m_tabs = nullptr;
    KitTextArea *m_message = nullptr;
    QWidget *m_attachRow = nullptr;
    KitCheck *m_attach = nullptr;
    QAbstractButton *m_seeWhatsSent = nullptr;
    QLabel *m_failure = nullptr;
    KitButton *m_send = nullptr;

    QWidget *m_signedOut = nullptr;
    KitButton *m_signIn = nullptr;

    QWidget *m_thanks = nullptr;
    QLabel *m_reference = nullptr;

    QPointer<FeedbackPreviewSheet> m_sheet;
    FeedbackKind m_placeholderKind;
};

} // namespace quenby
