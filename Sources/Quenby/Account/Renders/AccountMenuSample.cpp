/*
 * Maps the account menu's samples to their text names and back by scanning one shared table, so a
 * sample without a row there is unknown to all three functions.
 */
#include "Account/Renders/AccountMenuSample.h"

#include <QList>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace quenby::AccountMenuSamples {

namespace {

const QList<std::pair<AccountMenuSample, QString>> &table()
{
    // Built on the first call and then shared; the row order is also the order names() returns.
    static const QList<std::pair<AccountMenuSample, QString>> rows {
        { AccountMenuSample::signedOut, u"signed-out"_s },
        { AccountMenuSample::signingIn, u"signing-in"_s },
        { AccountMenuSample::signedInFree, u"signed-in-free"_s },
        { AccountMenuSample::signedInPaid, u"signed-in-paid"_s },
        { AccountMenuSample::noConfig, u"no-config"_s },
    };
    return rows;
}

} // namespace

QString name(AccountMenuSample sample)
{
    for (const auto &[known, text] : table()) {
        if (known == sample)
            return text;
    }
    return {};
}

std::optional<AccountMenuSample> named(const QString &name)
{
    for (const auto &[known, text] : table()) {
        // The match is exact, case included: "signed-out" is found, "Signed-Out" gives none.
        if (text == name)
            return known;
    }
    return std::nullopt;
}

QStringList names()
{
    QStringList result;
    for (const auto &row : table())
        result.append(row.second);
    return result;
}

} // namespace quenby::AccountMenuSamples
