#pragma once

#include "../Account/LarkwellAccountFixture.h"
#include "Feedback/FeedbackModel.h"
#include "Feedback/FeedbackRequest.h"
#include "Feedback/FeedbackView.h"
#include "Feedback/FeedbackWindowController.h"
#include "Support/FixedHostFacts.h"
#include "Support/RecordingUrlOpener.h"
#include "Support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPromise>
#include <QSemaphore>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quenby::test {

// The Send Feedback window over the account fixture: reports go to a scripted sender that can
// be held, the diagnostics come from a temporary folder, and links go to a recording opener.
class FeedbackWindowFixture : public LarkwellAccountFixture
{
protected:
    void TearDown() override
    {
        controller.reset();
        LarkwellAccountFixture::TearDown();
    }

    // A signed-in account (or, with `signedIn` false, one that is signed out), and the
    // controller over it.
    FeedbackWindowController &makeController(bool signedIn = true, bool configured = true)
    {
        if (signedIn) {
            store(validTokens());
            LarkwellAccount &made = make();
            runTask(made.restore());
            EXPECT_TRUE(made.user());
        } else {
            make(configured ? std::optional(configuration()) : std::nullopt);
        }
        controller = std::make_unique<FeedbackWindowController>(*account, windowOpener, [this] { return services(); });
        return *controller;
    }

    FeedbackModel::Services services()
    {
        FeedbackModel::Services made;
        made.sources.host = std::make_shared<FixedHostFacts>();
        made.sources.version = QStringLiteral("0.4.1");
        made.sources.bundle = QStringLiteral("larkwell");
        made.sources.agentdLog = folder.filePath(QStringLiteral("agentd.log"));
        made.sources.crashFolders = { folder.path() };
        // A held gathering waits here, on its worker thread, until released: without the hold
        // a quick worker can finish before the window is looked at.
        made.sources.errors = [gate = m_gatherGate] {
            gate->acquire();
            gate->release();
            return QStringList();
        };
        made.sources.clock = clock;
        made.send = [this](FeedbackRequest request) { return deliver(this, std::move(request)); };
        return made;
    }

    void holdGathering() { m_gatherGate->acquire(); }
    void releaseGathering() { m_gatherGate->release(); }

    void holdSends()
    {
        m_sendGate = std::make_shared<QPromise<void>>();
        m_sendGate->start();
    }
    void releaseSends()
    {
        if (m_sendGate)
            m_sendGate->finish();
        m_sendGate.reset();
    }

    FeedbackView &view() const { return *controller->view(); }
    FeedbackModel &model() const { return *controller->model(); }

    template<typename T = QWidget> T *find(const char *identifier) const
    {
        return controller->window()->findChild<T *>(QString::fromLatin1(identifier));
    }

    // Shown on screen within the window (its ancestors too).
    bool visible(const char *identifier) const
    {
        const QWidget *widget = find(identifier);
        return widget != nullptr && widget->isVisibleTo(controller->window());
    }

    bool settled() const
    {
        return spinFor([this] { return controller->model() == nullptr || !controller->model()->busy(); });
    }

    // The window drawn into an image at one pixel per point.
    QImage render() const { return render(controller->window()); }

    static QImage render(QWidget *window)
    {
        // Layouts settle on posted requests, a nested one asking its parent in turn; a render
        // right after a change would draw the old sizes.
        window->ensurePolished();
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window->render(&image);
        return image;
    }

    std::unique_ptr<FeedbackWindowController> controller;
    std::shared_ptr<RecordingUrlOpener> windowOpener = std::make_shared<RecordingUrlOpener>();
    TempDir folder;
    QList<FeedbackRequest> sent;
    // What the next send answers, or throws.
    std::function<FeedbackReceipt()> answer = [] { return FeedbackReceipt { QStringLiteral("FB-2207") }; };

private:
    static QCoro::Task<FeedbackReceipt> deliver(FeedbackWindowFixture *self, FeedbackRequest request)
    {
        self->sent.append(std::move(request));
        if (const std::shared_ptr<QPromise<void>> gate = self->m_sendGate)
            co_await gate->future();
        co_return self->answer();
    }

    std::shared_ptr<QPromise<void>> m_sendGate;
    std::shared_ptr<QSemaphore> m_gatherGate = std::make_shared<QSemaphore>(1);
};

} // namespace quenby::test
