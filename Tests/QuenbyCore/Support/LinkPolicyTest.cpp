/*
 * Feeds addresses through LinkPolicy and checks two things: whether each counts as web or mail,
 * and what is left of it to open. A web address comes back from openable() unchanged. A mail
 * address is rebuilt from its recipients and a short list of fields, or refused outright with an
 * empty optional. The tests are tables of rows run in a loop, with the row's address put into any
 * failure message.
 */
#include "Support/LinkPolicy.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(LinkPolicyTest, WebAndMailAddressesAreToldApart)
{
    struct Row
    {
        QString address;
        bool web;
        bool mail;
    };
    const Row rows[] = {
        { u"https://larkwell.example/docs?a=1#b"_s, true, false },
        { u"http://127.0.0.1:8080/"_s, true, false },
        { u"HTTPS://Larkwell.Example/"_s, true, false },
        { u"mailto:help@larkwell.example"_s, false, true },
        { u"mailto:help@larkwell.example?subject=Hi"_s, false, true },
        { u"mailto:"_s, false, false },
        { u"mailto://host/x"_s, false, false },
        { u"https:///no-host"_s, false, false },
        { u"file:///etc/passwd"_s, false, false },
        { u"javascript:alert(1)"_s, false, false },
        { u"ftp://larkwell.example/file"_s, false, false },
        { u"x-scheme-handler://run"_s, false, false },
        { u"larkwell.example/path"_s, false, false },
        { u"/relative/path"_s, false, false },
        { QString(), false, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        const QUrl address(row.address);
        EXPECT_EQ(LinkPolicy::isWeb(address), row.web);
        EXPECT_EQ(LinkPolicy::isMail(address), row.mail);
    }
}

TEST(LinkPolicyTest, MailLinksKeepOnlyRecipientsSubjectBodyAndCc)
{
    struct Row
    {
        const char *given;
        const char *opened; // empty: nothing is opened
    };
    // The expected text also fixes the spelling of what is kept: field names come out in lower
    // case and values stay percent-encoded. A bad recipient refuses the whole link, while a bad cc
    // costs only that one field.
    const Row rows[] = {
        { "mailto:help@larkwell.example", "mailto:help@larkwell.example" },
        { "mailto:a@x.example,b@x.example?subject=Hi%20there&body=Line%0Atwo",
            "mailto:a@x.example,b@x.example?subject=Hi%20there&body=Line%0Atwo" },
        { "mailto:x@y.example?attachment=/home/u/.ssh/id_rsa", "mailto:x@y.example" },
        { "mailto:x@y.example?subject=S&attach=%2Fetc%2Fpasswd&body=B", "mailto:x@y.example?subject=S&body=B" },
        { "mailto:x@y.example?bcc=spy@z.example&cc=c@z.example", "mailto:x@y.example?cc=c@z.example" },
        { "mailto:x@y.example?to=other@z.example&x-unknown=1", "mailto:x@y.example" },
        // Encoded and upper-case field names are the same fields.
        { "mailto:x@y.example?%61ttachment=/etc/passwd&ATTACH=/etc/shadow&Subject=S", "mailto:x@y.example?subject=S" },
        { "MAILTO:x@y.example?Attachment=/etc/passwd", "mailto:x@y.example" },
        // A field given twice: the first subject stands; every cc is kept.
        { "mailto:x@y.example?subject=first&subject=second&cc=a@z.example&cc=b@z.example",
            "mailto:x@y.example?subject=first&cc=a@z.example&cc=b@z.example" },
        // Encoded separators stay inside their value.
        { "mailto:x@y.example?body=a%26attachment%3D%2Fetc%2Fpasswd",
            "mailto:x@y.example?body=a%26attachment%3D%2Fetc%2Fpasswd" },
        { "mailto:x%3Fattachment=%2Fetc%2Fpasswd@y.example", "" },
        // A control character in a recipient, however encoded, would end the header line
        // and start one of the link's own: the address is refused. A cc holding one goes.
        { "mailto:a@b.c%0Abcc:spy@evil.example", "" },
        { "mailto:a@b.c%0D%0ABcc:%20spy@evil.example", "" },
        { "mailto:a@b.c%0Dbcc:spy@evil.example", "" },
        { "mailto:a@b.c%09,d@e.example", "" },
        { "mailto:a@b.c%00", "" },
        { "mailto:a@b.c%7F", "" },
        { "mailto:a@b.c%C2%85bcc:spy@evil.example", "" },
        { "mailto:a@b.c,%0Abcc:spy@evil.example?subject=S", "" },
        { "mailto:x@y.example?cc=c@z.example%0Abcc:spy@evil.example&cc=d@z.example&subject=S",
            "mailto:x@y.example?cc=d@z.example&subject=S" },
        // A line break in the body is the body's own.
        { "mailto:x@y.example?body=one%0D%0Atwo", "mailto:x@y.example?body=one%0D%0Atwo" },
        { "mailto:?attachment=/etc/passwd", "" },
        { "mailto://host/x", "" },
        { "file:///etc/passwd", "" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.given);
        const std::optional<QUrl> opened = LinkPolicy::openable(QUrl(QString::fromLatin1(row.given)));
        if (*row.opened == '\0') {
            // The streamed message is evaluated only when the expectation fails, which is when
            // opened holds a URL, so the dereference never meets an empty optional.
            EXPECT_EQ(opened, std::nullopt) << opened->toString().toStdString();
            continue;
        }
        // ASSERT rather than EXPECT: it leaves the test here, before the next line would
        // dereference an empty optional.
        ASSERT_TRUE(opened);
        // The default formatting would turn %20 into a space and hide whether the encoding
        // survived.
        EXPECT_EQ(opened->toString(QUrl::FullyEncoded).toStdString(), row.opened);
    }
}

TEST(LinkPolicyTest, WebAddressesOpenAsTheyStand)
{
    // The attachment field stays in the https address: the filtering of fields applies to mail
    // links only.
    for (const QString &address :
        { u"https://larkwell.example/docs?attachment=x&a=1#b"_s, u"http://127.0.0.1:8080/"_s }) {
        SCOPED_TRACE(address.toStdString());
        // An empty optional equals no QUrl, so a refused address fails here too.
        EXPECT_EQ(LinkPolicy::openable(QUrl(address)), QUrl(address));
    }
}

} // namespace
} // namespace quenby
