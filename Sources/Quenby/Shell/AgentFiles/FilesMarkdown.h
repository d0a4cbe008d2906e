#pragma once

#include "Files/MarkdownBlocks.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace quenby {

class ChatText;

// A markdown file drawn for reading in the Files tab: its blocks (headings, paragraphs, list
// items, code, quotes and rules) one under the other, each in the face, colour and spacing of
// its kind, with emphasis, code spans, links and strike-through drawn inside them. Nothing is
// read as HTML; markup shows as written. A click on a link hands its address to `openLink`,
// which decides whether it opens. The whole text is drawn at once.
class FilesMarkdown final : public QWidget
{
    Q_OBJECT

public:
    struct Props
    {
        QString text;
        std::function<void(const QUrl &)> openLink;
    };

    explicit FilesMarkdown(Props props, QWidget *parent = nullptr);
    ~FilesMarkdown() override;

    [[nodiscard]] const Props &props() const { return m_props; }
    void setProps(Props props);

    // The blocks read from the text, and the piece drawn for each, in order.
    [[nodiscard]] const QList<MarkdownBlocks::Block> &blocks() const { return m_blocks; }
    [[nodiscard]] const QList<QWidget *> &blockWidgets() const { return m_pieces; }
    // The selectable words of each block that has words (a rule has none), in order.
    [[nodiscard]] const QList<ChatText *> &texts() const { return m_texts; }

private:
    void rebuild();
    [[nodiscard]] QWidget *block(const MarkdownBlocks::Block &block, bool first);

    Props m_props;
    QList<MarkdownBlocks::Block> m_blocks;
    QList<QWidget *> m_pieces;
    QList<ChatText *> m_texts;
};

} // namespace quenby
