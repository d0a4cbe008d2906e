/*
 * Checks that LinkOpener hands http and https links to the desktop's opener and holds back the
 * other kinds listed, and that open() returns the opener's answer. A recorder takes the opener's
 * place, so no browser starts.
 */
#include "Desktop/LinkOpener.h"

#include "Support/RecordingUrlOpener.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(LinkOpenerTest, HandsOnWebLinksOnly)
{
    // The last link has no scheme, so QUrl reads it as a relative path and there is nothing to
    // recognise as a web link.
    const struct
    {
        const char *link;
        const char *opened; // empty: nothing is handed on
    } cases[] = {
        { "https://larkwell.example/a", "https://larkwell.example/a" },
        { "http://127.0.0.1:8080/", "http://127.0.0.1:8080/" },
        // The scheme is compared in lower case.
        { "HTTPS://larkwell.example/b", "https://larkwell.example/b" },
        { "mailto:help@larkwell.example", "" },
        { "mailto:help@larkwell.example?subject=Hi&attachment=/home/me/.ssh/id_ed25519", "" },
        { "MAILTO:help@larkwell.example", "" },
        { "file:///home/me/.ssh/id_ed25519", "" },
        { "javascript:alert(1)", "" },
        { "vscode://file/etc/passwd", "" },
        { "larkwell.example", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        // A new recorder for each case keeps its list down to this one link.
        const auto recorder = std::make_shared<test::RecordingUrlOpener>();
        const LinkOpener opener(recorder);
        const bool opened = *c.opened != '\0';
        EXPECT_EQ(opener.open(QUrl(QString::fromLatin1(c.link))), opened);
        EXPECT_EQ(recorder->opened(),
            opened ? QList<QUrl> { QUrl(QString::fromLatin1(c.opened)) } : QList<QUrl> {});
    }
}

TEST(LinkOpenerTest, ReportsWhatTheDesktopAnswered)
{
    const auto recorder = std::make_shared<test::RecordingUrlOpener>();
    recorder->answer = false;
    EXPECT_FALSE(LinkOpener(recorder).open(QUrl(u"https://larkwell.example/"_s)));
    // A null opener is allowed and counts as a refusal.
    EXPECT_FALSE(LinkOpener(nullptr).open(QUrl(u"https://larkwell.example/"_s)));
}

} // namespace
} // namespace quenby
