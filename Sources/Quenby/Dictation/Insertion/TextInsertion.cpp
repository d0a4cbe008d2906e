#include "Dictation/Insertion/TextInsertion.h"

#include "Dictation/Insertion/InsertionDesktop.h"
#include "Support/ActionTimer.h"
#include "Support/Clock.h"
#include "Support/Failure.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

#include <QCoroFuture>

#include <algorithm>
#include <utility>

namespace quenby {

namespace {

// Two texts are the same field value when they are canonically equivalent: a field may
// store what it was given in another normal form.
bool sameText(const QString &a, const QString &b)
{
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

const QList<QClipboard::Mode> &transcriptModes()
{
    // Programs disagree about which selection Shift+Insert pastes (toolkits the clipboard,
    // terminals the primary selection), so the transcript goes to both.
    static const QList<QClipboard::Mode> modes { QClipboard::Clipboard, QClipboard::Selection };
    return modes;
}

} // namespace

TextInsertion::TextInsertion(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.pasteInApplication)
        m_services.pasteInApplication = [] { return pasteIntoFocusWidget(); };
    if (m_services.ownPid == 0)
        m_services.ownPid = QCoreApplication::applicationPid();
    if (!m_services.restoreTimer)
        m_services.restoreTimer = ActionTimer::eventLoop();
    if (!m_services.sleep)
        m_services.sleep = pauseFor;
    if (!m_services.clock)
        m_services.clock = Clock::system();
    connect(m_services.pasteboard, &QClipboard::changed, this, [this] { ++m_changeCount; });
}

QWidget *TextInsertion::editingWidget()
{
    QWidget *focus = QApplication::focusWidget();
    // A board card's field lives in a scene: the window's focus is then the view (or its
    // viewport), and the field is the focused widget of the proxy that has the scene's focus.
    for (int depth = 0; focus != nullptr && depth < 8; ++depth) {
        auto *view = qobject_cast<QGraphicsView *>(focus);
        if (auto *outer = qobject_cast<QGraphicsView *>(focus->parentWidget()); view == nullptr && outer != nullptr
            && outer->viewport() == focus)
            view = outer;
        if (view == nullptr || view->scene() == nullptr)
            break;
        auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(view->scene()->focusItem());
        if (proxy == nullptr || proxy->widget() == nullptr)
            break;
        QWidget *inner = proxy->widget()->focusWidget();
        focus = inner != nullptr ? inner : proxy->widget();
    }
    return focus;
}

bool TextInsertion::pasteIntoFocusWidget()
{
    // Line edits and text editors of every kind offer paste() as a slot; a widget without one
    // is not a place to paste into.
    QWidget *focus = editingWidget();
    if (!focus)
        return false;
    return QMetaObject::invokeMethod(focus, "paste", Qt::DirectConnection);
}

TextInsertion::~TextInsertion() = default;

QCoro::Task<std::optional<TextInsertion::Target>> TextInsertion::captureTargetInBackground()
{
    const std::optional<qint64> pid = m_services.desktop->frontmostPid();
    if (!pid)
        co_return std::nullopt;
    if (*pid == m_services.ownPid)
        co_return Target { *pid, std::nullopt };
    // The reading finishes on the accessibility worker; nothing of this object is touched
    // after it, so a delivery owner that went away meanwhile harms nothing.
    QFuture<std::optional<AccessibleElement>> reading = m_services.desktop->focusedElement(*pid);
    const std::optional<AccessibleElement> element = co_await reading;
    co_return Target { *pid, element };
}

std::optional<TextInsertion::Target> TextInsertion::captureTarget()
{
    const std::optional<qint64> pid = m_services.desktop->frontmostPid();
    if (!pid)
        return std::nullopt;
    if (*pid == m_services.ownPid)
        return Target { *pid, std::nullopt };
    return Target { *pid, m_services.desktop->focusedElement(*pid).result() };
}

ClipboardBackup TextInsertion::snapshot() const
{
    return ClipboardBackup::snapshot(*m_services.pasteboard, *m_services.clock);
}

std::optional<QString> TextInsertion::replacingSelection(
    const std::optional<QString> &value, SelectedRange range, const QString &text)
{
    if (!value)
        return std::nullopt;
    const qsizetype size = value->size();
    if (range.location < 0 || range.length < 0 || range.location > size || range.length > size - range.location)
        return std::nullopt;
    QString result = *value;
    result.replace(range.location, range.length, text);
    if (result == *value)
        return std::nullopt;
    return result;
}

QCoro::Task<QString> TextInsertion::deliver(QString text, std::optional<Target> target, bool autoPaste,
    bool restoreClipboard, std::function<bool()> isCurrent, std::stop_token stop)
{
    if (!isCurrent)
        isCurrent = [] { return true; };
    const InsertionOutcome outcome = co_await run(
        std::move(text), std::move(target), autoPaste, restoreClipboard, std::move(isCurrent), std::move(stop));
    co_return InsertionOutcomeWords::sentence(outcome);
}

bool TextInsertion::writeTranscript(const QString &text)
{
    QClipboard &clipboard = *m_services.pasteboard;
    for (QClipboard::Mode mode : transcriptModes()) {
        if (mode == QClipboard::Selection && !clipboard.supportsSelection())
            continue;
        clipboard.clear(mode);
        clipboard.setText(text, mode);
    }
    // A desktop that refused the selection leaves another owner's data (or none) in place.
    const QMimeData *written = clipboard.mimeData(QClipboard::Clipboard);
    return written && written->hasText() && written->text() == text;
}

QCoro::Task<void> TextInsertion::nap(std::chrono::milliseconds duration, std::stop_token stop)
{
    // A sleep cut short by cancelling counts as a finished one: the check after it sees the
    // cancel and answers for it.
    try {
        co_await m_services.sleep(duration, std::move(stop));
    } catch (const CancelledError &) { }
}

InsertionOutcome TextInsertion::pasteInside(
    const ClipboardBackup &backup, bool restoreClipboard, quint64 ownChange, const std::function<bool()> &isCurrent)
{
    if (!isCurrent() || m_changeCount != ownChange)
        return InsertionOutcome::cancelledClipboardChanged;
    const std::optional<qint64> front = m_services.desktop->frontmostPid();
    if (!front || *front != m_services.ownPid)
        return InsertionOutcome::activeAppChanged;
    if (!m_services.pasteInApplication())
        return InsertionOutcome::copiedPressPaste;
    if (restoreClipboard) {
        QPointer<TextInsertion> self(this);
        m_services.restoreTimer->start(inApplicationRestoreDelay, [self, backup, ownChange] {
            if (self && self->m_changeCount == ownChange)
                backup.restore(*self->m_services.pasteboard);
        });
    }
    return InsertionOutcome::pastedIntoLarkwell;
}

QCoro::Task<InsertionOutcome> TextInsertion::run(QString text, std::optional<Target> target, bool autoPaste,
    bool restoreClipboard, std::function<bool()> isCurrent, std::stop_token stop)
{
    if (text.isEmpty() || !isCurrent())
        co_return InsertionOutcome::nothingToPaste;
    const ClipboardBackup backup = restoreClipboard ? snapshot() : ClipboardBackup {};
    if (!writeTranscript(text))
        co_return InsertionOutcome::copyFailed;
    const quint64 ownChange = m_changeCount;
    if (!autoPaste)
        co_return InsertionOutcome::copiedPressPaste;
    if (target && target->pid == m_services.ownPid)
        co_return pasteInside(backup, restoreClipboard, ownChange, isCurrent);

    InsertionDesktop *desktop = m_services.desktop;
    if (!desktop->mayPostKeys())
        co_return InsertionOutcome::enableAccessibility;

    QPointer<TextInsertion> self(this);
    // The keys of the shortcut must be up, or the paste key would arrive with them.
    if (desktop->modifiersDown()) {
        for (int polls = 1;; ++polls) {
            co_await nap(keyPoll, stop);
            if (!self || !isCurrent() || stop.stop_requested())
                co_return InsertionOutcome::copiedPasteCancelled;
            if (!desktop->modifiersDown())
                break;
            if (polls >= keyPolls)
                co_return InsertionOutcome::releaseShortcutKeys;
        }
    }
    // A key pressed again right after it was seen up is still part of the shortcut.
    if (desktop->modifiersDown())
        co_return InsertionOutcome::releaseShortcutKeys;

    if (!isCurrent() || stop.stop_requested() || m_changeCount != ownChange)
        co_return InsertionOutcome::cancelledClipboardChanged;
    const std::optional<qint64> front = desktop->frontmostPid();
    if (!target || !front || *front != target->pid)
        co_return InsertionOutcome::activeAppChanged;

    QFuture<std::optional<AccessibleElement>> focusReading = desktop->focusedElement(target->pid);
    const std::optional<AccessibleElement> current = co_await focusReading;
    if (!self)
        co_return InsertionOutcome::cancelledClipboardChanged;
    if (target->element && (!current || *current != *target->element))
        co_return InsertionOutcome::textFieldChanged;
    QList<QString> expected;
    if (current) {
        QFuture<FieldReading> fieldReading = desktop->readField(*current);
        const FieldReading field = co_await fieldReading;
        if (!self)
            co_return InsertionOutcome::cancelledClipboardChanged;
        if (field.secure)
            co_return InsertionOutcome::secureField;
        for (const std::optional<SelectedRange> &range : { field.selection, field.selectionAsUnits })
            if (range)
                if (const std::optional<QString> value = replacingSelection(field.value, *range, text))
                    expected.append(*value);
    }
    // The readings above wait on another application; whatever moved meanwhile is seen
    // before anything is sent.
    if (!isCurrent() || stop.stop_requested() || m_changeCount != ownChange)
        co_return InsertionOutcome::cancelledClipboardChanged;
    const std::optional<qint64> stillFront = desktop->frontmostPid();
    if (!stillFront || *stillFront != target->pid)
        co_return InsertionOutcome::activeAppChanged;

    if (!desktop->sendPaste())
        co_return InsertionOutcome::copiedPressPaste;
    if (!current || expected.isEmpty())
        co_return InsertionOutcome::pasteSentUnconfirmed;

    for (int check = 0; check < confirmPolls; ++check) {
        co_await nap(confirmPoll, stop);
        if (!self || !isCurrent() || stop.stop_requested())
            co_return InsertionOutcome::pasteSentCancelled;
        QFuture<std::optional<QString>> valueReading = desktop->readValue(*current);
        const std::optional<QString> value = co_await valueReading;
        if (!self)
            co_return InsertionOutcome::pasteSentCancelled;
        const bool confirmed = value && std::any_of(expected.cbegin(), expected.cend(), [&value](const QString &one) {
            return sameText(*value, one);
        });
        if (confirmed) {
            if (restoreClipboard && m_changeCount == ownChange)
                backup.restore(*m_services.pasteboard);
            co_return InsertionOutcome::pastedIntoApp;
        }
    }
    co_return InsertionOutcome::pasteSentUnconfirmed;
}

} // namespace quenby
