#include "AdvancedSummary.h"

#include "Platform/PlatformEnvironmentIssue.h"
#include "Presentation/ProfileEditorMode.h"
#include "Profiles/NetworkSetting.h"
#include "Profiles/ProfileDraft.h"
#include "Profiles/ProfileLists.h"
#include "Profiles/StartupRow.h"
#include "Support/JSONValue.h"

#include <QStringList>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

void addAdvancedCount(QStringList &parts, qsizetype count, const QString &singular, const QString &plural)
{
    if (count == 0)
        return;
    if (count == 1)
        parts.append(u"1 "_s + singular);
    else
        parts.append(QString::number(count) + u' ' + plural);
}

} // namespace

QString advancedSummary(const ProfileDraft &draft, ProfileEditorMode mode, const QList<PlatformEnvironmentIssue> &issues)
{
    qsizetype commands = 0;
    qsizetype fromMachine = 0;
    qsizetype failed = 0;
    for (const StartupRow &row : draft.startupRows(issues)) {
        if (row.removed)
            continue;
        ++commands;
        if (row.isFound() || row.machine)
            ++fromMachine;
        if (row.failure)
            ++failed;
    }
    qsizetype languages = 0;
    for (const ProfileLists::SoftwareRow &row : ProfileLists::softwareRows(draft, PlatformSoftwareList::languages)) {
        if (!row.dropped)
            ++languages;
    }

    QStringList parts;
    addAdvancedCount(parts, commands, u"startup command"_s, u"startup commands"_s);
    addAdvancedCount(parts, fromMachine, u"from its machine"_s, u"from its machine"_s);
    addAdvancedCount(parts, failed, u"failed"_s, u"failed"_s);
    addAdvancedCount(parts, languages, u"language"_s, u"languages"_s);
    parts.append(NetworkSetting::networkSummary(draft));
    // Only a profile decides whether the project's own instruction files are read; only an
    // explicit false leaves them out.
    if (mode == ProfileEditorMode::profile) {
        const std::optional<JSONValue> follow = draft.value({ u"instructions"_s, u"useProjectInstructions"_s });
        if (follow && follow->boolean() == false)
            parts.append(u"project files not followed"_s);
    }
    return parts.join(u" \u00B7 "_s);
}

} // namespace quenby
