/*
 * Checks how text from outside becomes a file name, and how a refused request becomes a failure
 * code. Each test is a table walked row by row through one PlatformFiles function, with no network
 * and no state carried between rows. The three name tables share a notion of a usable name: the
 * last piece of a path, with colons turned into dashes and dot names refused. They differ in what
 * stands in when nothing usable is left: a given fallback, the agent's name, or no name at all.
 */
#include "Files/PlatformFiles.h"

#include "Cloud/CloudFailure.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// The quotes let a failure message tell an empty text, shown as "", from an absent one, shown as
// none.
std::string namesTestPrintable(const std::optional<QString> &text)
{
    return text ? "\"" + text->toStdString() + "\"" : std::string("none");
}

TEST(PlatformFilesNamesTest, SafeNamesKeepOnlyAUsableLastPiece)
{
    struct Case
    {
        std::optional<QString> name;
        QString expected;
    };
    // Empty pieces do not count, so "src/app/" gives "app", while "///" has no piece left and
    // gives the fallback. "." and ".." name directories and are refused, even with blanks around
    // them; "..." is an ordinary name and stays. The _s literal keeps its full length, so the NUL
    // in "na\0me" does reach safeName, which drops it instead of ending the name there.
    const Case cases[] = {
        { u"report.txt"_s, u"report.txt"_s },
        { u"  report.txt \n"_s, u"report.txt"_s },
        { u"src/app/main.cpp"_s, u"main.cpp"_s },
        { u"src/app/"_s, u"app"_s },
        { u"../../notes.md"_s, u"notes.md"_s },
        { u"a:b:c"_s, u"a-b-c"_s },
        { QString(u"na\0me"_s), u"name"_s },
        { u"\u00a0\tspaced\u2028"_s, u"spaced"_s },
        { u"///"_s, u"fallback"_s },
        { u""_s, u"fallback"_s },
        { std::nullopt, u"fallback"_s },
        { u"."_s, u"fallback"_s },
        { u"a/.."_s, u"fallback"_s },
        { u" .. "_s, u"fallback"_s },
        { u"..."_s, u"..."_s },
        { u"   "_s, u"fallback"_s },
        // The trimming comes after the last piece was taken: a blank last piece is still
        // the last piece.
        { u"name/ "_s, u"fallback"_s },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlatformFiles::safeName(c.name, u"fallback"_s), c.expected) << namesTestPrintable(c.name);
}

TEST(PlatformFilesNamesTest, SuggestedNamesFollowThePathOrTheAgent)
{
    struct Case
    {
        std::optional<QString> path;
        bool zip;
        QString agentName;
        QString expected;
    };
    // An absent or empty path means the whole set of files, so the name comes from the agent and
    // ends in ".zip" whatever the flag says. A path that is present but unusable, such as "..",
    // also borrows the agent's name, but then the flag decides: "Build" without zip, "Build.zip"
    // with it. If the agent's name is blank too, "files" is the last resort.
    const Case cases[] = {
        { u"src/app/"_s, true, u"Build"_s, u"app.zip"_s },
        { u"src/app/main.cpp"_s, false, u"Build"_s, u"main.cpp"_s },
        { u"README.md"_s, true, u"Build"_s, u"README.md.zip"_s },
        { std::nullopt, false, u"a:b"_s, u"a-b.zip"_s },
        { std::nullopt, true, u"a:b"_s, u"a-b.zip"_s },
        { std::nullopt, true, u""_s, u"files.zip"_s },
        { u""_s, false, u"Build"_s, u"Build.zip"_s },
        { u".."_s, false, u"Build"_s, u"Build"_s },
        { u".."_s, true, u"Build"_s, u"Build.zip"_s },
        { u"/"_s, false, u"  "_s, u"files"_s },
        { u"x/y:z"_s, false, u"Build"_s, u"y-z"_s },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlatformFiles::suggestedName(c.path, c.zip, c.agentName), c.expected)
            << namesTestPrintable(c.path) << " zip " << c.zip << " agent " << c.agentName.toStdString();
    }
}

TEST(PlatformFilesNamesTest, ContentDispositionGivesASafeNameOrNone)
{
    struct Case
    {
        std::optional<QString> header;
        std::optional<QString> expected;
    };
    // A later plain filename replaces an earlier one, so "a.txt" followed by "b.txt" gives
    // "b.txt". Escapes are decoded before the name is made usable; in the other order
    // "..%2F..%2Fetc%2Fpasswd" would hold no slash to split at and would keep its directories.
    const Case cases[] = {
        { std::nullopt, std::nullopt },
        { u""_s, std::nullopt },
        { u"attachment"_s, std::nullopt },
        { u"attachment; filename=\"report.txt\""_s, u"report.txt"_s },
        { u"attachment;filename=report.txt"_s, u"report.txt"_s },
        { u"attachment; FileName=\"Report.TXT\""_s, u"Report.TXT"_s },
        { u"attachment; filename=\"../../notes.md\""_s, u"notes.md"_s },
        { u"attachment; filename=\"a.txt\"; filename=\"b.txt\""_s, u"b.txt"_s },
        { u"attachment; filename=\"\""_s, std::nullopt },
        { u"attachment; filename=\"..\""_s, std::nullopt },
        // The encoded form wins wherever it stands.
        { u"attachment; filename=\"naive.txt\"; filename*=UTF-8''na%C3%AFve.txt"_s, u"na\u00efve.txt"_s },
        { u"attachment; filename*=UTF-8''na%C3%AFve.txt; filename=\"naive.txt\""_s, u"na\u00efve.txt"_s },
        { u"attachment; FILENAME*=utf-8''Caf%C3%A9.md"_s, u"Caf\u00e9.md"_s },
        // Only an empty language is cut off with the character set; a named one stays.
        { u"attachment; filename*=utf-8'en'Caf%C3%A9.md"_s, u"utf-8'en'Caf\u00e9.md"_s },
        { u"attachment; filename*=plain%20name.txt"_s, u"plain name.txt"_s },
        { u"attachment; filename*=UTF-8''..%2F..%2Fetc%2Fpasswd"_s, u"passwd"_s },
        { u"attachment; filename*=UTF-8''a%3Ab"_s, u"a-b"_s },
        // An encoded name that is not usable ends the search: the plain one is not taken.
        { u"attachment; filename=\"report.txt\"; filename*=UTF-8''.."_s, std::nullopt },
        { u"attachment; filename*=UTF-8''%2F%2F; filename=\"report.txt\""_s, std::nullopt },
        // One that cannot be decoded is passed over.
        { u"attachment; filename*=UTF-8''bad%ZZ; filename=\"report.txt\""_s, u"report.txt"_s },
        { u"attachment; filename*=UTF-8''cut%C; filename=\"report.txt\""_s, u"report.txt"_s },
        { u"attachment; filename*=UTF-8''%FF%FE.txt; filename=\"report.txt\""_s, u"report.txt"_s },
        { u"attachment; filename*=UTF-8''bad%ZZ"_s, std::nullopt },
        // Blanks around a piece go; a line break is not a blank, so the piece does not begin
        // with the name's key.
        { u"attachment;\t filename=\"report.txt\" \t"_s, u"report.txt"_s },
        { u"attachment;\nfilename=\"report.txt\""_s, std::nullopt },
        { u"attachment; name=\"field\""_s, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlatformFiles::filename(c.header), c.expected) << namesTestPrintable(c.header);
}

TEST(PlatformFilesNamesTest, RefusalsNameTheServicesCodeOrTheStatus)
{
    struct Case
    {
        int status;
        QByteArray body;
        QString code;
    };
    // A string under "error" in a JSON object is taken as the code, whatever the status. Without
    // one the status decides: 404 becomes not_deployed, and the other statuses here become
    // unavailable. A number under "error", an array at the root and an object cut off before its
    // closing brace all count as having no code.
    const Case cases[] = {
        { 404, "", u"not_deployed"_s },
        { 404, R"({"error":"file_not_found"})", u"file_not_found"_s },
        { 500, R"({"error":"files_busy","detail":"The agent is saving."})", u"files_busy"_s },
        { 500, "Internal Server Error", u"unavailable"_s },
        { 302, "", u"unavailable"_s },
        { 404, R"({"error":404})", u"not_deployed"_s },
        { 403, R"({"message":"no"})", u"unavailable"_s },
        { 404, R"(["file_not_found"])", u"not_deployed"_s },
        { 404, R"({"error":"file_not_found")", u"not_deployed"_s },
    };
    for (const Case &c : cases) {
        const CloudFailure failure = PlatformFiles::refusal(c.status, c.body);
        EXPECT_EQ(failure.code(), c.code) << c.status << " " << c.body.constData();
        // The detail stays empty even for the row whose body carries a "detail" text, so the
        // service's wording does not travel with the failure.
        EXPECT_EQ(failure.detail(), std::nullopt) << c.status << " " << c.body.constData();
    }
}

} // namespace
