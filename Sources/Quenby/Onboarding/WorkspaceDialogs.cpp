#include "Onboarding/WorkspaceDialogs.h"

#include "AgentWorkspace.h"
#include "Onboarding/FirstRunView.h"
#include "Design/WorkspaceTheme.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

// The dimming behind a sheet, over the whole window.
class SheetScrim final : public QWidget
{
public:
    explicit SheetScrim(QWidget *window)
        : QWidget(window)
    {
        setObjectName(u"workspace-sheet-scrim"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkspaceTheme::scrim());
    }
};

// The sheet's window: keys go to the first-run view first, so Escape and Return mean what
// the view says (end the opening, close the tour) rather than the dialog's own rejection.
class OnboardingSheet final : public QDialog
{
public:
    OnboardingSheet(FirstRunView *view, QWidget *window)
        : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint)
        , m_view(view)
    {
        setWindowModality(Qt::WindowModal);
        setFixedSize(FirstRunView::sheetSize);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(view);
        setFocusProxy(view);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // A key the view already turned down comes back here unchanged, and the view turns it
        // down again; one sent to the sheet itself reaches the view first this way.
        // Qt hands a key the view turned down on to its parent, this sheet: the guard keeps
        // that from going round again.
        if (m_view && !m_forwarding) {
            m_forwarding = true;
            event->ignore();
            QCoreApplication::sendEvent(m_view, event);
            m_forwarding = false;
            if (event->isAccepted())
                return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    QPointer<FirstRunView> m_view;
    bool m_forwarding = false;
};

} // namespace

WorkspaceDialogs::WorkspaceDialogs(QWidget *window, AgentWorkspace &workspace, AppState &dictation, Services services)
    : QObject(window)
    , m_window(window)
    , m_workspace(workspace)
    , m_dictation(dictation)
    , m_services(std::move(services))
{
    connect(&workspace, &AgentWorkspace::showFirstRunChanged, this,
        [this](bool shown) { flagChanged(Kind::firstRun, shown); });
    connect(&workspace, &AgentWorkspace::showTourChanged, this, [this](bool shown) { flagChanged(Kind::tour, shown); });
    if (window)
        window->installEventFilter(this);
    // A flag already up when the window gets its dialogs shows its sheet now.
    if (workspace.showFirstRun())
        present(Kind::firstRun);
    if (workspace.showTour())
        present(Kind::tour);
}

WorkspaceDialogs::~WorkspaceDialogs()
{
    for (Presented *shown : { &m_firstRun, &m_tour }) {
        if (shown->view)
            shown->view->disappeared();
        delete shown->sheet.data();
    }
}

QDialog *WorkspaceDialogs::firstRunSheet() const
{
    return m_firstRun.sheet;
}

QDialog *WorkspaceDialogs::tourSheet() const
{
    return m_tour.sheet;
}

FirstRunView *WorkspaceDialogs::firstRunView() const
{
    return m_firstRun.view;
}

FirstRunView *WorkspaceDialogs::tourView() const
{
    return m_tour.view;
}

QWidget *WorkspaceDialogs::scrim() const
{
    return m_scrim;
}

void WorkspaceDialogs::flagChanged(Kind kind, bool shown)
{
    if (shown)
        present(kind);
    else
        dismiss(kind);
}

void WorkspaceDialogs::present(Kind kind)
{
    Presented &shown = presented(kind);
    if (shown.sheet)
        return;
    const bool firstRun = kind == Kind::firstRun;
    auto *view = new FirstRunView(
        {
            .state = &m_dictation,
            .workspace = &m_workspace,
            .account = m_services.account,
            .preview = false,
            .openingTime = std::nullopt,
            .tour = OnboardingTour(firstRun ? OnboardingTour::Mode::firstRun : OnboardingTour::Mode::replay,
                OnboardingTour::Step::welcome),
            .wantsDictation = false,
            .playsOpening = firstRun,
        },
        {
            .defaults = m_services.defaults,
            .clock = m_services.clock,
            .makeTimer = m_services.makeTimer,
            .reduceMotion = m_services.reduceMotion && m_services.reduceMotion(),
        });
    auto *sheet = new OnboardingSheet(view, m_window);
    sheet->setObjectName(firstRun ? u"first-run-sheet"_s : u"tour-sheet"_s);
    shown.sheet = sheet;
    shown.view = view;
    // A sheet the system closes turns its flag off, like the view does when it finishes.
    connect(sheet, &QDialog::finished, this, [this, kind] { systemClosed(kind); });

    if (m_window) {
        const QRect frame = m_window->geometry();
        sheet->move(frame.center() - QPoint(sheet->width() / 2, sheet->height() / 2));
    }
    refreshScrim();
    sheet->show();
    view->setFocus(Qt::OtherFocusReason);
}

void WorkspaceDialogs::dismiss(Kind kind)
{
    Presented &shown = presented(kind);
    QPointer<QDialog> sheet = shown.sheet;
    QPointer<FirstRunView> view = shown.view;
    shown = {};
    if (view)
        view->disappeared();
    if (sheet) {
        sheet->disconnect(this);
        sheet->hide();
        // The sheet may be closing from inside one of its own buttons.
        sheet->deleteLater();
    }
    refreshScrim();
}

void WorkspaceDialogs::systemClosed(Kind kind)
{
    if (kind == Kind::firstRun)
        m_workspace.setShowFirstRun(false);
    else
        m_workspace.setShowTour(false);
    // The flag was already off: the sheet still goes.
    if (presented(kind).sheet)
        dismiss(kind);
}

void WorkspaceDialogs::refreshScrim()
{
    const bool anyShown = m_firstRun.sheet || m_tour.sheet;
    if (!m_window)
        return;
    if (anyShown && !m_scrim)
        m_scrim = new SheetScrim(m_window);
    if (!m_scrim)
        return;
    m_scrim->setGeometry(m_window->rect());
    m_scrim->raise();
    m_scrim->setVisible(anyShown);
}

bool WorkspaceDialogs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize && m_scrim)
            m_scrim->setGeometry(m_window->rect());
        // A window that goes takes its sheets with it.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            if (m_firstRun.sheet)
                systemClosed(Kind::firstRun);
            if (m_tour.sheet)
                systemClosed(Kind::tour);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quenby
