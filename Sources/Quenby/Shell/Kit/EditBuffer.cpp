/*
 * Keeps pending commits by id in a hash, and hands the buffer down a widget tree through
 * KitEnvironment, under one key shared by provide() and in().
 */
#include "Shell/Kit/EditBuffer.h"

#include "Shell/Kit/KitEnvironment.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace quenby {
namespace {

constexpr char editBufferKey[] = "editBuffer";

} // namespace

EditBuffer::EditBuffer(QObject *parent)
    : QObject(parent)
{ }

void EditBuffer::flush()
{
    // Swapping the hash out lets a commit call hold() or release() without changing the container
    // being walked; a release() made meanwhile does not stop a commit already taken.
    const QHash<QString, std::function<void()>> taken = std::exchange(m_held, {});
    for (const std::function<void()> &commit : taken)
        commit();
}

void EditBuffer::hold(const QString &id, std::function<void()> commit)
{
    m_held.insert(id, std::move(commit));
}

void EditBuffer::release(const QString &id)
{
    m_held.remove(id);
}

void EditBuffer::discard()
{
    m_held.clear();
}

void EditBuffer::provide(QWidget &subtree, EditBuffer *buffer)
{
    // A guarded pointer: a buffer that goes before the views it was handed to reads as none.
    KitEnvironment::set(subtree, editBufferKey, QVariant::fromValue(QPointer<EditBuffer>(buffer)));
}

EditBuffer *EditBuffer::in(const QWidget &widget)
{
    return KitEnvironment::nearest<QPointer<EditBuffer>>(widget, editBufferKey).value_or(nullptr).data();
}

} // namespace quenby
