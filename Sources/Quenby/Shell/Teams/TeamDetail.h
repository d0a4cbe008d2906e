#pragma once

#include "Board/TeamRun.h"
#include "Presentation/RowAction.h"

#include <QLocale>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;
class QBoxLayout;

namespace quenby {

class AppShell;
class BoardsModel;
class Clock;
class KitBanner;
class LibraryItemPage;
class PlatformModel;
class TeamRunCard;
class TeamsModel;
enum class RunAction;

// The open team on the Teams page: its name (edited in place, saved by the model), brief and
// origin, counts, lead and what its running copies do, its menu or, while it is being made,
// the button that creates it; the team canvas under the two banners; and beside it the facts
// and one card per live running copy with that copy's actions. Built once per opened team,
// then brought up to date in place: a change redraws only the parts whose words changed, so
// the name field and the canvas keep their state while the person works.
class TeamDetail final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        TeamsModel *model = nullptr;
        PlatformModel *platform = nullptr;
        AppShell *shell = nullptr;
        BoardsModel *boards = nullptr;
        // Makes the team canvas, handing it the way to open a member's profile; none leaves a
        // plain area of the canvas's size in its place.
        std::function<QWidget *(std::function<void(const QString &profile)> openProfile)> board;
        std::shared_ptr<Clock> clock;
        QLocale locale;
        QTimeZone zone;
    };

    static constexpr int canvasMinHeight = 420;

    explicit TeamDetail(Props props, QWidget *parent = nullptr);
    ~TeamDetail() override;

    // Reads the model, the platform and the boards again and redraws what changed.
    void refresh();

    [[nodiscard]] LibraryItemPage *page() const { return m_page; }
    [[nodiscard]] QWidget *canvas() const { return m_canvas; }
    [[nodiscard]] KitBanner *failureBanner() const { return m_failure; }
    [[nodiscard]] KitBanner *partlyBanner() const { return m_partly; }
    // The card of a live run, by run id; null when it is not shown.
    [[nodiscard]] TeamRunCard *runCard(const QString &run) const;
    // The live runs shown.
    [[nodiscard]] const QList<TeamRun> &runs() const { return m_runs; }

    // A run's action for the whole run, its answers written to the model's banners when they
    // come, whatever the page shows by then.
    static QCoro::Task<void> runAll(
        QPointer<TeamsModel> model, QPointer<PlatformModel> platform, QString run, RunAction action);

private:
    struct Look;

    [[nodiscard]] Look look() const;
    void fillDescription(const Look &look);
    void fillMeta(const Look &look);
    void fillActions(const Look &look);
    void fillBanners(const Look &look);
    void fillSide(const Look &look);
    void actOnRun(const TeamRun &run, const RowAction &action);
    void openProfile(const QString &profile);

    Props m_props;
    LibraryItemPage *m_page = nullptr;
    QBoxLayout *m_description = nullptr;
    QBoxLayout *m_meta = nullptr;
    QBoxLayout *m_actions = nullptr;
    QBoxLayout *m_banners = nullptr;
    QBoxLayout *m_facts = nullptr;
    QBoxLayout *m_running = nullptr;
    QWidget *m_canvas = nullptr;
    KitBanner *m_failure = nullptr;
    KitBanner *m_partly = nullptr;
    QList<TeamRun> m_runs;
    QList<TeamRunCard *> m_cards;
    std::unique_ptr<Look> m_shown;
};

} // namespace quenby
