#pragma once

#include "Library/CatalogSkill.h"
#include "Library/DirectorySkill.h"
#include "Shell/Marketplace/Skills/SkillCardSlots.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quenby {

class BusyIndicator;
class CardRow;

// The results of typed words or of a chosen category: the title (the category's, or
// "Results") with a spinner while reading, the recommended skills that match the words as
// catalog cards, the sentence of an empty result once reading has ended, and the directory's
// results as cards. It shows the lists it is given, already filtered.
class SkillsResultsGrid final : public QWidget
{
    Q_OBJECT

public:
    struct Catalog
    {
        CatalogSkill skill;
        std::optional<qint64> installs;
        bool added = false;
    };

    struct Directory
    {
        DirectorySkill skill;
        bool added = false;
    };

    struct Props
    {
        QString title;
        bool loading = false;
        QList<Catalog> catalog;
        QList<Directory> directory;
        // Shown when both lists are empty and nothing is read.
        QString emptySentence;
        std::function<void(const CatalogSkill &)> openCatalog;
        // The caller adds the category.
        std::function<void(const DirectorySkill &)> openDirectory;
    };

    static constexpr int spacing = 14;
    static constexpr int headerSpacing = 10;
    static constexpr int emptyPadding = 20;
    static constexpr int cardColumns = 4;

    explicit SkillsResultsGrid(QWidget *parent = nullptr);
    ~SkillsResultsGrid() override;

    void setProps(Props props);
    [[nodiscard]] const Props &props() const { return m_props; }

    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] BusyIndicator *spinner() const { return m_spinner; }
    [[nodiscard]] QLabel *emptyLine() const { return m_empty; }
    [[nodiscard]] CardRow *catalogCards() const { return m_catalogCards; }
    [[nodiscard]] CardRow *directoryCards() const { return m_directoryCards; }

private:
    Props m_props;
    SkillCardSlots m_catalogSlots;
    SkillCardSlots m_directorySlots;
    QLabel *m_title = nullptr;
    BusyIndicator *m_spinner = nullptr;
    QLabel *m_empty = nullptr;
    CardRow *m_catalogCards = nullptr;
    CardRow *m_directoryCards = nullptr;
};

} // namespace quenby
