#pragma once

#include "Shell/Kit/KitBinding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quenby {

class ConnectionHostChip;
class KitInputFrame;

// The hosts a package connection picked in the catalog sheet may reach: a count, one chip per
// host with the typed host after them in one input frame, a button for each host of an
// address the person typed into the server's inputs, and what the list means. The section
// holds no list of its own: it shows `hosts` (the pick's list text) and hands every edit to
// `write` as the whole new text, joined with ", ".
class CatalogSheetHosts final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString hosts;
        QStringList suggested;
        KitBinding<QString> newHost;
        std::function<void(const QString &hosts)> write;
    };

    static constexpr int spacing = 6;

    explicit CatalogSheetHosts(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    // The chips are made again only when the list changes.
    void setProps(Props props);

    // The edits, as the new list text; none leaves the list as it is.
    // The typed host trimmed of spaces and tabs and lower-cased, at the end, unless it is
    // empty or listed already. It is not split: a comma in it reads back as two hosts.
    [[nodiscard]] static std::optional<QString> withTyped(const QString &hosts, const QString &typed);
    [[nodiscard]] static QString withHost(const QString &hosts, const QString &host);
    // Every entry equal to `host` goes.
    [[nodiscard]] static QString without(const QString &hosts, const QString &host);
    // "NO HOSTS", "1 HOST", "2 HOSTS".
    [[nodiscard]] static QString countWords(qsizetype count);

    // Return in the host entry.
    void submit();

    [[nodiscard]] QLabel *count() const { return m_count; }
    [[nodiscard]] QLineEdit *entry() const { return m_entry; }
    [[nodiscard]] KitInputFrame *frame() const { return m_frame; }
    [[nodiscard]] QList<ConnectionHostChip *> chips() const;
    [[nodiscard]] QStringList suggestionTitles() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void write(const QString &hosts) const;

    Props m_props;
    QStringList m_builtHosts;
    QStringList m_builtSuggested;
    bool m_built = false;
    QLabel *m_count = nullptr;
    KitInputFrame *m_frame = nullptr;
    QWidget *m_chips = nullptr;
    QLineEdit *m_entry = nullptr;
    QWidget *m_suggestions = nullptr;
    QVBoxLayout *m_suggestionColumn = nullptr;
};

} // namespace quenby
