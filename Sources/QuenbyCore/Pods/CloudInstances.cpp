/*
 * Builds the pod list and the title bar summary from session records, and words durations and
 * machine-hours. titlebar counts over the result of live, so both show the same set of pods.
 * Nothing is kept between calls, and `now` matters only for the hours.
 */
#include "CloudInstances.h"

#include "Pods/CloudSessionRecord.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace quenby::CloudInstances {
namespace {

constexpr QStringView kTitlebarJoin = u" \u00b7 ";

QString titlebarCounted(int count, QStringView noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : u"s"_s);
}

} // namespace

QList<CloudInstance> live(const QList<CloudSessionRecord> &records, const QDateTime &)
{
    QList<CloudInstance> shown;
    for (const CloudSessionRecord &record : records) {
        CloudInstance instance(record);
        if (instance.isRunning() || instance.isParked())
            shown.append(std::move(instance));
    }
    // Pods without a start come first, ordered by id text so that their order does not depend on
    // the records. The rest follow, newest start first, and equal starts keep their record order.
    std::stable_sort(shown.begin(), shown.end(), [](const CloudInstance &a, const CloudInstance &b) {
        if (a.startedAt.has_value() != b.startedAt.has_value())
            return !a.startedAt.has_value();
        if (!a.startedAt)
            return a.id.toString(QUuid::WithoutBraces).toUpper() < b.id.toString(QUuid::WithoutBraces).toUpper();
        return *a.startedAt > *b.startedAt;
    });
    return shown;
}

CloudTitlebarSummary titlebar(const QList<CloudSessionRecord> &records, const QDateTime &now)
{
    CloudTitlebarSummary summary;
    double hours = 0;
    for (const CloudInstance &instance : live(records, now)) {
        if (instance.isRunning()) {
            ++summary.running;
            // A running pod with an unknown start is counted but adds no hours.
            hours += instance.machineHours(now).value_or(0);
        } else if (instance.isParked()) {
            ++summary.parked;
        }
    }
    if (summary.running > 0) {
        // Two running pods with 1.5 machine-hours and one parked pod read "2 pods running · 1.50
        // machine-hours · 1 stopped".
        summary.tooltip
            = titlebarCounted(summary.running, u"pod") + u" running"_s + kTitlebarJoin + describeMachineHours(hours);
        if (summary.parked > 0)
            summary.tooltip += kTitlebarJoin + QString::number(summary.parked) + u" stopped"_s;
    } else if (summary.parked > 0) {
        summary.tooltip = u"Nothing running"_s + kTitlebarJoin + titlebarCounted(summary.parked, u"stopped pod");
    } else {
        summary.tooltip = u"Nothing in the cloud. Run larkwell cloud in a terminal to start a pod."_s;
    }
    return summary;
}

QString directory(const QString &project)
{
    return u"~/Projects/"_s + project;
}

QString describeElapsed(double seconds)
{
    // Rounding comes before the unit is chosen, so 59.6 seconds reads "1m" and not "60s". 7384
    // seconds reads "2h 3m"; leftover seconds are dropped.
    const long long whole = std::llround(seconds);
    if (whole >= 3600)
        return QString::number(whole / 3600) + u"h "_s + QString::number(whole % 3600 / 60) + u'm';
    if (whole >= 60)
        return QString::number(whole / 60) + u'm';
    return QString::number(whole) + u's';
}

QString describeMachineHours(double hours)
{
    // Written so that NaN also falls here.
    if (!(hours > 0))
        return u"0 machine-hours"_s;
    // A pod that has just started has used something; it never reads as 0.00.
    const double rounded = std::max(std::round(hours * 100.0) / 100.0, 0.01);
    // Two decimals are always printed: 0.004 hours is raised to "0.01" and 1.5 reads "1.50".
    return QString::number(rounded, 'f', 2) + u" machine-hours"_s;
}

} // namespace quenby::CloudInstances
