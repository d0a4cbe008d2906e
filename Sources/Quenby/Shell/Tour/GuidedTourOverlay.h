#pragma once

#include "Feedback/FeedbackKind.h"
#include "Onboarding/GuidedTour.h"
#include "Shell/Tour/TourTarget.h"
#include "Support/Pause.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QShortcut;
class QVariantAnimation;

namespace quenby {

class AppShell;
class AppState;
class DefaultsStore;
class ShellAccount;
class ShortcutRecorder;
class TourFrames;

// The guided tour: the top layer of the signed-in window. While no tour runs (and while a
// runtime's connect sheet is open) it is hidden and the window below answers as usual. While
// one runs it dims the window: the four card steps (welcome, look, dictation, runtimes) show a
// centred card; the lit steps cut a hole for each group of their targets, ringed in the accent
// colour, with a callout beside the first. Clicks on the dimmed part and beside the card are
// taken and do nothing; clicks in a hole reach the control lit there. It holds the keyboard:
// Return is the primary button, Escape skips and Ctrl+[ goes back.
//
// It opens by itself once per account (and again while the first-run answer is pending) as
// soon as someone is signed in, the platform's support is known and the first-run sheet is
// not showing; and on every request to replay it (AppNotifications::replayTour) unless the
// first-run sheet shows or a tour already runs. Closing a first-time tour records it as seen
// for the account and, when it asked for consent, applies the dictation answer once.
class GuidedTourOverlay final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal calloutWidth = 320;
    static constexpr qreal cardWidth = 480;
    // Before a measurement, the heights the placement counts with.
    static constexpr qreal calloutStartHeight = 220;
    static constexpr qreal cardStartHeight = 360;
    // How long a lit step waits for its targets before it is dropped.
    static constexpr std::chrono::milliseconds missingWait { 1000 };
    static constexpr int easeMs = 220;

    // Makes the connect sheet of a runtime over `parent`; `close` is called once it goes.
    using ConnectSheet
        = std::function<QWidget *(ConnectRuntime runtime, std::function<void()> close, QWidget *parent)>;

    struct Services
    {
        // The window's navigation model, with its platform, This Computer and workspace models.
        AppShell *shell = nullptr;
        // The dictation state owner and its preferences.
        AppState *dictation = nullptr;
        // Who is signed in; none keeps the tour from opening by itself.
        ShellAccount *account = nullptr;
        // The one store of the seen records and the first-run record; none keeps both in memory.
        std::shared_ptr<DefaultsStore> defaults;
        // The wait before missing targets drop their step; empty is the real pause.
        Sleep sleep;
        // Opens the Send Feedback window; empty is the application's window.
        std::function<void(FeedbackKind)> feedback;
        // The runtimes' connect sheet; empty leaves the runtime buttons without effect.
        ConnectSheet connectSheet;
        // Starts setting This Computer up; empty asks the shell's This Computer model.
        std::function<void()> setUpThisMac;
        // Asks for the microphone after an accepted consent; empty asks the dictation owner.
        std::function<void()> askMicrophone;
        // Whether the desktop gives the globe key an action of its own; Linux has no such
        // key setting, so empty answers no (renders force it).
        std::function<bool()> globeKeyHasOwnAction;
    };

    // A prepared tour every new layer starts with, shown at once (design renders). None in the
    // running application.
    [[nodiscard]] static std::optional<GuidedTour> &rendering();

    explicit GuidedTourOverlay(Services services, QWidget *parent = nullptr);
    ~GuidedTourOverlay() override;

    // Follows the targets marked inside `root` (the layer's parent, whose coordinates the
    // layer shares) and looks whether to open.
    void attach(QWidget &root);
    [[nodiscard]] TourFrames *targetFrames() const { return m_tracker; }
    // The frames the layer draws with; renders and tests may set them directly.
    [[nodiscard]] const TourTargets::Frames &frames() const { return m_frames; }
    void setFrames(TourTargets::Frames frames);

    [[nodiscard]] const std::optional<GuidedTour> &tour() const { return m_tour; }
    [[nodiscard]] bool running() const { return m_tour.has_value(); }
    [[nodiscard]] bool wantsDictation() const { return m_wantsDictation; }
    [[nodiscard]] std::optional<ConnectRuntime> connecting() const { return m_connecting; }
    [[nodiscard]] QWidget *connectSheet() const { return m_sheet; }
    // The holes of the step shown, where they are drawn now; empty on card steps and while the
    // lit targets are missing.
    [[nodiscard]] QList<QRectF> holes() const { return m_shownHoles; }
    // The callout or the card on show (identifier "guided-tour"); null on a bare scrim.
    [[nodiscard]] QWidget *panel() const { return m_panel; }
    // The panel's visible body in the layer's coordinates (without its shadow band).
    [[nodiscard]] QRectF panelBody() const { return m_panelBody; }
    [[nodiscard]] qreal calloutHeight() const { return m_calloutHeight; }
    [[nodiscard]] qreal cardHeight() const { return m_cardHeight; }

    // The opening of a first-time tour, when its conditions hold.
    void considerOpening();
    // A replay from the start, unless the first-run sheet shows or a tour runs.
    void replay();
    // The primary button: stops a key recording, then advances, or closes on the last step.
    void next();
    void back();
    // "Set up now" on the Devices step: starts the set-up and advances.
    void setUpNow();
    void close(GuidedTour::Exit exit);
    // A runtime's connect button.
    void connectRuntime(ConnectRuntime runtime);
    // The dictation switch: the answer while consent is asked, else dictation itself.
    [[nodiscard]] bool dictationSwitch() const;
    void setDictationSwitch(bool on);
    // The shortcut button: starts a key recording, or cancels the one under way.
    void toggleRecording();
    // The recorder while the dictation step shows its shortcut button during a recording;
    // null otherwise.
    [[nodiscard]] ShortcutRecorder *recorder() const;

Q_SIGNALS:
    // A tour started or ended.
    void runningChanged(bool running);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void open(GuidedTour::Mode mode, std::optional<QString> account);
    // Puts `tour` in place; a new step (or none) runs the arrival.
    void setTour(std::optional<GuidedTour> tour);
    void arrive();
    QCoro::Task<void> checkMissing(GuidedTourStep step);
    void stopRecording();
    // Puts the recorder in place or removes it, as the step, the switch and the recording say.
    void followRecording();
    void applyConsent(OnboardingOutcome outcome);
    [[nodiscard]] QSet<ConnectRuntime> connectedNow() const;
    [[nodiscard]] bool firstRunShowing() const;
    [[nodiscard]] std::optional<OnboardingOutcome> firstRunRecord() const;
    [[nodiscard]] DefaultsStore &store() const;
    [[nodiscard]] bool keyOurs(const QKeyEvent &key) const;
    bool pressKey(const QKeyEvent &key);

    // The panel anew for the tour as it stands.
    void rebuild();
    // The panel's place, the holes and the mask; `animate` eases from where they are.
    void place(bool animate);
    void applyPlace(qreal progress);
    void updateMask();
    void showLayer();

    Services m_services;
    std::shared_ptr<DefaultsStore> m_memory;
    QPointer<QWidget> m_root;
    TourFrames *m_tracker = nullptr;
    TourTargets::Frames m_frames;

    std::optional<GuidedTour> m_tour;
    bool m_wantsDictation = false;
    std::optional<ConnectRuntime> m_connecting;
    bool m_consentApplied = false;
    qreal m_calloutHeight = calloutStartHeight;
    qreal m_cardHeight = cardStartHeight;

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_cardContent;
    QPointer<QWidget> m_sheet;
    // Where the holes and the panel are drawn now, and where an ease goes from and to.
    QList<QRectF> m_shownHoles;
    QRectF m_panelBody;
    QList<QRectF> m_fromHoles;
    QList<QRectF> m_toHoles;
    QRectF m_fromBody;
    QRectF m_toBody;
    QPointer<QVariantAnimation> m_ease;
    std::optional<qsizetype> m_placedIndex;

    QList<QShortcut *> m_keys;
    // Kept by the layer, not the card: the card is made anew on every change, and a modifier
    // half pressed must outlive that.
    QPointer<ShortcutRecorder> m_recorder;
    std::stop_source m_stop;
};

} // namespace quenby
