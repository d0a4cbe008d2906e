/*
 * Answers the browser's questions about paths and names by comparing text alone, without asking
 * the pod. Tests for lying inside a folder compare against that folder plus a slash, so a sibling
 * whose name merely starts the same is not taken for a child.
 */
#include "CloudFilesBrowse.h"

#include "Support/TextRules.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudFiles {

Route route(const CloudFileLocation &from, const CloudFileLocation &to, const std::optional<QUuid> &sourceMachine,
    const std::optional<QUuid> &targetMachine, bool serverCopies)
{
    // Comes before the look at the machines, so a move within one location is chosen even when its
    // pod has no machine id.
    if (from == to)
        return Route::move;
    if (!sourceMachine || !targetMachine || *targetMachine != *sourceMachine)
        return Route::throughMac;
    return serverCopies ? Route::serverCopy : Route::throughMac;
}

QList<Crumb> breadcrumb(const QString &directory, const CloudFileLocation &)
{
    QList<Crumb> crumbs { Crumb { u"~"_s, home(), Crumb::Part::home } };
    if (directory != home() && !directory.startsWith(home() + u'/'))
        return crumbs;
    QString path = home();
    // The check above guarantees the home prefix, so the slice stays in range.
    // "/home/larkwell/Projects//app/" gives ~, Projects and app, the last leading to
    // "/home/larkwell/Projects/app".
    for (const QString &piece : directory.sliced(home().size()).split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + piece;
        crumbs.append(Crumb { piece, path, Crumb::Part::folder });
    }
    return crumbs;
}

QString displayPath(const QString &path)
{
    if (path == home())
        return u"~"_s;
    if (path.startsWith(home() + u'/'))
        return u'~' + path.sliced(home().size());
    return path;
}

bool listed(const QString &name, const CloudFileLocation &location, const QString &directory, bool showHidden)
{
    // Tested before showHidden, so that setting cannot reveal these names.
    if (hidden(location, directory).contains(name))
        return false;
    return showHidden || !name.startsWith(u'.');
}

bool canPlace(const QString &path, const QString &folder)
{
    return folder != path && !folder.startsWith(path + u'/');
}

bool inTrash(const QString &path, const CloudFileLocation &location)
{
    const QString trash = trashRoot(location);
    return path == trash || path.startsWith(trash + u'/');
}

std::optional<QString> validName(const QString &name)
{
    // Category Z (spaces, line and paragraph separators), tab to CR and NEL: the white space
    // and line breaks of TextRules exactly.
    const QString trimmed = TextRules::trimmedWhiteSpace(name).toString();
    // Checked after trimming, so " .. " is refused as well.
    if (trimmed.isEmpty() || trimmed == u"."_s || trimmed == u".."_s || trimmed.contains(u'/')
        || trimmed.contains(QChar(u'\0')))
        return std::nullopt;
    return trimmed;
}

} // namespace quenby::CloudFiles
