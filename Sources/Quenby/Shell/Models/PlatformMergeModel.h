#pragma once

#include "Placement/PlatformConflictSides.h"
#include "Placement/PlatformMerge.h"
#include "Placement/PlatformResolution.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

namespace quenby {

class CloudHTTPClient;
class PlatformModel;

// The observable model of one merge of one agent behind the Resolve conflicts page: the merge
// as last read, the chosen conflicted file, the sides of every file read so far, the last
// failure sentence and whether a resolution is being sent. Main thread only; every setter
// announces a change only when the value really changed.
//
// There is one model per merge id, kept in a process-wide registry, so a page that is left and
// reopened finds its chosen file and the sides it already read. The registry is emptied when
// another person signs in to the platform model a model was made with: the last person's
// merge and files must not show to the next one.
//
// The platform model is held weakly; when it is gone no operation reaches the platform. A
// seeded model (renders) never reaches it either. Operations never throw: failures land in
// `failure`, and resolve() also answers the sentence.
class PlatformMergeModel final : public QObject
{
    Q_OBJECT

public:
    ~PlatformMergeModel() override;

    // The registered model of `merge`; else a new one for `agent` over `platform`, registered.
    // A later ask for the same merge id gets the first model, whatever agent and platform it
    // names.
    [[nodiscard]] static std::shared_ptr<PlatformMergeModel> model(
        const QString &agent, const QString &merge, PlatformModel &platform);
    // A model that holds the given merge and sides and never calls the platform, registered
    // under the merge's id in place of any model there. The sides must have distinct paths.
    [[nodiscard]] static std::shared_ptr<PlatformMergeModel> seeded(
        const QString &agent, PlatformMerge merge, const QList<PlatformConflictSides> &sides, PlatformModel &platform);
    // The model registered under that merge id, or null.
    [[nodiscard]] static std::shared_ptr<PlatformMergeModel> registered(const QString &merge);
    // Empties the registry: another person signed in, or a test starts afresh. Pages that still
    // hold a model keep it until they let it go.
    static void forgetAll();

    [[nodiscard]] const QString &agentID() const { return m_agentID; }
    [[nodiscard]] const QString &mergeID() const { return m_mergeID; }
    [[nodiscard]] const std::optional<PlatformMerge> &merge() const { return m_merge; }
    [[nodiscard]] const std::optional<QString> &selected() const { return m_selected; }
    // By the path that was asked for.
    [[nodiscard]] const QMap<QString, PlatformConflictSides> &sides() const { return m_sides; }
    [[nodiscard]] const std::optional<QString> &failure() const { return m_failure; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] bool isSeeded() const { return m_seeded; }
    // The sides of the chosen file; none when no file is chosen or its sides were not read.
    [[nodiscard]] std::optional<PlatformConflictSides> shown() const;

    // Reads the merge again (emptying the cache of sides first), chooses a file when none is
    // chosen and reads the chosen file's sides. A stopped `stop` changes nothing more.
    [[nodiscard]] QCoro::Task<void> load(std::stop_token stop = {});
    // Chooses the file at once and reads its sides unless they are cached.
    [[nodiscard]] QCoro::Task<void> select(QString path, std::stop_token stop = {});
    // Settles the chosen file (`content` is the edited text, sent only for `edited`); then
    // chooses the next open file, reads it and refreshes the platform model. Answers the
    // failure sentence; none also when nothing was sent because there was nothing to settle.
    [[nodiscard]] QCoro::Task<std::optional<QString>> resolve(
        PlatformResolution take, std::optional<QString> content = std::nullopt);

    // The page's start button keeps the platform model's answer here: a failed start shows
    // where a failed read would, and a start that worked clears it.
    void setFailure(std::optional<QString> value);

Q_SIGNALS:
    void mergeChanged();
    void selectedChanged();
    void sidesChanged();
    void failureChanged();
    void workingChanged();

private:
    PlatformMergeModel(QString agent, QString merge, PlatformModel &platform);

    // A client for one operation, or none: no platform model, nobody signed in, or no
    // platform configured.
    [[nodiscard]] std::optional<CloudHTTPClient> client() const;

    void setMerge(std::optional<PlatformMerge> value);
    void setSelected(std::optional<QString> value);
    void setSides(QMap<QString, PlatformConflictSides> value);
    void setWorking(bool value);

    const QString m_agentID;
    const QString m_mergeID;
    QPointer<PlatformModel> m_platform;
    std::optional<PlatformMerge> m_merge;
    std::optional<QString> m_selected;
    QMap<QString, PlatformConflictSides> m_sides;
    std::optional<QString> m_failure;
    bool m_working = false;
    bool m_seeded = false;
};

} // namespace quenby
