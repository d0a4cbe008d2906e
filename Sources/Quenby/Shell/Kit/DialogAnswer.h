#pragma once

#include <QDialog>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <QCoroFuture>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quenby {

// Opens `dialog` (window-modal or not, as it is set) and gives what `accepted` reads from it
// once the person accepts; none when they cancel. Awaited on the dialog's finished signal, so
// the event loop keeps running and nothing nests. Resolved once, by the answer or by the
// dialog going with its window: a dialog destroyed unanswered counts as cancelled, so the
// waiting task never hangs. The dialog is let go of afterwards.
template<typename T>
QCoro::Task<std::optional<T>> dialogAnswer(QPointer<QDialog> dialog, std::function<std::optional<T>(QDialog &)> accepted)
{
    auto answer = std::make_shared<QPromise<std::optional<T>>>();
    answer->start();
    QFuture<std::optional<T>> answered = answer->future();
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, dialog, accepted](int result) {
        if (answer->future().isFinished())
            return;
        answer->addResult(result == QDialog::Accepted && dialog ? accepted(*dialog) : std::nullopt);
        answer->finish();
    });
    QObject::connect(dialog, &QObject::destroyed, dialog, [answer] {
        if (answer->future().isFinished())
            return;
        answer->addResult(std::nullopt);
        answer->finish();
    });
    dialog->open();

    const std::optional<T> chosen = co_await answered;
    if (dialog)
        dialog->deleteLater();
    co_return chosen;
}

} // namespace quenby
