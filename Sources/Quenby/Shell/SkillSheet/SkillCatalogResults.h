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
// again for one tick.
class SkillCatalogResults final : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 380;

    explicit SkillCatalogResults(SkillCatalogBrowserModel &model, QWidget *parent = nullptr);

    void refresh();

    // Its widgets, for tests and renders.
    [[nodiscard]] QList<SkillCatalogResultRow *> rows() const;
    [[nodiscard]] QLabel *leadLine() const { return m_lead; }
    [[nodiscard]] QLabel *countLine() const { return m_count; }
    [[nodiscard]] QLabel *emptyLine() const { return m_empty; }
    [[nodiscard]] QLabel *failureLine() const { return m_failure; }
    [[nodiscard]] KitButton *retryButton() const { return m_retry; }
    [[nodiscard]] QWidget *progress() const { return m_progress; }

private:
    void refreshRows();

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
};

} // namespace quenby
