#include "Shell/Marketplace/Connections/CatalogSheetHosts.h"

#include "Shell/Kit/KitInputFrame.h"
#include "Shell/Marketplace/Connections/ConnectionHostChip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quenby::test {
namespace {

TEST(CatalogSheetHostsTest, EditsRewriteTheWholeList)
{
    struct Case
    {
        const char *name;
        QString hosts;
        QString typed;
        std::optional<QString> after;
    };
    const QList<Case> cases {
        { "trimmed, lower-cased, at the end", u"a.dev"_s, u" \tDB.Example.COM  "_s, u"a.dev, db.example.com"_s },
        { "stray separators go on the first edit", u"a.dev,,\nb.dev , "_s, u"c.dev"_s, u"a.dev, b.dev, c.dev"_s },
        { "an empty field adds nothing", u"a.dev"_s, QString(), std::nullopt },
        { "a blank field adds nothing", u"a.dev"_s, u"  \t "_s, std::nullopt },
        { "a listed host adds nothing", u"a.dev, b.dev"_s, u"B.dev"_s, std::nullopt },
        { "a comma is kept as typed", QString(), u"x.dev,y.dev"_s, u"x.dev,y.dev"_s },
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(CatalogSheetHosts::withTyped(item.hosts, item.typed), item.after);
    }
    EXPECT_EQ(CatalogSheetHosts::without(u"a.dev, b.dev,a.dev"_s, u"a.dev"_s), u"b.dev"_s);
    EXPECT_EQ(CatalogSheetHosts::withHost(u"a.dev,"_s, u"api.notes.dev"_s), u"a.dev, api.notes.dev"_s);
    // The comma-typed host reads back as two.
    EXPECT_EQ(CatalogSheetHosts::without(u"x.dev,y.dev"_s, u"y.dev"_s), u"x.dev"_s);

    const QList<std::pair<qsizetype, QString>> counts { { 0, u"NO HOSTS"_s }, { 1, u"1 HOST"_s }, { 2, u"2 HOSTS"_s },
        { 12, u"12 HOSTS"_s } };
    for (const auto &[count, words] : counts)
        EXPECT_EQ(CatalogSheetHosts::countWords(count), words);
}

// The section over a pick's list held here, as the sheet holds it: every write is recorded
// and shown again.
class CatalogSheetHostsWidgetTest : public ::testing::Test
{
public:
    void make(QString hosts, QStringList suggested = {})
    {
        list = std::move(hosts);
        section = std::make_unique<CatalogSheetHosts>(CatalogSheetHosts::Props { .hosts = list,
            .suggested = suggested,
            .newHost = { .get = [this] { return typed; }, .set = [this](const QString &text) { typed = text; } },
            .write = [this](const QString &written) { write(written); } });
        section->setAttribute(Qt::WA_DontShowOnScreen);
        section->resize(460, 200);
        section->show();
    }

    void write(const QString &written)
    {
        writes.append(written);
        list = written;
        CatalogSheetHosts::Props props = section->props();
        props.hosts = list;
        section->setProps(std::move(props));
    }

    QStringList chipHosts() const
    {
        QStringList hosts;
        for (const ConnectionHostChip *chip : section->chips())
            hosts.append(chip->props().host);
        return hosts;
    }

    static void settle()
    {
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
    }

    QString list;
    QString typed;
    QStringList writes;
    std::unique_ptr<CatalogSheetHosts> section;
};

TEST_F(CatalogSheetHostsWidgetTest, ChipsFollowTheListAndReturnAddsTheTypedHost)
{
    make(u"a.dev,,\nb.dev "_s);
    EXPECT_EQ(chipHosts(), (QStringList { u"a.dev"_s, u"b.dev"_s }));
    EXPECT_EQ(section->count()->text(), u"2 HOSTS"_s);
    EXPECT_EQ(section->entry()->placeholderText(), u"Add a host…"_s);

    QTest::keyClicks(section->entry(), u"  API.Notes.dev "_s);
    EXPECT_EQ(typed, u"  API.Notes.dev "_s);
    QTest::keyClick(section->entry(), Qt::Key_Return);
    EXPECT_EQ(writes, QStringList { u"a.dev, b.dev, api.notes.dev"_s });
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_TRUE(section->entry()->text().isEmpty());
    EXPECT_EQ(chipHosts(), (QStringList { u"a.dev"_s, u"b.dev"_s, u"api.notes.dev"_s }));
    EXPECT_EQ(section->count()->text(), u"3 HOSTS"_s);

    // A listed host: nothing written, the field empties all the same.
    QTest::keyClicks(section->entry(), u"b.dev"_s);
    QTest::keyClick(section->entry(), Qt::Key_Return);
    EXPECT_EQ(writes.size(), 1);
    EXPECT_TRUE(section->entry()->text().isEmpty());
}

TEST_F(CatalogSheetHostsWidgetTest, RemovingAHostTakesEveryCopyAndASuggestionAddsIt)
{
    make(u"a.dev, b.dev, a.dev"_s, { u"api.notes.dev"_s });
    EXPECT_EQ(chipHosts().size(), 3);
    section->chips().constLast()->removeButton()->click();
    settle();
    EXPECT_EQ(writes, QStringList { u"b.dev"_s });
    EXPECT_EQ(chipHosts(), QStringList { u"b.dev"_s });
    EXPECT_EQ(section->count()->text(), u"1 HOST"_s);

    EXPECT_EQ(section->suggestionTitles(), QStringList { u"Add api.notes.dev, from what you typed"_s });
    section->findChild<QPushButton *>(u"catalog-suggested-host:api.notes.dev"_s)->click();
    settle();
    EXPECT_EQ(writes.constLast(), u"b.dev, api.notes.dev"_s);

    write(QString());
    EXPECT_TRUE(chipHosts().isEmpty());
    EXPECT_EQ(section->count()->text(), u"NO HOSTS"_s);
}

TEST_F(CatalogSheetHostsWidgetTest, TheFrameLooksFocusedWhileTheEntryHasTheFocus)
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    make(QString());
    section->setParent(&window);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    section->show();
    QApplication::setActiveWindow(&window);
    EXPECT_FALSE(section->frame()->props().focused);
    section->entry()->setFocus();
    settle();
    ASSERT_TRUE(section->entry()->hasFocus());
    EXPECT_TRUE(section->frame()->props().focused);
    other->setFocus();
    settle();
    EXPECT_FALSE(section->entry()->hasFocus());
    EXPECT_FALSE(section->frame()->props().focused);
    section->setParent(nullptr);
}

} // namespace
} // namespace quenby::test
