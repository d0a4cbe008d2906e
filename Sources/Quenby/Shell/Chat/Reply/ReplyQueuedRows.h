#pragma once

#include "Presentation/PromptQueue.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace quenby {

class ReplyLineText;
class ReplyQueuedRow;

// The prompts queued in the reply box, stacked at its trailing edge: on the page every one
// (from six rows on in a 214-point scroll area that opens at the newest), elsewhere the first
// two and a line for the rest ("+1 more queued").
class ReplyQueuedRows final : public QWidget
{
    Q_OBJECT

public:
    // One queued prompt: its text, its place among the waiting prompts (none while it is
    // sent or was handed), and whether it was handed into the running turn.
    struct Row
    {
        QString text;
        std::optional<qsizetype> index;
        bool handed = false;

        friend bool operator==(const Row &, const Row &) = default;
    };

    struct Props
    {
        QList<Row> rows;
        bool page = false;
        double body = 13;
        double small = 10.5;
        std::function<void(qsizetype index)> edit;
        std::function<void(qsizetype index)> drop;
    };

    explicit ReplyQueuedRows(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The rows of a queue: handed prompts first, then those being sent, then the waiting ones.
    [[nodiscard]] static QList<Row> rows(const PromptQueue &queue);

    [[nodiscard]] const QList<ReplyQueuedRow *> &shownRows() const { return m_rows; }
    // The "+n more queued" line, while rows are left out.
    [[nodiscard]] ReplyLineText *more() const { return m_more; }
    [[nodiscard]] QScrollArea *scroller() const { return m_scroll; }

    static constexpr int cardRows = 2;
    // From this many rows on the page's rows scroll.
    static constexpr int scrollsFrom = 6;
    static constexpr int scrollHeight = 214;
    // The page's rows stand this far in from the leading side, whatever the width.
    static constexpr int pageIndent = 96;

private:
    Props m_props;
    QWidget *m_stack = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<ReplyQueuedRow *> m_rows;
    ReplyLineText *m_more = nullptr;
};

} // namespace quenby
