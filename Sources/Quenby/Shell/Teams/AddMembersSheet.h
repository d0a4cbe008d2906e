#pragma once

#include "Board/AddTeam.h"
#include "Board/PlatformTeam.h"
#include "Board/TeamRun.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class KitButton;
class KitField;
class KitIconButton;
class KitSegmented;
class PlatformModel;
struct RunMemberRequest;

// The sheet that starts the members a running team's saved team has gained since it started:
// one row per waiting member (its profile's tile, the new agent's name, the runtime, the lead's
// tag, and whether it runs on a computer of the account or in the cloud) and a start button
// that asks the platform model for all of them at once.
//
// The sheet never closes itself: it reports through `done` (both texts absent for Close and
// Cancel; the start's failure or partial-result text when the start answers) and its host
// takes it away. A start outlives the sheet: closing mid-start calls `done` at once and the
// start calls it again when it answers. Whether a start is under way is kept process-wide
// under the run (TeamStarts), not in the sheet, so a sheet opened again while one runs shows
// "Starting…" and cannot start the same members a second time.
//
// Main thread only.
class AddMembersSheet final : public QWidget
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QString> failure, std::optional<QString> partly)>;

    struct Props
    {
        QPointer<PlatformModel> platform;
        TeamRun run;
        // The saved team the run was started from; read only for its members.
        PlatformTeam team;
        Done done;
    };

    static constexpr int cardWidth = 620;
    static constexpr int rowHeight = 46;
    static constexpr int nameWidth = 220;

    explicit AddMembersSheet(Props props, QWidget *parent = nullptr);
    ~AddMembersSheet() override;

    [[nodiscard]] const Props &props() const { return m_props; }

    // One row per key of the run's waiting additions that the team still has, in the cloud.
    [[nodiscard]] static QList<AddTeam::Row> seed(const TeamRun &run, const PlatformTeam &team);
    // "Add 2 new members to Crew".
    [[nodiscard]] static QString title(const TeamRun &run, qsizetype rows);
    // What one start asks for: each row's name trimmed of spaces and tabs, sent only when it
    // is not the member's saved name, in the cloud unless a computer may be chosen.
    [[nodiscard]] static QList<RunMemberRequest> requests(
        const QList<AddTeam::Row> &rows, const PlatformTeam &team, bool hasMac);
    // No rows, or a name of nothing but spaces and tabs.
    [[nodiscard]] static bool unstartable(const QList<AddTeam::Row> &rows);

    [[nodiscard]] const QList<AddTeam::Row> &rows() const { return m_rows; }
    // The start of this run's members is under way, from this sheet or an earlier one.
    [[nodiscard]] bool starting() const;
    // Some agent of the run runs on a computer, whose shared folder a new member can join.
    [[nodiscard]] bool hasMac() const;
    // The runtime's name for the profile's runtime type; the bare type when the platform
    // lists no runtime of it; empty without a document or type.
    [[nodiscard]] QString runtimeName(const QString &profile) const;

    // What the buttons do.
    void start();
    void close();

    [[nodiscard]] KitButton *startButton() const { return m_start; }
    [[nodiscard]] KitButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] KitIconButton *closeButton() const { return m_close; }
    [[nodiscard]] KitField *nameField(qsizetype row) const { return m_names.value(row); }
    [[nodiscard]] KitSegmented *placementSwitch(qsizetype row) const { return m_places.value(row); }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QWidget *nodeRow(qsizetype index);
    void refreshStart();

    Props m_props;
    QList<AddTeam::Row> m_rows;
    QLabel *m_title = nullptr;
    KitIconButton *m_close = nullptr;
    KitButton *m_cancel = nullptr;
    KitButton *m_start = nullptr;
    QList<KitField *> m_names;
    QList<KitSegmented *> m_places;
};

} // namespace quenby
