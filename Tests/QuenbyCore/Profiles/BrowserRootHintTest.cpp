/*
 * Checks when browserRootHint warns that a profile's tools drive a browser the machine may not be
 * able to install, and how it names those tools. Each case turns JSON texts into a draft with its
 * parents and passes it on with two small catalogues, one of skills and one of connections. The
 * hint appears only when the draft ends up without root and holds at least one browser tool.
 */
#include "Profiles/BrowserRootHint.h"

#include "Library/PlatformMcp.h"
#include "Library/PlatformSkill.h"
#include "Profiles/ProfileDraft.h"

#include "Support/JsonText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;
using namespace quenby::test;

namespace {

// Begins with a space because each case supplies the subject and the verb: "drives" after one
// name, "drive" after several.
const QString kRootHintReason = u" a browser. Every machine has Chromium\u2019s libraries and fonts, but Google Chrome, "
                                u"the Playwright connection\u2019s default browser, and any other system package "
                                u"need root to install. Turn Root access on so it can."_s;

// The id e2e says nothing of a browser but its name does, so the match has to come from the
// catalogue entry. The notes skill is the one that must not match.
QList<PlatformSkill> rootHintSkills()
{
    PlatformSkill e2e;
    e2e.id = u"e2e"_s;
    e2e.name = u"Playwright checks"_s;
    PlatformSkill notes;
    notes.id = u"notes"_s;
    notes.name = u"Release notes"_s;
    return { e2e, notes };
}

QList<PlatformMcp> rootHintMcps()
{
    // Neither id nor name mentions a browser tool here; the npm package does, so a connection is
    // also judged by what it runs.
    PlatformMcp pages(u"pages"_s, u"Pages"_s, PlatformMcp::Run::npm(u"puppeteer-mcp"_s, u"1"_s, u"pages"_s), {}, {},
        {}, std::nullopt, std::nullopt);
    // Runs elsewhere: its browser is not this machine's concern, whatever its name says.
    PlatformMcp cloud(u"playwright-cloud"_s, u"Playwright cloud"_s,
        PlatformMcp::Run::remote(u"https://example.com/mcp"_s, u"http"_s), {}, {}, {}, std::nullopt, std::nullopt);
    return { pages, cloud };
}

TEST(BrowserRootHintTest, BrowserToolsOnAMachineWithoutRootAreNamedSkillsFirst)
{
    const QByteArray noRoot = R"({"id":"base","name":"Base","capabilities":{"root":false}})";
    // Skills are named before connections even where the JSON lists mcps first. An id without a
    // catalogue entry stands for itself, so selenium-kit counts and misc does not. The child's
    // "-e2e" removes the skill its parent added, which leaves puppeteer-tips. Root is on when no
    // document sets it, and the profile's own setting beats its parent's.
    const struct
    {
        const char *what;
        QByteArray own;
        QList<QByteArray> parents;
        std::optional<QString> subject;
    } cases[] = {
        { "catalogue names, skills before connections",
            R"({"id":"c","capabilities":{"mcps":["pages"],"skills":["notes","e2e"]}})", { noRoot },
            u"Playwright checks and Pages drive"_s },
        { "ids missing from the catalogues are judged by themselves",
            R"({"id":"c","capabilities":{"skills":["selenium-kit","misc"],"mcps":["chrome-devtools"]}})", { noRoot },
            u"selenium-kit and chrome-devtools drive"_s },
        { "a remote connection in the catalogue never counts",
            R"({"id":"c","capabilities":{"mcps":["playwright-cloud"]}})", { noRoot }, std::nullopt },
        { "inherited entries count, dropped ones do not",
            R"({"id":"c","capabilities":{"skills":["-e2e"]}})",
            { R"({"id":"p","name":"P","capabilities":{"root":false,"skills":["e2e","puppeteer-tips"]}})" },
            u"puppeteer-tips drives"_s },
        { "three names", R"({"id":"c","capabilities":{"skills":["e2e","selenium"],"mcps":["pages"]}})",
            { noRoot }, u"Playwright checks, selenium and Pages drive"_s },
        { "nothing drives a browser", R"({"id":"c","capabilities":{"skills":["notes"]}})", { noRoot },
            std::nullopt },
        { "root access on by default", R"({"id":"c","capabilities":{"skills":["e2e"]}})", {}, std::nullopt },
        { "root access switched back on over the parent",
            R"({"id":"c","capabilities":{"root":true,"skills":["e2e"]}})", { noRoot }, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<PlatformDocument> ancestors;
        for (const QByteArray &parent : c.parents)
            ancestors.append(platformDocument(parent));
        const ProfileDraft draft(platformDocument(c.own), ancestors);
        const std::optional<QString> hint = browserRootHint(draft, rootHintSkills(), rootHintMcps());
        // Without a subject there must be no hint at all, not the bare reason.
        EXPECT_EQ(hint, c.subject ? std::optional(*c.subject + kRootHintReason) : std::nullopt);
    }
}

} // namespace
