#pragma once

#include <QAbstractButton>
#include <QString>

namespace quenby {

// One conflicted file in the merge page's file list: a warning mark while it is open or a
// check once settled, the file's name (a branch's display name for a branch) over at most two
// lines, shortened in the middle, and under it what kind of conflict it is or how it was
// settled. The chosen file's row is washed in the selection colour. Painted whole, so the
// list of a large merge is one cheap widget per file; clicking it chooses the file.
class MergeFileRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Props
    {
        QString path;
        QString name;
        QString words;
        bool open = true;
        bool selected = false;

        friend bool operator==(const Props &, const Props &) = default;
    };

    static constexpr int sides = 16;
    static constexpr int ends = 12;
    static constexpr int markWidth = 14;
    static constexpr int markGap = 10;
    static constexpr int wordsGap = 3;
    static constexpr int nameLines = 2;

    explicit MergeFileRow(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // Repaints only when something shown changed.
    void setProps(Props props);

    // The name as drawn at the present width, one entry per line.
    [[nodiscard]] QStringList nameLinesAt(int width) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    [[nodiscard]] int textWidth(int width) const;

    Props m_props;
    bool m_hovering = false;
};

} // namespace quenby
