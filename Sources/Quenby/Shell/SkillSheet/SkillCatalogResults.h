#pragma once

#include <QHash>
#include <QScrollArea>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace quenby {

class KitButton;
class SkillCatalogBrowserModel;
class SkillCatalogResultRow;

// The catalog browser's results column: the lead and count lines, the list's failure with
// "Try again" or the line for no results, one row per result and, while a load runs, a
// progress mark. Drawn from the browser's model by refresh(); rows are kept by id, so a
// change touches only the rows whose value changed and a long directory list is not built
// again for one tick. Rows are made as they come into view: the first ones, then more while
// less than a screen of made rows lies below what shows, so a long answer costs what shows.
class SkillCatalogResults final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 380;
    // How many rows are made at a time, at first and each time the made ones run short.
    static constexpr qsizetype rowsAtATime = 12;

    explicit SkillCatalogResults(SkillCatalogBrowserModel &model, QWidget *parent = nullptr);

    void refresh();

    // Its widgets, for tests and renders; the rows made so far, in order.
    [[nodiscard]] QList<SkillCatalogResultRow *> rows() const;
    [[nodiscard]] QLabel *leadLine() const { return m_lead; }
    [[nodiscard]] QLabel *countLine() const { return m_count; }
    [[nodiscard]] QLabel *emptyLine() const { return m_empty; }
    [[nodiscard]] QLabel *failureLine() const { return m_failure; }
    [[nodiscard]] KitButton *retryButton() const { return m_retry; }
    [[nodiscard]] QWidget *progress() const { return m_progress; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshRows();
    // Makes the next rows when less than a screen of made rows lies below what shows.
    void makeMoreIfNear();

    SkillCatalogBrowserModel &m_model;
    QLabel *m_lead = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_failureBox = nullptr;
    QLabel *m_failure = nullptr;
    KitButton *m_retry = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_progress = nullptr;
    QHash<QString, SkillCatalogResultRow *> m_rows;
    // The rows made from the top of the list, and the list they were made for (by its first
    // row): another answer starts again from its first rows.
    qsizetype m_made = 0;
    qsizetype m_listed = 0;
    QString m_firstRow;
    bool m_moreAsked = false;
};

} // namespace quenby
