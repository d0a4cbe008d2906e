#include "Support/LinkPolicy.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

TEST(LinkPolicyTest, OnlyWebAndMailAddressesAreLinks)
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
        EXPECT_EQ(LinkPolicy::isLink(address), row.web || row.mail);
    }
}

} // namespace
} // namespace quenby
