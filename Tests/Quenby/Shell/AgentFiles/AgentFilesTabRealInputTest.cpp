// An agent's Files tab under real input: the tab runs in a program of its own on a private X
// server (Xvfb) under Qt's xcb platform, over a fake platform on loopback, and xdotool clicks
// and types there through XTEST, so each press and key goes through the platform as a
// person's does. The rest of the tests stay offscreen.
#include "Support/XvfbProgram.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QRect filesRealRect(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    return QRect(array[0].toInt(), array[1].toInt(), array[2].toInt(), array[3].toInt());
}

class AgentFilesTabRealInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for real input";
        ASSERT_NO_FATAL_FAILURE(m_x.start(u"files_tab_helper"_s));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the tab did not come up on " << m_x.display().toStdString() << ": "
                             << m_x.errors().toStdString();
    }

    void click(const QRect &target)
    {
        const QPoint at = target.center();
        m_x.pointer({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"sleep"_s, u"0.2"_s,
            u"click"_s, u"1"_s });
    }

    // The files requests the program has told of so far, in order.
    [[nodiscard]] QStringList requests() const
    {
        QStringList said;
        for (const QJsonObject &line : m_x.seen()) {
            if (line[u"event"_s].toString() == u"request"_s)
                said.append(line[u"what"_s].toString());
        }
        return said;
    }

    std::optional<QJsonObject> nextRequest(const QString &start)
    {
        return m_x.next([&](const QJsonObject &line) {
            return line[u"event"_s].toString() == u"request"_s && line[u"what"_s].toString().startsWith(start);
        });
    }

    test::XvfbProgram m_x;
    std::optional<QJsonObject> m_ready;
};

TEST_F(AgentFilesTabRealInputTest, ChangedThenAFindThenAFileReadsTheListTheSearchAndTheDiffInTurn)
{
    // Shown, the tab read its root, the changes since the last message and the versions.
    QStringList first = requests();
    first.sort();
    EXPECT_EQ(first, (QStringList { u"?path=&limit=500"_s, u"changed?since=last-message"_s, u"versions"_s }))
        << first.join(u'\n').toStdString();
    const qsizetype before = requests().size();

    click(filesRealRect((*m_ready)[u"changed"_s]));
    const std::optional<QJsonObject> mode = m_x.nextEvent(u"mode"_s);
    ASSERT_TRUE(mode) << "the click on Changed changed nothing";
    EXPECT_EQ((*mode)[u"mode"_s].toString(), u"changed"_s);

    // Typed in one go, the words are searched once the typing pauses. The range button now
    // stands before the find field.
    const std::optional<QJsonObject> find = m_x.nextEvent(u"find"_s);
    ASSERT_TRUE(find) << "the range button did not show";
    EXPECT_GT(filesRealRect((*find)[u"rect"_s]).left(), filesRealRect((*m_ready)[u"find"_s]).left());
    click(filesRealRect((*find)[u"rect"_s]));
    m_x.pointer({ u"type"_s, u"--delay"_s, u"40"_s, u"read"_s });
    ASSERT_TRUE(nextRequest(u"search?q=read"_s)) << "the typed words were never searched";

    const std::optional<QJsonObject> row = m_x.nextEvent(u"row"_s);
    ASSERT_TRUE(row) << "no README.md row showed in changed mode";
    click(filesRealRect((*row)[u"rect"_s]));
    ASSERT_TRUE(nextRequest(u"diff?"_s)) << "the chosen file's diff was not read";

    const QStringList asked = requests().mid(before);
    ASSERT_GE(asked.size(), 2) << asked.join(u'\n').toStdString();
    // Only searches for what was typed, the whole of it last, then the diff of the range.
    for (qsizetype index = 0; index + 1 < asked.size(); ++index) {
        SCOPED_TRACE(asked[index].toStdString());
        EXPECT_TRUE(asked[index].startsWith(u"search?q="_s));
        EXPECT_TRUE(u"read"_s.startsWith(asked[index].mid(9)));
    }
    EXPECT_EQ(asked[asked.size() - 2], u"search?q=read"_s);
    EXPECT_EQ(asked.last(), u"diff?path=README.md&since=last-message"_s);

    // The diff's style switch redraws without asking the platform again.
    const std::optional<QJsonObject> unified = m_x.nextEvent(u"unified"_s);
    ASSERT_TRUE(unified);
    if ((*unified)[u"rect"_s].isNull())
        GTEST_SKIP() << "this tab's diff pane has no style switch to press";
    click(filesRealRect((*unified)[u"rect"_s]));
    const std::optional<QJsonObject> style = m_x.next([](const QJsonObject &line) {
        return line[u"event"_s].toString() == u"style"_s && line[u"style"_s].toString() == u"unified"_s;
    });
    ASSERT_TRUE(style) << "the click on Unified did not switch the style";
    EXPECT_EQ(requests().size(), before + asked.size()) << requests().join(u'\n').toStdString();
}

} // namespace
} // namespace quenby
