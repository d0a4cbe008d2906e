#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace quenby {

// The team starts under way in this process. A start sheet closed while its request runs and
// opened again must show that start, not offer a second one that would start every agent
// twice; so the flag lives here, outside the sheets, under a key for what is being started:
// members added to one run, or one saved team added to one board.
//
// Main thread only.
class TeamStarts final : public QObject
{
    Q_OBJECT

public:
    // The one store of the process, made empty on first use.
    [[nodiscard]] static TeamStarts &shared();
    // Forgets every start, so each test begins with none under way.
    static void resetForTests();

    // Adding members to the run with this id.
    [[nodiscard]] static QString runKey(const QString &run);
    // Adding the saved team with this id to the board with this id.
    [[nodiscard]] static QString teamKey(const QString &team, const QString &board);

    explicit TeamStarts(QObject *parent = nullptr);
    ~TeamStarts() override;

    [[nodiscard]] bool running(const QString &key) const { return m_running.contains(key); }
    // Marks the start under way; false, changing nothing, when it already is.
    [[nodiscard]] bool begin(const QString &key);
    // The start's request answered (or could not be sent).
    void end(const QString &key);

Q_SIGNALS:
    void changed(const QString &key);

private:
    QSet<QString> m_running;
};

} // namespace quenby
