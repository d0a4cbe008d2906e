#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace quenby {

class ChatLevel;

// What a reply box needs of the application's dictation owner: whether dictation may start,
// the box the running dictation writes into, what it has heard, why it failed and its level,
// and starting, stopping and cancelling a dictation aimed at a box. When a dictation into a
// box ends (finished, failed or cancelled), `liveText` and `boxFailure` hold their final
// values before `box` changes away from that box; the box relies on this order. Signals fire
// only on real changes, on the main thread.
class ChatDictation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ChatDictation() override;

    // Dictation is switched on in Settings.
    [[nodiscard]] virtual bool dictationEnabled() const = 0;
    // A dictation is under way anywhere, or an application update is being installed.
    [[nodiscard]] virtual bool busy() const = 0;
    // The reply box the running dictation writes into; none when no dictation is aimed at one.
    [[nodiscard]] virtual std::optional<QUuid> box() const = 0;
    // What the current dictation has heard so far (its whole text once finished).
    [[nodiscard]] virtual QString liveText() const = 0;
    // The failure sentence of the last dictation into a box; cleared by start.
    [[nodiscard]] virtual std::optional<QString> boxFailure() const = 0;
    // The smoothed level while dictating into a box.
    [[nodiscard]] virtual ChatLevel &boxLevel() = 0;

    // When dictation is on and nothing is busy, starts a dictation into `box`: `boxFailure`
    // none, `liveText` empty, the level 0, then `box` the given one. Otherwise nothing.
    virtual void start(QUuid box) = 0;
    // While recording, asks the dictation to finish; the final text arrives in `liveText`,
    // then `box` returns to none. Otherwise nothing.
    virtual void stop() = 0;
    // While a dictation runs, ends it at once: `box` none and the level 0; `liveText` keeps
    // what was heard so far. Otherwise nothing.
    virtual void cancel() = 0;

Q_SIGNALS:
    // `dictationEnabled` or `busy` changed.
    void availabilityChanged();
    void boxChanged();
    void liveTextChanged();
    void boxFailureChanged();
};

} // namespace quenby
