#include "FilesWords.h"

#include <QStringView>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quenby::FilesWords {
namespace {

struct VersionReasonWords
{
    QStringView reason;
    QStringView label;
};

constexpr std::array<VersionReasonWords, 11> versionReasonLabels { {
    { u"turn-ended", u"After a turn" },
    { u"waiting", u"Waiting for you" },
    { u"periodic", u"Checkpoint" },
    { u"idle", u"When idle" },
    { u"manual", u"Before a merge" },
    { u"merge", u"After a merge" },
    { u"resolve", u"After resolving conflicts" },
    { u"archive", u"When archived" },
    { u"github", u"From GitHub" },
    { u"move", u"Before the move" },
    { u"end", u"When it ended" },
} };

} // namespace

QString version(const QString &reason)
{
    for (const VersionReasonWords &row : versionReasonLabels) {
        if (row.reason == reason)
            return row.label.toString();
    }
    return u"Saved"_s;
}

} // namespace quenby::FilesWords
