#include "Shell/Library/EqualColumns.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace quenby;

namespace {

// A card whose height follows its width the way wrapped text does (its area over the
// width), remembering every width it was measured at and the frame it was offered.
class ColumnsProbeItem final : public QLayoutItem
{
public:
    explicit ColumnsProbeItem(int area, QList<int> *asked = nullptr)
        : m_area(area)
        , m_asked(asked)
    { }

    [[nodiscard]] QSize sizeHint() const override { return QSize(100, m_area / 100); }
    [[nodiscard]] QSize minimumSize() const override { return QSize(0, 0); }
    [[nodiscard]] QSize maximumSize() const override { return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX); }
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        if (m_asked)
            m_asked->append(width);
        return m_area / std::max(width, 1);
    }
    void setGeometry(const QRect &rect) override { m_offered = rect; }
    [[nodiscard]] QRect geometry() const override { return m_offered; }

private:
    int m_area;
    QList<int> *m_asked;
    QRect m_offered;
};

ColumnsProbeItem &columnsProbeAt(const EqualColumns &row, int index)
{
    return *static_cast<ColumnsProbeItem *>(row.itemAt(index));
}

} // namespace

TEST(EqualColumnsTest, ColumnWidthsAndTheFramesOfARow)
{
    const struct
    {
        int width;
        int columns;
        qreal column;
    } cases[] = {
        { 1000, 3, (1000 - 32) / 3.0 },
        { 700, 2, 342 },
        { 16, 1, 16 },
        // Gaps wider than the row, or no room at all: the columns are 0 wide, never negative.
        { 20, 3, 0 },
        { -40, 2, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(EqualColumns::columnWidth(c.width, c.columns, 16), c.column);
    }

    EqualColumns row(3, 16);
    for (int i = 0; i < 3; ++i)
        row.addItem(new ColumnsProbeItem(10000));
    row.setGeometry(QRect(10, 20, 1000, 80));
    // 322.67 wide columns: each edge rounded on its own, the gaps exactly 16.
    EXPECT_EQ(columnsProbeAt(row, 0).geometry(), QRect(10, 20, 323, 80));
    EXPECT_EQ(columnsProbeAt(row, 1).geometry(), QRect(10 + 339, 20, 322, 80));
    EXPECT_EQ(columnsProbeAt(row, 2).geometry(), QRect(10 + 677, 20, 323, 80));
    EXPECT_EQ(columnsProbeAt(row, 2).geometry().right() + 1, 10 + 1000);

    row.setGeometry(QRect(0, 0, 20, 80));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(columnsProbeAt(row, i).geometry().width(), 0) << i;
}

TEST(EqualColumnsTest, TheTallestCardSetsTheRowAndEveryCardIsOfferedItsHeight)
{
    auto memory = std::make_shared<EqualColumns::Memory>();
    EqualColumns row(3, 16, memory);
    for (const int area : { 4000, 30000, 10000 })
        row.addItem(new ColumnsProbeItem(area));
    // Columns of (532 − 32) ÷ 3 = 166.67, measured at 166: 24, 180 and 60 high.
    EXPECT_EQ(row.heightForWidth(532), 180);
    EXPECT_EQ(memory->height, 180);
    row.setGeometry(QRect(0, 0, 532, 180));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(columnsProbeAt(row, i).geometry().height(), 180) << i;

    // Cards that can grow end up as tall as the row; one that cannot keeps its own height.
    QWidget host;
    auto *grid = new EqualColumns(2, 16, nullptr, &host);
    auto *grows = new QWidget;
    grows->setMinimumHeight(40);
    auto *tall = new QWidget;
    tall->setMinimumHeight(120);
    auto *fixed = new QWidget;
    fixed->setFixedSize(50, 30);
    grid->addWidget(grows);
    grid->addWidget(tall);
    grows->show();
    tall->show();
    host.resize(416, grid->heightForWidth(416));
    grid->activate();
    EXPECT_EQ(host.height(), 120);
    EXPECT_EQ(grows->geometry(), QRect(0, 0, 200, 120));
    EXPECT_EQ(tall->geometry(), QRect(216, 0, 200, 120));
    grid->removeWidget(tall);
    delete tall;
    grid->addWidget(fixed);
    fixed->show();
    grid->activate();
    EXPECT_EQ(fixed->size(), QSize(50, 30));
}

TEST(EqualColumnsTest, ARowWithoutAWidthAnswersItsRememberedHeight)
{
    QList<int> asked;
    auto memory = std::make_shared<EqualColumns::Memory>();
    EqualColumns row(3, 16, memory);
    row.addItem(new ColumnsProbeItem(32200, &asked));
    row.addItem(new ColumnsProbeItem(16100, &asked));

    // Before any real width: measured at (1000 − 32) ÷ 3 = 322.67 and nothing remembered.
    EXPECT_EQ(row.sizeHint(), QSize(1000, 100));
    EXPECT_EQ(asked, (QList<int> { 322, 322 }));
    EXPECT_FALSE(memory->height.has_value());

    // A real width writes the memory; the hint answers it from then on, measuring nothing.
    EXPECT_EQ(row.heightForWidth(515), 200);
    EXPECT_EQ(memory->height, 200);
    asked.clear();
    row.invalidate();
    EXPECT_EQ(row.sizeHint(), QSize(1000, 200));
    EXPECT_TRUE(asked.isEmpty());

    // Without a memory the hint measures at 1000 every time the items change.
    EqualColumns loose(3, 16);
    loose.addItem(new ColumnsProbeItem(32200));
    EXPECT_EQ(loose.heightForWidth(515), 200);
    loose.invalidate();
    EXPECT_EQ(loose.sizeHint().height(), 100);

    // Gaps wider than 1000 points make the hint that wide.
    EqualColumns many(80, 16);
    EXPECT_EQ(many.sizeHint(), QSize(79 * 16, 0));
}

TEST(EqualColumnsTest, CardsAreMeasuredOncePerColumnWidthUntilTheItemsChange)
{
    QList<int> asked;
    EqualColumns row(2, 16);
    row.addItem(new ColumnsProbeItem(20000, &asked));
    row.addItem(new ColumnsProbeItem(20000, &asked));
    EXPECT_EQ(row.heightForWidth(416), 100);
    EXPECT_EQ(row.heightForWidth(416), 100);
    row.setGeometry(QRect(0, 0, 416, 100));
    EXPECT_EQ(asked, (QList<int> { 200, 200 }));

    // Another width measures again; so does any change of the items.
    EXPECT_EQ(row.heightForWidth(216), 200);
    EXPECT_EQ(asked.size(), 4);
    row.addItem(new ColumnsProbeItem(40000, &asked));
    EXPECT_EQ(row.heightForWidth(216), 400);
    EXPECT_EQ(asked.size(), 7);
    delete row.takeAt(2);
    EXPECT_EQ(row.heightForWidth(216), 200);
    EXPECT_EQ(asked.size(), 9);
}

TEST(EqualColumnsTest, ARowWithoutCardsHasNoHeight)
{
    auto memory = std::make_shared<EqualColumns::Memory>();
    EqualColumns row(3, 16, memory);
    EXPECT_EQ(row.heightForWidth(800), 0);
    EXPECT_EQ(memory->height, 0);
    EXPECT_EQ(row.sizeHint().height(), 0);
    EXPECT_EQ(row.heightForWidth(-10), 0);
}

TEST(EqualColumnsTest, MemoriesAreMadeOnFirstUseAndKept)
{
    EqualColumns::Memories memories;
    EXPECT_TRUE(memories.rows().isEmpty());
    const std::shared_ptr<EqualColumns::Memory> first = memories.row(3);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->height.has_value());
    first->height = 42;
    EXPECT_EQ(memories.row(3), first);
    EXPECT_EQ(memories.row(3)->height, 42);
    EXPECT_NE(memories.row(0), first);
    EXPECT_EQ(memories.rows().size(), 2);
}
