#pragma once

#include <QFuture>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

namespace quenby::HostLookUps {

using Resolver = std::function<QList<QHostAddress>(const QString &name)>;

// What `name` stands for, asked of `resolve` (empty: the system's resolver) on threads of their
// own: a name server that never answers holds one of them for the resolver's time-out, and
// the thread that asked never waits. Askers that a page can drive go through a LookUpBudget of
// their own, so that one asker's names never hold another's.
[[nodiscard]] QFuture<QList<QHostAddress>> lookUp(const QString &name, Resolver resolve = {});

} // namespace quenby::HostLookUps
