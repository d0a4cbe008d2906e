#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace quenby {

class SkillCatalogBrowserModel;
class SkillCatalogFileRow;

// The catalog browser's detail column, in one of three states: the chosen skill (its head
// with the source link, description, why it can't be added, the code warning, the tools it
// asks for, and its files beside the text of the one shown); a directory row being turned
// into its catalog skill (progress, or the failure with "Try again"); or the prompt to pick
// a skill (blank while the list loads). Drawn from the model by refresh(): the skill's part
// is made again only when what it shows changes; choosing another file only moves the
// highlight and replaces the text.
class SkillCatalogDetail final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fileListWidth = 250;
    static constexpr int fileTextHeight = 236;

    explicit SkillCatalogDetail(SkillCatalogBrowserModel &model, QWidget *parent = nullptr);

    void refresh();

    // Its widgets, for tests.
    [[nodiscard]] QWidget *page() const { return m_page; }
    [[nodiscard]] QList<SkillCatalogFileRow *> fileRows() const { return m_fileRows; }
    [[nodiscard]] QWidget *fileText() const { return m_fileText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QString signature() const;
    QWidget *makeSkill();
    QWidget *makeResolving();
    QWidget *makePrompt();
    QWidget *makeFiles();
    void refreshShown();

    SkillCatalogBrowserModel &m_model;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_page = nullptr;
    QString m_signature;
    QList<SkillCatalogFileRow *> m_fileRows;
    QVBoxLayout *m_fileTextSlot = nullptr;
    QWidget *m_fileText = nullptr;
    QLabel *m_fileCaption = nullptr;
    QString m_shownFor;
};

} // namespace quenby
