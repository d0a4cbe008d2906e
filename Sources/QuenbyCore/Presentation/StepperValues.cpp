/*
 * Steps through short lists of duration labels by position. Values are matched as exact text, so
 * 60s and 1m are different entries, and step() and canStep() measure a move against the same two
 * ends of the list.
 */
#include "StepperValues.h"

using namespace Qt::Literals::StringLiterals;

namespace quenby::StepperValues {

const QStringList &idle()
{
    static const QStringList values { u"1m"_s, u"5m"_s, u"15m"_s, u"1h"_s };
    return values;
}

const QStringList &waiting()
{
    static const QStringList values { u"30s"_s, u"60s"_s, u"5m"_s, u"15m"_s };
    return values;
}

QString step(const QStringList &values, const QString &current, qsizetype delta)
{
    if (values.isEmpty())
        return current;
    const qsizetype index = values.indexOf(current);
    if (index < 0)
        return delta < 0 ? values.first() : values.last();
    // Compared before adding, so no delta can overflow past either end.
    if (delta <= -index)
        return values.first();
    // From 5m in idle(), index 1 of 4, two places remain, so a delta of 2 or more gives 1h.
    if (delta >= values.size() - 1 - index)
        return values.last();
    return values.at(index + delta);
}

bool canStep(const QStringList &values, const QString &current, qsizetype delta)
{
    const qsizetype index = values.indexOf(current);
    if (index < 0)
        return !values.isEmpty();
    return delta >= -index && delta <= values.size() - 1 - index;
}

} // namespace quenby::StepperValues
