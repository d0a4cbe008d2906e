/*
 * Checks the rules that turn an agent's placement into a Place and that Place into what the files
 * header offers. place() weighs the placement against this computer's id, the known devices and
 * the granted folders. The result is a copy, a folder on this computer or a folder on another one.
 * The other functions work from that Place, not from the placement, so a case sorted wrongly would
 * change the action, the note, the downloads and the path line together.
 */
#include "Files/FilesRules.h"

#include "Agentd/FolderGrant.h"
#include "Agentd/PlatformDevice.h"
#include "Platform/PlatformAgent.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using FilesRules::HeaderAction;
using FilesRules::Place;

namespace {

const QString filesRulesHere = u"dev-00000000000a"_s;
const QString filesRulesStudio = u"dev-00000000000b"_s;
const QString filesRulesFolder = u"fld-000000000001"_s;

// Id and placement are the fields that matter for place() here; the rest of the agent keeps its
// defaults.
PlatformAgent filesRulesAgent(PlatformPlacement placement)
{
    return PlatformAgent { .id = u"agt-1"_s, .placement = std::move(placement) };
}

PlatformPlacement filesRulesLocal(const QString &device, const QString &folder)
{
    return PlatformPlacement::local(device, PlatformPlacement::FolderRef { folder, false });
}

TEST(FilesRulesTest, PlacementDecidesWhereTheFilesLive)
{
    const QList<PlatformDevice> devices {
        PlatformDevice { .id = filesRulesHere, .name = u"Laptop"_s },
        PlatformDevice { .id = filesRulesStudio, .name = u"Studio"_s },
    };
    // Two grants share one id, and the expected path /home/me/site belongs to the first, so the
    // order of the list matters. The last grant has no path, which must still give a folder on
    // this computer, just with an unknown location.
    const QList<FolderGrant> grants {
        FolderGrant { .id = u"fld-000000000009"_s, .path = u"/home/me/other"_s },
        FolderGrant { .id = filesRulesFolder, .path = u"/home/me/site"_s },
        FolderGrant { .id = filesRulesFolder, .path = u"/home/me/later"_s },
        FolderGrant { .id = u"fld-000000000002"_s, .path = std::nullopt },
    };
    // A placement without a folder gives a copy, even when it names a computer. With a folder, the
    // device id decides between here and elsewhere. When this computer's own id is not known, even
    // the Laptop folder counts as elsewhere, and a device that is not listed is called another
    // computer.
    const struct
    {
        const char *name;
        PlatformPlacement placement;
        std::optional<QString> thisDevice;
        Place expected;
    } rows[] = {
        { "cloud", PlatformPlacement::cloud(), filesRulesHere, Place::copy() },
        { "unknown placement", PlatformPlacement::unknown(u"orbit"_s), filesRulesHere, Place::copy() },
        { "this computer without a folder", PlatformPlacement::local(filesRulesHere), filesRulesHere, Place::copy() },
        { "another computer without a folder", PlatformPlacement::local(filesRulesStudio), filesRulesHere,
            Place::copy() },
        { "granted folder here", filesRulesLocal(filesRulesHere, filesRulesFolder), filesRulesHere,
            Place::folderHere(u"/home/me/site"_s) },
        { "grant without a path", filesRulesLocal(filesRulesHere, u"fld-000000000002"_s), filesRulesHere,
            Place::folderHere(std::nullopt) },
        { "grant not listed", filesRulesLocal(filesRulesHere, u"fld-00000000000f"_s), filesRulesHere,
            Place::folderHere(std::nullopt) },
        { "no device id here, folder here", filesRulesLocal(filesRulesHere, filesRulesFolder), std::nullopt,
            Place::folderElsewhere(u"Laptop"_s) },
        { "no device id here, folder on the studio", filesRulesLocal(filesRulesStudio, filesRulesFolder),
            std::nullopt, Place::folderElsewhere(u"Studio"_s) },
        { "folder on the studio", filesRulesLocal(filesRulesStudio, filesRulesFolder), filesRulesHere,
            Place::folderElsewhere(u"Studio"_s) },
        { "device ids compare exactly", filesRulesLocal(u"DEV-00000000000A"_s, filesRulesFolder), filesRulesHere,
            Place::folderElsewhere(u"another computer"_s) },
        { "computer not among the devices", filesRulesLocal(u"dev-0000000000ff"_s, filesRulesFolder),
            filesRulesHere, Place::folderElsewhere(u"another computer"_s) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesRules::place(filesRulesAgent(row.placement), row.thisDevice, devices, grants), row.expected);
    }
}

TEST(FilesRulesTest, EachPlaceOffersItsActionDownloadsNoteAndPath)
{
    const QString home = u"/home/me"_s;
    // The five rows cover the three kinds of Place, with and without a known path. Both folder
    // kinds refuse downloads and explain why in the note, whereas the copy has the download action
    // and no note.
    const struct
    {
        const char *name;
        Place place;
        HeaderAction action;
        bool canDownload;
        std::optional<QString> note;
        std::optional<QString> pathLine;
    } rows[] = {
        { "copy", Place::copy(), HeaderAction { HeaderAction::DownloadEverything {} }, true, std::nullopt,
            std::nullopt },
        { "folder here", Place::folderHere(u"/home/me/work/site"_s),
            HeaderAction { HeaderAction::ShowInFinder { u"/home/me/work/site"_s } }, false,
            u"These are the files on this computer, so there\u2019s nothing to download."_s, u"~/work/site"_s },
        { "folder here without a path", Place::folderHere(std::nullopt), HeaderAction { HeaderAction::None {} },
            false, u"These are the files on this computer, so there\u2019s nothing to download."_s, std::nullopt },
        { "folder on the studio", Place::folderElsewhere(u"Studio"_s), HeaderAction { HeaderAction::None {} }, false,
            u"These are the files in a folder on Studio, so there\u2019s nothing to download."_s, std::nullopt },
        { "folder on an unknown computer", Place::folderElsewhere(u"another computer"_s),
            HeaderAction { HeaderAction::None {} }, false,
            u"These are the files in a folder on another computer, so there\u2019s nothing to download."_s,
            std::nullopt },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FilesRules::headerAction(row.place), row.action);
        EXPECT_EQ(FilesRules::canDownload(row.place), row.canDownload);
        EXPECT_EQ(FilesRules::note(row.place), row.note);
        // A path line needs a folder on this computer with a known path; the other rows expect
        // none. The home folder shortens to a tilde: /home/me/work/site under /home/me shows as
        // ~/work/site.
        EXPECT_EQ(FilesRules::pathLine(row.place, home), row.pathLine);
    }
}

TEST(FilesRulesTest, OnlyADeletedFileOfTheCopyCannotBeDownloadedFromADiff)
{
    // The absent status stands for a file whose change is not known, which must not block the
    // download of a copy.
    const std::optional<FilesChangeStatus> statuses[] = {
        std::nullopt,
        FilesChangeStatus(u"A"_s),
        FilesChangeStatus(u"M"_s),
        FilesChangeStatus(u"D"_s),
        FilesChangeStatus(u"R"_s),
    };
    const Place places[] = { Place::copy(), Place::folderHere(u"/home/me/site"_s), Place::folderHere(std::nullopt),
        Place::folderElsewhere(u"Studio"_s) };
    for (const Place &place : places) {
        for (const std::optional<FilesChangeStatus> &status : statuses) {
            // Worked out from the raw letter, so the expectation does not lean on the function
            // under test.
            const bool deleted = status && status->raw() == u"D"_s;
            // Place has no text form here, so the trace prints the index of its variant; the two
            // folderHere places therefore print the same number.
            SCOPED_TRACE(testing::Message() << "place " << place.value.index() << " status "
                                            << (status ? status->raw().toStdString() : "none"));
            // Four places by five statuses make 20 checks, of which four expect true: the copy
            // with no status, A, M or R.
            EXPECT_EQ(FilesRules::canDownload(place, status), place == Place::copy() && !deleted);
        }
    }
}

TEST(FilesRulesTest, PathLinesAbbreviateOnlyTheHomeFolderItself)
{
    // The home folder has to match up to a slash or the end of the path, so /home/meg keeps its
    // full form under /home/me. Case counts as well. With a home of / or an empty one nothing is
    // shortened, since otherwise any absolute path would begin with a tilde.
    const struct
    {
        QString home;
        QString path;
        QString expected;
    } rows[] = {
        { u"/home/me"_s, u"/home/me/work/site"_s, u"~/work/site"_s },
        { u"/home/me/"_s, u"/home/me/work/site"_s, u"~/work/site"_s },
        { u"/home/me"_s, u"/home/me"_s, u"~"_s },
        { u"/home/me/"_s, u"/home/me"_s, u"~"_s },
        { u"/home/me"_s, u"/home/meg/site"_s, u"/home/meg/site"_s },
        { u"/home/me"_s, u"/srv/site"_s, u"/srv/site"_s },
        { u"/home/Me"_s, u"/home/me/site"_s, u"/home/me/site"_s },
        { u"/"_s, u"/home/me/site"_s, u"/home/me/site"_s },
        { QString(), u"/home/me/site"_s, u"/home/me/site"_s },
        // Only one trailing slash is dropped.
        { u"/home/me//"_s, u"/home/me/site"_s, u"/home/me/site"_s },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QString(row.home + u" | "_s + row.path).toStdString());
        EXPECT_EQ(FilesRules::pathLine(Place::folderHere(row.path), row.home), row.expected);
    }
}

} // namespace
