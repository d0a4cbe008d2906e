#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quenby {

class DefaultsStore;

// The colours of the team runs on boards: the one store of the process, which hands a run the
// colour least used on its board the first time the run is drawn, keeps the person's own
// choice (another colour, or none) and, once bound to the defaults, remembers every choice
// under "teamAuraColors" (run id to index; -1 is no colour). Pills, outlines and lead tabs
// observe it and redraw on `changed`. An index names a colour of WorkspaceTheme::teamAuras().
//
// Main thread only.
class TeamAuras final : public QObject
{
    Q_OBJECT

public:
    static constexpr int colourCount = 5;
    static constexpr int noColour = -1;
    static constexpr QStringView defaultsKey = u"teamAuraColors";

    // The one store of the process, made empty and unbound on first use.
    [[nodiscard]] static TeamAuras &shared();
    // Empties the shared store and unbinds it, so each test starts from none.
    static void resetForTests();

    explicit TeamAuras(QObject *parent = nullptr);
    ~TeamAuras() override;

    // Binds the store to the defaults and loads the choices kept there: a map from text to
    // whole numbers, else none at all.
    void remember(std::shared_ptr<DefaultsStore> defaults);
    // The colour index of the run, given the ids of every run on its board (which may hold
    // `id`); none when the run has no colour. A run without a stored choice gets the colour
    // least used by the stored choices of the others (the lowest index among equals), which is
    // stored on a later turn of the event loop, never while a view draws.
    [[nodiscard]] std::optional<int> index(const QString &id, const QStringList &among);
    // Stores a choice for the run: 0 to 4, or -1 for no colour.
    void set(const QString &id, int index);

    [[nodiscard]] const QMap<QString, int> &chosen() const { return m_chosen; }
    [[nodiscard]] bool remembers() const { return m_defaults != nullptr; }

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] static std::optional<int> colourOf(int stored);

    QMap<QString, int> m_chosen;
    std::shared_ptr<DefaultsStore> m_defaults;
};

} // namespace quenby
