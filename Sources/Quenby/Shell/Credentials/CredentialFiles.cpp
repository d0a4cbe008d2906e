/*
 * Asks for a sign-in file through a FilePicker, reads it within the size limit and hands the bytes
 * to a form that may have gone in the meantime, and lays out the form's file field with its
 * failure line.
 */
#include "Shell/Credentials/CredentialFiles.h"

#include "Shell/Kit/FilePicker.h"
#include "Shell/Kit/KitOutsetItem.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CredentialFiles {

QString title()
{
    return u"Choose the sign-in file"_s;
}

QCoro::Task<std::optional<QByteArray>> choose(std::shared_ptr<FilePicker> picker)
{
    if (!picker)
        co_return std::nullopt;
    const std::optional<QString> path = co_await picker->choose(title());
    if (!path)
        co_return std::nullopt;
    co_return co_await FilePicker::read(*path, limit);
}

void chooseFor(QObject *owner, std::shared_ptr<FilePicker> picker, std::function<void(std::optional<QByteArray>)> take)
{
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the lambda at the end of this statement.
    auto asked = [](QPointer<QObject> form, std::shared_ptr<FilePicker> files,
                     std::function<void(std::optional<QByteArray>)> done) -> QCoro::Task<void> {
        std::optional<QByteArray> chosen = co_await choose(std::move(files));
        // The form may have been deleted while the picker was open, so this is tested only after
        // the wait.
        if (form)
            done(std::move(chosen));
    }(QPointer<QObject>(owner), std::move(picker), std::move(take));
    // Dropping a QCoro task does not cancel it; the coroutine runs on detached.
    Q_UNUSED(asked);
}

QWidget *field(QWidget *group, QLabel *failure)
{
    auto *holder = new QWidget();
    const int band = KitOutsetItem::band(*group);
    KitOutsetItem::reserve(*holder, band);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(band, band, band, band);
    column->setSpacing(6);
    KitOutsetItem::add(*column, group);
    column->addWidget(failure);
    return holder;
}

} // namespace quenby::CredentialFiles
