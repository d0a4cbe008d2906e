/*
 * Exercises the credential side panel and its user rows through their callbacks. A rig builds a
 * panel from a line and a list of vault keys and records the actions, deletes and opened ids it
 * reports, so the tests click or press and then read those records. The line's status decides the
 * banner and the state words, and what the line holds, a credential or a bare vault key, decides
 * the buttons.
 */
#include "Shell/Credentials/CredentialSidePanel.h"

#include "Shell/Credentials/UsedByRow.h"
#include "Shell/Kit/KitBanner.h"
#include "Shell/Kit/KitButton.h"

#include <QApplication>
#include <QScrollArea>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

// A fixed moment in UTC keeps anything the panel works out from the time independent of the clock
// and time zone of the machine.
const QDateTime kPanelNow(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());

// The first argument names a key in the vault and the second an item in the keyring; either may be
// absent, which is how a test says where the value is kept.
CredentialLine panelEntry(std::optional<QString> key, std::optional<QString> item, CredentialStatus status)
{
    CredentialLine line;
    line.subject = PlatformCredential(u"work"_s, u"Work key"_s, std::nullopt, PlatformCredential::Kind::apiKey,
        u"openai"_s, std::move(key), std::move(item));
    line.section = CredentialSection::usedByAgents;
    line.name = u"Work key"_s;
    line.status = status;
    return line;
}

CloudKey panelKey(const QString &name)
{
    CloudKey key;
    key.name = name;
    key.revision = 1;
    return key;
}

QStringList titles(const QList<KitButton *> &buttons)
{
    QStringList out;
    for (const KitButton *button : buttons)
        out.append(button->props().title);
    return out;
}

struct PanelRig
{
    // The callbacks capture this, so a rig has to stay where it was built: a copy or a move would
    // leave them writing to the old object.
    explicit PanelRig(CredentialLine line, QList<CloudKey> keys = {})
        : panel({ .line = std::move(line),
              .keys = std::move(keys),
              .now = kPanelNow,
              .act = [this](CredentialInspector::Action action) { acted.append(action); },
              .delete_ = [this] { ++deletes; },
              .open = [this](const CredentialInspector::User::Opens &opens) { opened.append(opens.id); } })
    { }

    QList<CredentialInspector::Action> acted;
    int deletes = 0;
    QStringList opened;
    // Declared last so that the records exist before the panel can call back, and outlive it,
    // since members are destroyed in reverse order.
    CredentialSidePanel panel;
};

TEST(CredentialSidePanelTest, TheButtonsFollowTheInspectorAndCallBack)
{
    PanelRig saved(panelEntry(u"WORK_KEY"_s, std::nullopt, CredentialStatus::ok), { panelKey(u"WORK_KEY"_s) });
    EXPECT_EQ(titles(saved.panel.buttons()), (QStringList { u"Replace value"_s, u"Delete"_s }));
    // Nothing wrong: no banner.
    EXPECT_EQ(saved.panel.banner(), nullptr);
    saved.panel.buttons().at(0)->click();
    saved.panel.buttons().at(1)->click();
    EXPECT_EQ(saved.acted, QList { CredentialInspector::Action::replaceValue });
    EXPECT_EQ(saved.deletes, 1);
    EXPECT_EQ(saved.panel.buttons().at(1)->objectName(), u"credential-delete"_s);
    EXPECT_EQ(saved.panel.actions()->objectName(), u"credential-inspector-actions"_s);
    EXPECT_EQ(saved.panel.usedBy()->objectName(), u"credential-used-by"_s);

    // No value yet: the banner offers the value in the primary role.
    PanelRig missing(panelEntry(u"GONE"_s, std::nullopt, CredentialStatus::noValue));
    // The line names the key GONE while the rig was given an empty key list, so there is a
    // credential without a value behind it.
    ASSERT_NE(missing.panel.banner(), nullptr);
    EXPECT_EQ(missing.panel.banner()->props().button, u"Add value"_s);
    EXPECT_EQ(missing.panel.banner()->props().buttonRole, KitRole::primary);
    missing.panel.banner()->props().action();
    EXPECT_EQ(missing.acted, QList { CredentialInspector::Action::addValue });

    // A vault value: Delete alone.
    CredentialLine value;
    // The subject is the vault key itself here, not a credential that refers to one, and then the
    // panel offers no replacement.
    value.subject = panelKey(u"STRAY"_s);
    value.section = CredentialSection::nothingUses;
    value.name = u"STRAY"_s;
    value.status = CredentialStatus::delete_;
    PanelRig stray(value, { panelKey(u"STRAY"_s) });
    EXPECT_EQ(titles(stray.panel.buttons()), QStringList { u"Delete"_s });
}

TEST(CredentialSidePanelTest, WhileTheCopyRunsNothingActsAndTheStateSaysSo)
{
    PanelRig copying(panelEntry(std::nullopt, u"kc-1"_s, CredentialStatus::savingToVault));
    EXPECT_FALSE(copying.panel.actions()->isEnabled());
    // The panel may or may not show a banner during a copy; if it does, its button must be
    // disabled too.
    if (copying.panel.banner()) {
        EXPECT_FALSE(copying.panel.banner()->isEnabled());
    }
    // Two statuses that still ask for something, saving again and saving to the vault, read
    // "Saved" all the same. One day is used for the expiry because it needs the singular.
    const struct
    {
        CredentialStatus status;
        QString words;
    } cases[] = { { CredentialStatus::saveAgain, u"Saved"_s }, { CredentialStatus::alsoSaveToVault, u"Saved"_s },
        { CredentialStatus::vaultFailed, u"Not saved"_s }, { CredentialStatus::savingToVault, u"Saving to vault…"_s },
        { CredentialStatus::expiring(1), u"Expires in 1 day"_s }, { CredentialStatus::delete_, u"Unused"_s } };
    for (const auto &c : cases)
        EXPECT_EQ(CredentialSidePanel::stateWords(c.status), c.words) << c.words.toStdString();
}

TEST(CredentialSidePanelTest, AUserRowOpensOnlyWhatItNames)
{
    QStringList opened;
    const auto open = [&opened](const CredentialInspector::User::Opens &opens) { opened.append(opens.id); };
    UsedByRow profile({ .user = { .name = u"Research"_s,
                            .icon = {},
                            .time = std::nullopt,
                            .opens = CredentialInspector::User::Opens::profile(u"p"_s) },
        .open = open });
    // This user has no target to open, so pressing it must leave the list untouched and it must
    // refuse the hover state that would make it look clickable.
    UsedByRow nobody({ .user = { .name = u"Someone"_s }, .open = open });
    profile.press();
    nobody.press();
    EXPECT_EQ(opened, QStringList { u"p"_s });
    EXPECT_EQ(profile.toolTip(), CredentialInspector::openWords(CredentialInspector::User::Opens::profile(u"p"_s), u"Research"_s));
    nobody.setHovering(true);
    EXPECT_FALSE(nobody.hovering());
    profile.setHovering(true);
    EXPECT_TRUE(profile.hovering());
}

} // namespace
