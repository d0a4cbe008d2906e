#include "Conversation/CardActivityWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::CardActivityWords {

const QString &thinking()
{
    static const QString text = u"Thinking…"_s;
    return text;
}

const QString &writing()
{
    static const QString text = u"Writing a reply…"_s;
    return text;
}

const QString &running()
{
    static const QString text = u"Running"_s;
    return text;
}

const QString &runningCommand()
{
    static const QString text = u"Running a command"_s;
    return text;
}

const QString &editing()
{
    static const QString text = u"Editing"_s;
    return text;
}

const QString &reading()
{
    static const QString text = u"Reading"_s;
    return text;
}

const QString &deleting()
{
    static const QString text = u"Deleting"_s;
    return text;
}

const QString &moving()
{
    static const QString text = u"Moving"_s;
    return text;
}

const QString &searching()
{
    static const QString text = u"Searching"_s;
    return text;
}

const QString &searchingFor()
{
    static const QString text = u"Searching for"_s;
    return text;
}

const QString &searchingWeb()
{
    static const QString text = u"Searching the web for"_s;
    return text;
}

const QString &fetching()
{
    static const QString text = u"Fetching"_s;
    return text;
}

const QString &fetchingPage()
{
    static const QString text = u"Fetching a page"_s;
    return text;
}

const QString &using_()
{
    static const QString text = u"Using"_s;
    return text;
}

const QString &usingTool()
{
    static const QString text = u"Using a tool"_s;
    return text;
}

const QString &aFile()
{
    static const QString text = u"a file"_s;
    return text;
}

QString files(qint64 n)
{
    return QString::number(n) + u" files"_s;
}

QString context(qint64 n)
{
    return QString::number(n) + u"% context"_s;
}

} // namespace quenby::CardActivityWords
