#pragma once

#include "Library/McpToolList.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quenby {

class KitButton;
class KitWrapText;

// The read-only list of the tools a connection offers: when the last listing was made and a
// button to list them again, the listing's failure or "It offers no tools.", then one row
// per tool (its name, which can be selected and copied, over at most two lines of its
// description). Without a listing it says why there is none, or offers the first listing.
// The owner runs the listing: `refresh` only asks for it.
//
// The rows are made once per listing: a new `listing` flag or a later time leaves them be.
class McpToolsList final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        std::optional<McpToolList> list;
        // Its tools are known only once it has run on an agent.
        bool onMachine = false;
        bool listing = false;
        // Absent when the owner cannot list them.
        std::function<void()> refresh;
        // The time the listing's age is told against; none reads the clock.
        std::optional<QDateTime> now;
    };

    static constexpr int spacing = 8;
    static constexpr int rowSpacing = 6;

    explicit McpToolsList(Props props, QWidget *parent = nullptr);

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // Null while hidden: the "List its tools" button, "List again", the time line.
    [[nodiscard]] KitButton *listButton() const;
    [[nodiscard]] KitButton *againButton() const;
    [[nodiscard]] QString timeText() const;
    // The sentence without a listing, or the listing's message; empty when none shows.
    [[nodiscard]] QString message() const;
    // The rows' names as shown, in order.
    [[nodiscard]] QStringList shownTools() const;
    // How many times the rows were made.
    [[nodiscard]] int rowBuilds() const { return m_rowBuilds; }

private:
    void draw();
    void buildRows();

    Props m_props;
    QLabel *m_note = nullptr;
    KitButton *m_list = nullptr;
    QWidget *m_timeRow = nullptr;
    QLabel *m_time = nullptr;
    KitButton *m_again = nullptr;
    KitWrapText *m_message = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    std::optional<QList<McpTool>> m_builtFor;
    QStringList m_rowNames;
    int m_rowBuilds = 0;
};

} // namespace quenby
