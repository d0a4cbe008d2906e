#include "Shell/Chat/ThreadColumn.h"

#include <QList>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quenby;

namespace {

// A row whose height follows its width, noting each width it is measured at.
class ThreadColumnMeasuredRow final : public QWidget
{
public:
    explicit ThreadColumnMeasuredRow(QList<int> &widths)
        : m_widths(widths)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    [[nodiscard]] QSize sizeHint() const override { return { 120, 40 }; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        m_widths.append(width);
        return 4800 / std::max(width, 1);
    }

private:
    QList<int> &m_widths;
};

} // namespace

TEST(ThreadColumnTest, ItsHintMeasuresTheRowsAtTheWidthItHasAlone)
{
    QList<int> widths;
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < 3; ++i)
        rows->addWidget(new ThreadColumnMeasuredRow(widths));
    ThreadColumn column(body);
    column.resize(480, 300);

    widths.clear();
    const QSize hint = column.sizeHint();
    // Rows keep the height of one width: a hint measured at the rows' own hint width would
    // measure every row again at each look.
    EXPECT_EQ(hint.height(), 3 * (4800 / 480));
    for (const int width : widths)
        EXPECT_EQ(width, 480);
    EXPECT_EQ(column.heightForWidth(480), hint.height());

    // A column narrowed to its widest rows measures them at that width.
    column.setMaxWidth(240);
    widths.clear();
    EXPECT_EQ(column.sizeHint().height(), 3 * (4800 / 240));
    for (const int width : widths)
        EXPECT_EQ(width, 240);
}
