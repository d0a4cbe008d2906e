// The This Computer page under real input: the page runs in a program of its own on a private
// X server (Xvfb) under Qt's xcb platform, over the fake daemon and a fake platform, and
// xdotool clicks and types there through XTEST, so each press and key goes through the
// platform as a person's does. The rest of the tests stay offscreen.
#include "Support/HelperProgram.h"
#include "Support/TempDir.h"
#include "Support/XvfbProgram.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quenby {
namespace {

QRect thisMacRealRect(const QJsonValue &value)
{
    const QJsonArray array = value.toArray();
    return QRect(array[0].toInt(), array[1].toInt(), array[2].toInt(), array[3].toInt());
}

class ThisMacPageRealInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::XvfbProgram::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps lists it): no X server for real input";
        ASSERT_TRUE(QDir().mkpath(shared()));
        // Wider than the page, so every control of it is on the screen.
        ASSERT_NO_FATAL_FAILURE(m_x.startServer(u"1280x900x24"_s));
        ASSERT_NO_FATAL_FAILURE(
            m_x.startProgram(test::helperProgram(u"this_mac_page_helper"_s), { m_folder.path() }, {}));
        m_ready = m_x.nextEvent(u"ready"_s);
        ASSERT_TRUE(m_ready) << "the page did not come up ready on " << m_x.display().toStdString() << ": "
                             << m_x.errors().toStdString();
    }

    // The folder the test shares, inside the dialog's starting folder.
    [[nodiscard]] QString shared() const { return m_folder.path() + u"/project"_s; }

    void click(const QRect &target)
    {
        const QPoint at = target.center();
        m_x.pointer({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"sleep"_s, u"0.2"_s,
            u"click"_s, u"1"_s });
    }

    // The daemon's requests the program has told of so far, in order.
    [[nodiscard]] QStringList ops() const
    {
        QStringList said;
        for (const QJsonObject &line : m_x.seen()) {
            if (line[u"event"_s].toString() == u"op"_s)
                said.append(line[u"op"_s].toString());
        }
        return said;
    }

    // What the program said besides the daemon's requests, for a failure's message.
    [[nodiscard]] QString told() const
    {
        QStringList said;
        for (const QJsonObject &line : m_x.seen()) {
            if (line[u"event"_s].toString() != u"op"_s)
                said.append(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
        }
        return said.join(u'\n') + u"\nrequests: "_s + ops().join(u' ');
    }

    test::TempDir m_folder;
    test::XvfbProgram m_x;
    std::optional<QJsonObject> m_ready;
};

TEST_F(ThisMacPageRealInputTest, AFolderTypedIntoTheDialogIsSharedAndEscapeLeavesTheDisconnectDialog)
{
    click(thisMacRealRect((*m_ready)[u"add"_s]));
    const std::optional<QJsonObject> dialog = m_x.nextEvent(u"dialog"_s);
    ASSERT_TRUE(dialog) << "Add folder opened no folder dialog";

    // The name field has the keyboard: the folder's path typed there and Return share it.
    click(thisMacRealRect((*dialog)[u"name"_s]));
    // xdotool types every word after "type", so each step is a call of its own.
    m_x.pointer({ u"key"_s, u"ctrl+a"_s });
    m_x.pointer({ u"type"_s, u"--delay"_s, u"20"_s, shared() });
    m_x.pointer({ u"key"_s, u"Return"_s });
    const std::optional<QJsonObject> grants = m_x.next([](const QJsonObject &line) {
        return line[u"event"_s].toString() == u"grants"_s && !line[u"paths"_s].toArray().isEmpty();
    });
    ASSERT_TRUE(grants) << "the typed folder was never shared: " << told().toStdString();
    EXPECT_EQ((*grants)[u"paths"_s].toArray(), QJsonArray { shared() });

    // The row menu's "Disconnect…" opens the dialog; Escape closes it without disconnecting.
    click(thisMacRealRect((*grants)[u"menu"_s]));
    const std::optional<QJsonObject> menu = m_x.nextEvent(u"menu"_s);
    ASSERT_TRUE(menu) << "this computer's row menu did not open: " << told().toStdString();
    click(thisMacRealRect((*menu)[u"rect"_s]));
    const std::optional<QJsonObject> shown = m_x.nextEvent(u"disconnect"_s);
    ASSERT_TRUE(shown) << "Disconnect… opened no dialog";
    EXPECT_TRUE((*shown)[u"shown"_s].toBool());
    m_x.pointer({ u"key"_s, u"Escape"_s });
    const std::optional<QJsonObject> gone = m_x.nextEvent(u"disconnect"_s);
    ASSERT_TRUE(gone) << "Escape left the disconnect dialog open";
    EXPECT_FALSE((*gone)[u"shown"_s].toBool());

    // The daemon was asked to share one folder and never to unpair.
    const QStringList asked = ops();
    EXPECT_EQ(asked.count(u"folderAdd"_s), 1) << asked.join(u' ').toStdString();
    EXPECT_FALSE(asked.contains(u"unpair"_s)) << asked.join(u' ').toStdString();
}

} // namespace
} // namespace quenby
