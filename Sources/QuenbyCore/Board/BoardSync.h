#pragma once

#include "Board/BoardLayout.h"
#include "Board/BoardSyncUnsaved.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace quenby {

struct PlatformBoard;

// The save state of one board's card layout: the layout shown, the version the next save
// carries, and which cards were touched since the platform last confirmed a save. It decides
// when the next save may go and merges local edits over the platform's layout when both sides
// changed. It does no input, output or timing itself; its owner runs the waits and the saves.
class BoardSync
{
public:
    using Unsaved = BoardSyncUnsaved;
    using Reconcile = std::function<BoardLayout(BoardLayout)>;

    // The wait factor with no failures, and the largest wait factor.
    static constexpr double debounce = 1.0;
    static constexpr double retryCeiling = 60.0;
    // Failures in a row beyond this no longer double the wait before the ceiling applies.
    static constexpr int backoffExponentCap = 16;

    struct Push
    {
        BoardLayout layout;
        qint64 version = 0;

        friend bool operator==(const Push &, const Push &) = default;
    };

    explicit BoardSync(const PlatformBoard &board);
    // Stored edits win over the board, the version included, even a smaller one: they were
    // based on that version and a save must say so.
    BoardSync(const PlatformBoard &board, const std::optional<Unsaved> &unsaved);

    [[nodiscard]] const BoardLayout &layout() const { return m_layout; }
    [[nodiscard]] qint64 version() const { return m_version; }
    [[nodiscard]] bool pending() const { return m_pending; }
    [[nodiscard]] bool inFlight() const { return m_inFlight; }

    // Nothing when there is nothing to save; the ids of a push still out are kept too, so a
    // relaunch during a save loses nothing.
    [[nodiscard]] std::optional<Unsaved> unsaved() const;
    // The factor of the owner's base delay to wait before the next push; nothing when none is due.
    [[nodiscard]] std::optional<double> nextPush() const;

    void edit(const BoardLayout &next);
    // The layout and version to send, or nothing unless edits wait and no push is out.
    [[nodiscard]] std::optional<Push> push(const QDateTime &at);
    void saved(const PlatformBoard &board);
    void failed();
    // True when the shown layout changed. Stale reads and reads during a push are dropped.
    bool received(const PlatformBoard &board, const QDateTime &readAt);
    // True when the owner should push again at once (the first conflict since the last edit).
    bool conflict(const PlatformBoard &board, const Reconcile &reconcile);

    friend bool operator==(const BoardSync &, const BoardSync &) = default;

private:
    // Local edits over the platform's layout: the local card wins for every id touched here
    // (with the platform card's own keys it lacks), everything else and the order come from
    // the platform.
    [[nodiscard]] BoardLayout merged(const BoardLayout &platform) const;
    void returnSentIds();

    BoardLayout m_layout;
    qint64 m_version = 0;
    bool m_pending = false;
    bool m_inFlight = false;
    QSet<QUuid> m_changed;
    QSet<QUuid> m_removed;
    QSet<QUuid> m_sentChanged;
    QSet<QUuid> m_sentRemoved;
    std::optional<QDateTime> m_pushedAt;
    bool m_retried = false;
    int m_failures = 0;
};

} // namespace quenby
