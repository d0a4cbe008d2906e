/*
 * Drives FactLink with good, foreign and missing addresses and checks that its enabled state, its
 * tip and its click agree. A recording opener takes the place of the desktop, so a click shows up
 * as a list entry and no browser starts.
 */
#include "Shell/Marketplace/Kit/FactLink.h"

#include "Desktop/LinkOpener.h"
#include "Support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using namespace quenby;
using namespace Qt::Literals::StringLiterals;

TEST(FactLinkTest, OnlyWebAddressesOpenAndShowTheirTip)
{
    const struct
    {
        const char *name;
        // An empty optional is a fact without a link. It must behave like a rejected address: the
        // title still shows, but disabled and without a tip.
        std::optional<QUrl> given;
        bool opens;
    } cases[] = {
        { "https", QUrl(u"https://example.com/repo"_s), true },
        { "HTTPS in capitals", QUrl(u"HTTPS://Example.com/repo"_s), true },
        { "http", QUrl(u"http://example.com"_s), true },
        { "mailto", QUrl(u"mailto:someone@example.com"_s), false },
        { "file", QUrl(u"file:///etc/passwd"_s), false },
        { "no scheme", QUrl(u"example.com/repo"_s), false },
        { "not an address", QUrl(u"::<>"_s), false },
        { "none", std::nullopt, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case keeps the expected count at 0 or 1. The opener is
        // declared before the link that points to it, so it is destroyed after it.
        auto recorder = std::make_shared<test::RecordingUrlOpener>();
        const LinkOpener opener(recorder);
        FactLink link({ .title = u"Repository"_s, .given = c.given, .opener = &opener });
        EXPECT_EQ(link.text(), u"Repository \u2197"_s);
        EXPECT_EQ(link.isEnabled(), c.opens);
        EXPECT_EQ(link.toolTip().isEmpty(), !c.opens);
        if (c.opens) {
            EXPECT_TRUE(link.toolTip().contains(c.given->toString()));
        }
        link.click();
        EXPECT_EQ(recorder->opened().size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(recorder->opened().first(), *c.given);
        }
    }
}

TEST(FactLinkTest, ATipThatLooksLikeMarkupIsShownAsText)
{
    // Qt shows a tooltip as rich text when it looks like markup, so a raw tag from the address
    // must not reach it.
    FactLink link({ .title = u"Home"_s, .given = QUrl(u"https://example.com/<b>bold</b>"_s) });
    EXPECT_FALSE(link.toolTip().contains(u"<b>"_s));
}
