#include "Feedback/FeedbackWindowController.h"

#include "Account/LarkwellAccount.h"
#include "Feedback/FeedbackView.h"
#include "Desktop/UrlOpener.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

FeedbackWindowController::FeedbackWindowController(
    LarkwellAccount &account, std::shared_ptr<UrlOpener> opener, ServicesFactory services)
    : m_account(account)
    , m_opener(opener ? std::move(opener) : UrlOpener::system())
    , m_services(std::move(services))
    , m_context([] { return FeedbackModel::Context {}; })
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

void FeedbackWindowController::setContext(FeedbackModel::ContextSource context)
{
    m_context = context ? std::move(context) : [] { return FeedbackModel::Context {}; };
}

QWidget *FeedbackWindowController::window() const
{
    return m_window.data();
}

FeedbackView *FeedbackWindowController::view() const
{
    return qobject_cast<FeedbackView *>(m_window.data());
}

FeedbackModel *FeedbackWindowController::model() const
{
    return m_window.isNull() ? nullptr : m_window->findChild<FeedbackModel *>();
}

void FeedbackWindowController::show(FeedbackKind kind)
{
    // A tray application has no Dock state to change on this desktop; showing and raising
    // the window is what brings it forward.
    if (m_window.isNull()) {
        auto *model = new FeedbackModel(
            kind, m_context, m_services ? m_services() : FeedbackModel::Services::system(m_account));
        // The controller deletes its window before it goes, so the window never outlives it.
        auto *view = new FeedbackView({ .model = model,
            .account = &m_account,
            .close =
                [this] {
                    if (!m_window.isNull())
                        m_window->close();
                },
            .opener = m_opener });
        model->setParent(view);
        // The window goes at the next turn of the event loop; from its closing on, the next
        // show() makes a new one.
        QObject::connect(view, &FeedbackView::closing, view, [this, view] {
            if (m_window == view)
                m_window = nullptr;
        });
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setWindowTitle(u"Send Feedback"_s);
        view->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        view->setFixedSize(windowSize);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            view->setGeometry(
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, windowSize, screen->availableGeometry()));
        m_window = view;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace quenby
