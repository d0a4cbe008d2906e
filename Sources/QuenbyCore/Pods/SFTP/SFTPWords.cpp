/*
 * Keeps the wording of the client's failures in one place, so code that throws picks a sentence by
 * function and adds only a code or a local name.
 */
#include "SFTPWords.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::SFTPWords {

QString unexpected()
{
    return u"The pod answered something unexpected."_s;
}

QString noHandle()
{
    return u"The pod gave no handle."_s;
}

QString unreadableListing()
{
    return u"The pod sent a listing that could not be read."_s;
}

QString listingTooLong()
{
    return u"The pod sent a listing too long to take."_s;
}

// Names no path; `replace` and `copy` both pair it with the noSuchFile status.
QString gone()
{
    return u"It isn't there any more."_s;
}

QString permissionDenied()
{
    return u"The pod doesn't allow that there (permission denied)."_s;
}

QString cannotCopy()
{
    return u"This pod can't copy files in place."_s;
}

// The number is put in as decimal: 9 gives "The pod refused (code 9)."
QString refused(quint32 code)
{
    return u"The pod refused (code %1)."_s.arg(code);
}

// The name opens the sentence, as in the two functions below: "notes.txt is no longer on this
// computer."
QString noLongerHere(const QString &name)
{
    return name + u" is no longer on this computer."_s;
}

QString alreadyHere(const QString &name)
{
    return name + u" already exists on this computer."_s;
}

QString notCreatedHere(const QString &name)
{
    return name + u" could not be created on this computer."_s;
}

} // namespace quenby::SFTPWords
