#include "Feedback/FeedbackWindowController.h"

#include "Account/LarkwellAccount.h"
#include "Feedback/FeedbackDiagnostics.h"
#include "Support/Failure.h"
#include "WorkspaceFont.h"
#include "WorkspaceTheme.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

Q_LOGGING_CATEGORY(lcFeedback, "feedback")

constexpr QSize windowSize(520, 460);

// The machine's product name where the firmware tells it, else its processor architecture.
QString machineModel()
{
    QFile product(u"/sys/devices/virtual/dmi/id/product_name"_s);
    if (product.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(product.read(256)).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return QSysInfo::currentCpuArchitecture();
}

FeedbackApp thisApp()
{
    return FeedbackApp(
        QCoreApplication::applicationVersion(), QSysInfo::buildAbi(), QSysInfo::prettyProductName(), machineModel());
}

// The window's content: kind, message, Send, and one line for the outcome.
class FeedbackView final : public QWidget
{
public:
    FeedbackView(LarkwellAccount &account, FeedbackKind kind)
        : m_account(&account)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(u"Send Feedback"_s);
        resize(windowSize);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, WorkspaceTheme::surface());
        palette.setColor(QPalette::WindowText, WorkspaceTheme::ink());
        setPalette(palette);

        m_kind = new QComboBox(this);
        m_kind->addItem(u"Report a problem"_s, int(FeedbackKind::problem));
        m_kind->addItem(u"Suggest a feature"_s, int(FeedbackKind::feature));
        m_kind->setCurrentIndex(m_kind->findData(int(kind)));

        m_message = new QPlainTextEdit(this);
        m_message->setPlaceholderText(u"What happened, or what would you like Larkwell to do?"_s);
        m_message->setFont(WorkspaceFont::font(13));

        m_outcome = new QLabel(this);
        m_outcome->setTextFormat(Qt::PlainText);
        m_outcome->setWordWrap(true);
        m_outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_outcome->setFont(WorkspaceFont::font(11.5));
        QPalette secondary = m_outcome->palette();
        secondary.setColor(QPalette::WindowText, WorkspaceTheme::secondary());
        m_outcome->setPalette(secondary);

        m_send = new QPushButton(u"Send"_s, this);
        m_send->setDefault(true);
        m_send->setEnabled(false);
        QObject::connect(m_message, &QPlainTextEdit::textChanged, this, [this] { updateSend(); });
        QObject::connect(m_send, &QPushButton::clicked, this, [this] { send(); });

        auto *buttons = new QHBoxLayout;
        buttons->addWidget(m_outcome, 1);
        buttons->addWidget(m_send, 0, Qt::AlignBottom);

        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(10);
        layout->addWidget(m_kind);
        layout->addWidget(m_message, 1);
        layout->addLayout(buttons);
    }

    void setKind(FeedbackKind kind) { m_kind->setCurrentIndex(m_kind->findData(int(kind))); }

private:
    void updateSend() { m_send->setEnabled(!m_sending && !m_message->toPlainText().trimmed().isEmpty()); }

    void send()
    {
        if (m_sending || m_account.isNull())
            return;
        FeedbackRequest request(
            FeedbackKind(m_kind->currentData().toInt()), m_message->toPlainText(), thisApp(), std::nullopt);
        m_sending = true;
        updateSend();
        m_outcome->setText(u"Sending…"_s);
        upload(std::move(request));
    }

    QCoro::Task<void> upload(FeedbackRequest request)
    {
        QPointer<FeedbackView> self(this);
        QString outcome;
        bool sent = false;
        try {
            const FeedbackReceipt receipt = co_await m_account->sendFeedback(std::move(request));
            outcome = u"Thanks. Your reference is "_s + receipt.reference + u'.';
            sent = true;
        } catch (const Failure &failure) {
            outcome = failure.userText();
        } catch (const std::exception &failure) {
            qCWarning(lcFeedback) << "Feedback upload failed:" << failure.what();
            outcome = u"Your feedback could not be sent. Please try again."_s;
        }
        if (self.isNull())
            co_return;
        m_sending = false;
        if (sent)
            m_message->clear();
        m_outcome->setText(outcome);
        updateSend();
    }

    QPointer<LarkwellAccount> m_account;
    QComboBox *m_kind = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QLabel *m_outcome = nullptr;
    QPushButton *m_send = nullptr;
    bool m_sending = false;
};

} // namespace

FeedbackWindowController::FeedbackWindowController(LarkwellAccount &account)
    : m_account(account)
{ }

FeedbackWindowController::~FeedbackWindowController()
{
    // A widget cannot outlive the application object; at exit the window is left alone.
    if (QCoreApplication::instance() != nullptr)
        delete m_window.data();
}

FeedbackWindowController &FeedbackWindowController::shared()
{
    static FeedbackWindowController controller(LarkwellAccount::shared());
    return controller;
}

void FeedbackWindowController::show(FeedbackKind kind)
{
    // A tray application has no Dock state to change on this desktop; showing and raising
    // the window is what brings it forward.
    if (m_window.isNull()) {
        auto *view = new FeedbackView(m_account, kind);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            view->setGeometry(
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, windowSize, screen->availableGeometry()));
        m_window = view;
    } else {
        static_cast<FeedbackView *>(m_window.data())->setKind(kind);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace quenby
