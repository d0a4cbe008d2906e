#pragma once

#include "Dictation/Insertion/AccessibleElement.h"
#include "Dictation/Insertion/ClipboardBackup.h"
#include "Dictation/Insertion/FieldReading.h"
#include "Dictation/Insertion/InsertionOutcome.h"
#include "Support/ActionTimer.h"
#include "Support/Pause.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QClipboard;
class QWidget;

namespace quenby {

class Clock;
class InsertionDesktop;

// Puts a finished transcript into the field that had the focus when the dictation started,
// in any application, and answers the line that tells the user what happened. It goes
// through the clipboard: the transcript is copied, the paste key is sent (inside this
// application the focused widget pastes directly), the field's new value is read back to
// confirm, and the user's own clipboard is put back. Every step that could paste into the
// wrong place is guarded; whenever the paste is not confirmed the transcript stays on the
// clipboard, which is what the lines say.
class TextInsertion : public QObject
{
    Q_OBJECT

public:
    // Where a transcript goes: the application in front at capture and, for another
    // application, its focused field when one could be read.
    struct Target
    {
        qint64 pid = 0;
        std::optional<AccessibleElement> element;

        friend bool operator==(const Target &, const Target &) = default;
    };

    struct Services
    {
        QClipboard *pasteboard = nullptr;
        InsertionDesktop *desktop = nullptr;
        std::shared_ptr<Clock> clock;
        Sleep sleep;
        // Runs the delayed restore after a paste inside this application.
        std::unique_ptr<ActionTimer> restoreTimer;
        // Pastes into this application's focused widget; false when none takes it. Defaults to
        // the focus widget's own paste().
        std::function<bool()> pasteInApplication;
        // This process's identifier; defaults to the real one.
        qint64 ownPid = 0;
    };

    static constexpr std::chrono::milliseconds keyPoll { 20 };
    static constexpr int keyPolls = 75;
    static constexpr std::chrono::milliseconds confirmPoll { 80 };
    static constexpr int confirmPolls = 15;
    static constexpr std::chrono::milliseconds inApplicationRestoreDelay { 1000 };

    explicit TextInsertion(Services services, QObject *parent = nullptr);
    ~TextInsertion() override;

    // The target now. The frontmost application is read at once on the calling thread; the
    // focused field is read off it, and the task finishes once it is known.
    [[nodiscard]] QCoro::Task<std::optional<Target>> captureTargetInBackground();
    // The same, waiting on the calling thread (each accessibility call is bounded).
    [[nodiscard]] std::optional<Target> captureTarget();

    // Delivers `text` into `target`. `isCurrent` answers whether this dictation is still the
    // owner's current one (none: always); stopping `stop` cancels. Never fails: the answer is
    // the line to show.
    [[nodiscard]] QCoro::Task<QString> deliver(QString text, std::optional<Target> target, bool autoPaste,
        bool restoreClipboard, std::function<bool()> isCurrent = {}, std::stop_token stop = {});

    [[nodiscard]] ClipboardBackup snapshot() const;

    // The widget this application edits in: the focus widget, or, when that is a view of a
    // scene, the focused widget inside the scene's focused proxy.
    [[nodiscard]] static QWidget *editingWidget();
    // The in-application paste: the editing widget's own paste(); false when it has none.
    static bool pasteIntoFocusWidget();

    // `value` with `range` (UTF-16 units) replaced by `text`; none when there is no value,
    // the range lies outside it, or nothing would change.
    [[nodiscard]] static std::optional<QString> replacingSelection(
        const std::optional<QString> &value, SelectedRange range, const QString &text);

    // How often the clipboard or the primary selection has changed since this was made.
    [[nodiscard]] quint64 changeCount() const { return m_changeCount; }

private:
    [[nodiscard]] QCoro::Task<InsertionOutcome> run(QString text, std::optional<Target> target, bool autoPaste,
        bool restoreClipboard, std::function<bool()> isCurrent, std::stop_token stop);
    [[nodiscard]] InsertionOutcome pasteInside(const ClipboardBackup &backup, bool restoreClipboard, quint64 ownChange,
        const std::function<bool()> &isCurrent);
    [[nodiscard]] bool writeTranscript(const QString &text);
    [[nodiscard]] QCoro::Task<void> nap(std::chrono::milliseconds duration, std::stop_token stop);

    Services m_services;
    quint64 m_changeCount = 0;
};

} // namespace quenby
