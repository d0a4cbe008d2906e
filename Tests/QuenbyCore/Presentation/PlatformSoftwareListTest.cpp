#include "Presentation/PlatformSoftwareList.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quenby;

namespace {

TEST(PlatformSoftwareListTest, RawTextsReadBackExactly)
{
    const QStringList raws { u"apt"_s, u"npm"_s, u"uv"_s, u"languages"_s, u"allow"_s };
    ASSERT_EQ(PlatformSoftwareList::allCases().size(), raws.size());
    for (qsizetype i = 0; i < raws.size(); ++i) {
        SCOPED_TRACE(raws[i].toStdString());
        EXPECT_EQ(PlatformSoftwareList::allCases()[i].raw(), raws[i]);
        EXPECT_EQ(PlatformSoftwareList::fromRaw(raws[i]), PlatformSoftwareList::allCases()[i]);
    }
    EXPECT_EQ(PlatformSoftwareList::fromRaw(u"Apt"_s), std::nullopt);
    EXPECT_EQ(PlatformSoftwareList::fromRaw(u"pip"_s), std::nullopt);
    EXPECT_EQ(PlatformSoftwareList::fromRaw(QString()), std::nullopt);
}

TEST(PlatformSoftwareListTest, EachKindAcceptsOnlyItsWholeEntries)
{
    struct Case
    {
        PlatformSoftwareList kind;
        QString text;
        bool accepted;
    };
    const QString longest = u"a"_s + QString(199, u'b');
    const QList<Case> cases {
        { PlatformSoftwareList::apt, u"ripgrep"_s, true },
        { PlatformSoftwareList::apt, u"-ripgrep"_s, true },
        { PlatformSoftwareList::apt, u"libssl3=3.0.11-1"_s, true },
        { PlatformSoftwareList::apt, longest, true },
        { PlatformSoftwareList::apt, longest + u'b', false },
        { PlatformSoftwareList::apt, u"ripgrep\n"_s, false },
        { PlatformSoftwareList::apt, u" ripgrep"_s, false },
        { PlatformSoftwareList::apt, u"rip grep"_s, false },
        { PlatformSoftwareList::apt, u"--x"_s, false },
        { PlatformSoftwareList::apt, u".hidden"_s, false },
        { PlatformSoftwareList::apt, QString(), false },
        { PlatformSoftwareList::npm, u"@scope/pkg@1.2.0"_s, true },
        { PlatformSoftwareList::npm, u"pkg;rm"_s, false },
        { PlatformSoftwareList::uv, u"ruff==0.4.1"_s, true },
        { PlatformSoftwareList::uv, u"rüff"_s, false },
        { PlatformSoftwareList::languages, u"python@3.12"_s, true },
        { PlatformSoftwareList::languages, u"-ruby"_s, true },
        { PlatformSoftwareList::languages, u"python"_s, false },
        { PlatformSoftwareList::languages, u"-ruby@3"_s, false },
        { PlatformSoftwareList::languages, u"Python@3"_s, false },
        { PlatformSoftwareList::languages, u"node@22\n"_s, false },
        { PlatformSoftwareList::languages, u"node@v22"_s, false },
        { PlatformSoftwareList::allow, u"*.example.com"_s, true },
        { PlatformSoftwareList::allow, u"-api.example.com"_s, true },
        { PlatformSoftwareList::allow, u"Example.com"_s, false },
        { PlatformSoftwareList::allow, u"example.com/path"_s, false },
        { PlatformSoftwareList::allow, u"example.com\n"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.kind.raw() + u": "_s + c.text).toStdString());
        EXPECT_EQ(c.kind.accepts(c.text), c.accepted);
    }
}

} // namespace
