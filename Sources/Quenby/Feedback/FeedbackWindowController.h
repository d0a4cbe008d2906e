#pragma once

#include "Feedback/FeedbackKind.h"
#include "Feedback/FeedbackModel.h"

#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;

namespace quenby {

class FeedbackView;
class LarkwellAccount;
class UrlOpener;

// Owns the one Send Feedback window. show() brings it to the front, making it (520 by 460,
// centred, title bar and close button only) with a fresh model when there is none; a window
// that is already open keeps its kind, text and state. Closing the window forgets it, so the
// next show() starts an empty form.
class FeedbackWindowController
{
public:
    // Makes the services of each new window's model; empty: the real sources and the account.
    using ServicesFactory = std::function<FeedbackModel::Services()>;

    explicit FeedbackWindowController(
        LarkwellAccount &account, std::shared_ptr<UrlOpener> opener = {}, ServicesFactory services = {});
    ~FeedbackWindowController();

    FeedbackWindowController(const FeedbackWindowController &) = delete;
    FeedbackWindowController &operator=(const FeedbackWindowController &) = delete;

    // The controller of this process, bound to the shared account.
    static FeedbackWindowController &shared();

    void show(FeedbackKind kind = FeedbackKind::problem);

    // The agent rows and the This Computer line of each new window's reports. Until the
    // workspace sets its own, an empty list and an empty line; a window keeps the context it
    // was opened with.
    void setContext(FeedbackModel::ContextSource context);
    [[nodiscard]] const FeedbackModel::ContextSource &context() const { return m_context; }

    // The window while it is open.
    [[nodiscard]] QWidget *window() const;
    [[nodiscard]] FeedbackView *view() const;
    [[nodiscard]] FeedbackModel *model() const;

    static constexpr QSize windowSize { 520, 460 };

private:
    LarkwellAccount &m_account;
    std::shared_ptr<UrlOpener> m_opener;
    ServicesFactory m_services;
    FeedbackModel::ContextSource m_context;
    QPointer<QWidget> m_window;
};

} // namespace quenby
