/*
 * Tests the credentials page renders, first by forcing each scene on the shared page model and
 * reading its state back, then by running the executable. Because the model is one shared object,
 * the first test resets it before every scene. The second draws the plain page and every listed
 * scene, compares the narrow one with its golden picture, and checks that an unknown scene ends
 * with status 2 and no picture.
 */
#include "Shell/Credentials/Renders/CredentialsRenders.h"

#include "Renders/RenderLane.h"
#include "Shell/Models/CredentialsPageModel.h"

#include "Support/LaneSceneRuns.h"
#include "Support/RenderSheet.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {

TEST(CredentialsRendersTest, EachSceneForcesThePageModelIntoItsState)
{
    const QString locked = u"Your keyring is locked. Unlock your computer and try again."_s;
    const struct
    {
        QStringView scene;
        std::optional<QString> selected;
        std::optional<QString> opened;
        bool creating;
        // Unset means that the page holds no copy at all, which is different from holding one in
        // its default state; the size check in the loop tells the two apart.
        std::optional<VaultCopy> copy;
    } cases[] = {
        { u"", u"entry:github-work"_s, std::nullopt, false, std::nullopt },
        { u"item", u"entry:github-work"_s, u"entry:github-work"_s, false, std::nullopt },
        { u"item-failed", u"entry:postgres-dev-url"_s, u"entry:postgres-dev-url"_s, false, VaultCopy::failed(locked) },
        { u"new", std::nullopt, std::nullopt, true, std::nullopt },
        { u"vault-saving", u"entry:postgres-dev-url"_s, std::nullopt, false, VaultCopy::saving() },
        { u"vault-failed", u"entry:postgres-dev-url"_s, std::nullopt, false, VaultCopy::failed(locked) },
        { u"narrow", u"entry:github-work"_s, std::nullopt, false, std::nullopt },
        { u"empty", std::nullopt, std::nullopt, false, std::nullopt },
    };
    CredentialsPageModel &page = CredentialsPageModel::shared();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.scene.toString().toStdString());
        // Without this, what one scene set, such as the opened entry of item, could carry over
        // into the next and hide a field that force leaves alone.
        page.resetForTests();
        ASSERT_TRUE(CredentialsRenders::draws(each.scene));
        CredentialsRenders::force(each.scene);
        EXPECT_EQ(page.facts(), std::nullopt);
        EXPECT_TRUE(page.exports());
        EXPECT_EQ(page.selected(), each.selected);
        EXPECT_EQ(page.opened(), each.opened);
        EXPECT_EQ(page.creating(), each.creating);
        EXPECT_EQ(page.fixedNow(), std::optional<QDateTime>(QDateTime(QDate(2026, 10, 10), QTime(0, 0), Qt::UTC)));
        // value() gives a default VaultCopy for a missing key, so rows without a copy compare
        // equal to VaultCopy {}. For vault-saving the entry is saving() and the size below is 1.
        EXPECT_EQ(page.copies().value(u"postgres-dev-url"_s), each.copy.value_or(VaultCopy {}));
        EXPECT_EQ(page.copies().size(), each.copy ? 1 : 0);
    }
    // An unknown name is tried on a fresh page, so the unset selection shows that force chose
    // nothing.
    page.resetForTests();
    CredentialsRenders::force(u"items");
    EXPECT_EQ(page.selected(), std::nullopt);
    EXPECT_FALSE(CredentialsRenders::draws(u"items"));
}

TEST(CredentialsRendersTest, TheExecutableDrawsEverySceneAndRefusesAnUnknownOneWithStatusTwo)
{
    EXPECT_EQ(RenderLane::claiming({ u"larkwell"_s, u"--render-launch-credentials-dark"_s, u"a.png"_s }),
        std::optional<QString>(u"credentials"_s));
    EXPECT_FALSE(CredentialsRenders::render({ u"larkwell"_s, u"--render-launch-credentialsx-dark"_s, u"a.png"_s }));

    const LaneRenderRuns runs;
    // The plain page takes index 0 and the named scenes follow from 1, so index 6 below is the
    // sixth name in CredentialsRenders::scenes. Reordering that list means changing the index.
    std::vector<LaneScene> scenes { { u"--render-launch-credentials"_s, QSize(2880, 1800) } };
    for (const QStringView scene : CredentialsRenders::scenes)
        scenes.push_back(
            { u"--render-launch-credentials-"_s + scene.toString(), scene == u"narrow" ? QSize(1536, 1280) : QSize(2880, 1800) });
    const LaneSceneResults drawn = drawLaneScenes(runs, scenes);
    ASSERT_EQ(drawn.pictures.size(), 9u);
    // The page alone, narrow (the table's seventh, light).
    EXPECT_LT(RenderSheet::goldenDifference(drawn.pictures[6],
                  RenderSheet::goldenPath(u"Quenby/Shell/Credentials/Goldens"_s, u"credentials-narrow-light.png"_s)),
        0.01);

    // The flag has the right shape but names no scene, so the lane itself turns it down, here with
    // status 2 where the connect lane uses 1.
    const std::vector<CommandLineRun> refused = runs.render({ { u"--render-launch-credentials-items-dark"_s, u"a.png"_s } });
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].exit, 2);
    EXPECT_TRUE(refused[0].err.endsWith(
        u"No credentials render named credentials-items (docs/design/2026-10-14-launch/renders/credentials.tsv)\n"_s))
        << refused[0].err.toStdString();
    EXPECT_TRUE(runs.picture(u"a.png"_s).isNull());
}

} // namespace quenby::test
