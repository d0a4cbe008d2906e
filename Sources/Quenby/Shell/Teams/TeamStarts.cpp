/*
 * Keeps one process-wide set of string keys: begin() adds a key and refuses one already held,
 * end() takes it out, and both emit changed() only when the set really changed.
 */
#include "TeamStarts.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quenby {

namespace {

std::unique_ptr<TeamStarts> &sharedStarts()
{
    static std::unique_ptr<TeamStarts> starts;
    return starts;
}

} // namespace

TeamStarts &TeamStarts::shared()
{
    std::unique_ptr<TeamStarts> &starts = sharedStarts();
    if (!starts)
        starts = std::make_unique<TeamStarts>();
    return *starts;
}

void TeamStarts::resetForTests()
{
    // Looks at the holder itself, as shared() would make a store just to empty it; clearing emits
    // no changed().
    if (TeamStarts *starts = sharedStarts().get())
        starts->m_running.clear();
}

QString TeamStarts::runKey(const QString &run)
{
    return u"run:"_s + run;
}

QString TeamStarts::teamKey(const QString &team, const QString &board)
{
    // Ids never hold a line break, so the pair cannot be mistaken for another.
    return u"team:"_s + team + u'\n' + board;
}

TeamStarts::TeamStarts(QObject *parent)
    : QObject(parent)
{ }

TeamStarts::~TeamStarts() = default;

bool TeamStarts::begin(const QString &key)
{
    if (m_running.contains(key))
        return false;
    // Inserted before the signal, so a directly connected slot asking running() already gets true.
    m_running.insert(key);
    Q_EMIT changed(key);
    return true;
}

void TeamStarts::end(const QString &key)
{
    // A key not held, as on a second end(), emits nothing.
    if (m_running.remove(key))
        Q_EMIT changed(key);
}

} // namespace quenby
